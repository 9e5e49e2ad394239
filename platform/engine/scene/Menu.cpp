/*
 * Turns touches into presses of menu items through one swallowing touch listener. The listener is
 * created in init(), registered on each onEnter() and taken off on onExit(), so only a running
 * menu hears touches. onTouchBegan() claims a touch by finding an item, onTouchMoved() shifts the
 * hold as the finger slides, and onTouchEnded() or onTouchCancelled() clears it. The held item in
 * selected_ is the state they share.
 */
#include "platform/engine/scene/Menu.h"

#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/EventListener.h"

namespace engine {

Menu* Menu::create() { ENGINE_CREATE_BODY(Menu); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (menu != nullptr)
        for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

Menu::~Menu() {
    // The listener is still null when init() failed before creating it.
    if (listener_ != nullptr) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

bool Menu::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    // Anchor (0, 0): the position names where the menu's origin goes.
    setPosition(win.width / 2, win.height / 2);
    cascadeColor_ = true;
    cascadeOpacity_ = true;
    listener_ = EventListenerTouchOneByOne::create();
    // The menu's own reference keeps the listener usable between an onExit() and the next
    // onEnter().
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Menu::onExit() {
    // Drops the hold without activating the item. A selected_ left set would make onTouchBegan()
    // refuse touches after the menu enters again.
    if (selected_ != nullptr) {
        selected_->unselected();
        selected_ = nullptr;
    }
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    Layer::onExit();
}

// Tests the touch in each item's own space, so scale and rotation count. Hidden or disabled items
// are passed over, which lets an overlapped item beneath them take the touch.
MenuItem* Menu::itemForTouch(const Touch* touch) const {
    // Topmost item first.
    const std::vector<Node*> sorted = getSortedChildren();
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
        const Vec2 p = item->convertToNodeSpace(touch->getLocation());
        if (Rect(Vec2(), item->getContentSize()).containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second touch is refused while an item is held.
    if (!enabled_ || !visible_ || !ancestorsVisible() || selected_ != nullptr) return false;
    MenuItem* item = itemForTouch(touch);
    if (item == nullptr) return false;
    selected_ = item;
    selected_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* item = itemForTouch(touch);
    if (item == selected_) return;
    if (selected_ != nullptr) selected_->unselected();
    selected_ = item;
    if (selected_ != nullptr) selected_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    // Only an item still under the finger fires.
    onTouchMoved(touch);
    MenuItem* item = selected_;
    // Cleared before the handler runs, because activate() may change the scene; from here on only
    // the local item is used.
    selected_ = nullptr;
    if (item == nullptr) return;
    item->retain();
    item->unselected();
    item->activate();
    item->release();
}

void Menu::onTouchCancelled(Touch*) {
    if (selected_ != nullptr) selected_->unselected();
    selected_ = nullptr;
}

}  // namespace engine

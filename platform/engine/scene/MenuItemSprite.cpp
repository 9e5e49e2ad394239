/*
 * Implements pressable items and the variant that swaps between three child images. Each image
 * setter goes through swapImage(), which handles parenting, and each change of image or state ends
 * in updateImagesVisibility(), which picks the one to show. The base class holds the enabled and
 * selected flags and runs the callback.
 */
#include "platform/engine/scene/MenuItemSprite.h"

#include "platform/engine/base/Log.h"

namespace engine {

MenuItem::MenuItem() {
    anchor_ = Vec2(0.5f, 0.5f);
    cascadeColor_ = true;
    cascadeOpacity_ = true;
}

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }
void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    // An empty std::function must not be called, so an item without a handler does nothing.
    if (!enabled_ || !callback_) return;
    // Copy and hold: the handler may remove this item or replace the scene.
    auto callback = callback_;
    retain();
    callback(this);
    release();
}

// Ignores scale and rotation. Position (100, 50), size 80 x 20 and anchor (0.5, 0.5) give the
// rectangle (60, 40, 80, 20).
Rect MenuItem::rect() const {
    return Rect(position_.x - contentSize_.width * anchor_.x, position_.y - contentSize_.height * anchor_.y,
                contentSize_.width, contentSize_.height);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    auto* item = new MenuItemSprite();
    return autoreleaseIfInitialised(item, item->initWithNormalSprite(normal, selected, disabled, callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const Callback& callback) {
    if (!Node::init()) return false;
    ENGINE_ASSERT(normal != nullptr, "MenuItemSprite needs a normal image");
    if (normal == nullptr) return false;
    callback_ = callback;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Puts image into slot, a reference to one of the three members, as a child of the item. Null just
// empties the slot.
void MenuItemSprite::swapImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (image != nullptr) {
        // Without cleanup, the image keeps its actions and timers when it moves here from another
        // parent.
        if (image->getParent() != nullptr) image->removeFromParentAndCleanup(false);
        addChild(image);
        // The image's bottom left corner must sit on the item's content origin, so that the normal
        // image covers the area tested for touches.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
    }
    if (slot != nullptr) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    ENGINE_ASSERT(image != nullptr, "the normal image of a menu item can't be null");
    if (image == nullptr) return;
    swapImage(normal_, image);
    // Takes the image's unscaled content size, once; later size changes of the image don't reach
    // the item.
    setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    swapImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    swapImage(disabled_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The base sets the flag first, since updateImagesVisibility() reads it; selected() and
    // unselected() keep the same order.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

// Disabled wins over held: an item disabled during a press shows its disabled image, or the normal
// one if it has none, even though selected_ is still true.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    if (!enabled_ && disabled_ != nullptr)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_ != nullptr)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image != nullptr) image->setVisible(image == shown);
}

}  // namespace engine

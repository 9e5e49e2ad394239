/*
 * Simulated touches enter through the headless view, and the tests check what menu items and touch
 * listeners make of them. The Menus fixture puts one item in a running scene and notes each press,
 * while TouchListeners attaches a listener to a layer and turns each callback into a line of text.
 * Touches are handled synchronously, so most tests check results straight after the call; frames
 * are run only where a transition or the release of a node needs them. Touch positions and node
 * positions share the same window coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/EventListener.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Menu.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/scene/TransitionFade.h"
#include "tests/engine/scene_fixture.h"

namespace {

using namespace engine;
using scenetest::SceneTest;

class Menus : public SceneTest {
protected:
    // The base set-up has to run first, because runScene needs the director it prepares. With the
    // menu at (0, 0), an item's position is also its window position, so item_ covers (100, 100)
    // to (200, 150).
    void SetUp() override {
        SceneTest::SetUp();
        scene_ = runScene();
        menu_ = Menu::create();
        menu_->setPosition(0, 0);
        scene_->addChild(menu_);
        item_ = makeItem(1, Vec2(100, 100));
    }

    // A 100 x 50 item anchored bottom left at `at`, recording presses by tag.
    MenuItemSprite* makeItem(int tag, Vec2 at) {
        Sprite* normal = Sprite::create(picture("normal.png", 100, 50));
        Sprite* selected = Sprite::create(picture("selected.png", 100, 50));
        // The handler captures the fixture and stores the sender as well as its tag, so a test can
        // tell which object was passed. The downcast holds because the sender is the menu item
        // itself, which is a Node.
        MenuItemSprite* item = MenuItemSprite::create(normal, selected, [this](Ref* sender) {
            presses_.push_back(static_cast<Node*>(sender)->getTag());
            senders_.push_back(sender);
        });
        item->setTag(tag);
        item->setAnchorPoint({0, 0});
        item->setPosition(at);
        menu_->addChild(item);
        return item;
    }

    // Begin and end use the same touch id and point, so the press is never dragged off the item in
    // between.
    void tap(float x, float y) {
        view_->touchBegin(7, x, y);
        view_->touchEnd(7, x, y);
    }

    Scene* scene_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItemSprite* item_ = nullptr;
    std::vector<int> presses_;
    std::vector<Ref*> senders_;
};

TEST_F(Menus, ReleaseOverTheItemCallsItsHandlerWithItself) {
    tap(150, 120);
    EXPECT_EQ(presses_, (std::vector<int>{1}));
    ASSERT_EQ(senders_.size(), 1u);
    EXPECT_EQ(senders_[0], item_);
}

// The two images swap visibility, so both are checked at each stage. The final release at (110,
// 110) is still on the item, which shows that a successful press also restores the normal image.
TEST_F(Menus, SelectedImageShowsOnlyWhileHeld) {
    EXPECT_TRUE(item_->getNormalImage()->isVisible());
    EXPECT_FALSE(item_->getSelectedImage()->isVisible());
    view_->touchBegin(1, 150, 120);
    EXPECT_TRUE(item_->isSelected());
    EXPECT_TRUE(item_->getSelectedImage()->isVisible());
    EXPECT_FALSE(item_->getNormalImage()->isVisible());
    view_->touchMove(1, 400, 400);  // off the item: back to normal
    EXPECT_FALSE(item_->getSelectedImage()->isVisible());
    view_->touchMove(1, 110, 110);  // back on it
    EXPECT_TRUE(item_->getSelectedImage()->isVisible());
    view_->touchEnd(1, 110, 110);
    EXPECT_FALSE(item_->getSelectedImage()->isVisible());
    EXPECT_TRUE(item_->getNormalImage()->isVisible());
}

// The touch starts on the item, so this covers a press that was begun and then abandoned, not one
// that missed.
TEST_F(Menus, ReleaseAwayFromTheItemDoesNothing) {
    view_->touchBegin(1, 150, 120);
    view_->touchMove(1, 600, 900);
    view_->touchEnd(1, 600, 900);
    EXPECT_TRUE(presses_.empty());
    EXPECT_FALSE(item_->isSelected());
}

TEST_F(Menus, TouchesReachOnlyVisibleEnabledItemsOfAnEnabledMenu) {
    struct Case {
        const char* name;
        bool menuEnabled, menuVisible, itemEnabled, itemVisible, parentVisible;
        bool pressed;
    };
    const Case cases[] = {
        {"all on", true, true, true, true, true, true},
        {"menu disabled", false, true, true, true, true, false},
        {"menu invisible", true, false, true, true, true, false},
        {"item disabled", true, true, false, true, true, false},
        {"item invisible", true, true, true, false, true, false},
        {"an ancestor invisible", true, true, true, true, false, false},
    };
    // Every flag is set anew in each pass, so a case does not inherit the state of the one before;
    // presses_ is emptied for the same reason. Selection is checked while the touch is down and
    // the press after it is released, so both stages must respect the flags.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presses_.clear();
        menu_->setEnabled(c.menuEnabled);
        menu_->setVisible(c.menuVisible);
        item_->setEnabled(c.itemEnabled);
        item_->setVisible(c.itemVisible);
        scene_->setVisible(c.parentVisible);
        view_->touchBegin(1, 150, 120);
        EXPECT_EQ(item_->isSelected(), c.pressed);
        view_->touchEnd(1, 150, 120);
        EXPECT_EQ(presses_.size(), c.pressed ? 1u : 0u);
    }
}

TEST_F(Menus, ItemsFollowTheirParentsScaleAndPosition) {
    // A menu on a scaled board: the item's window rectangle is (200, 100) to (400, 200).
    Node* board = Node::create();
    board->setScale(2);
    scene_->addChild(board);
    Menu* inner = Menu::create();
    inner->setPosition(0, 0);
    board->addChild(inner);
    // The extra reference keeps the item alive between its two parents without relying on the
    // autorelease pool. It is given back once the inner menu holds the item.
    item_->retain();
    item_->removeFromParentAndCleanup(false);
    item_->setPosition(100, 50);
    inner->addChild(item_);
    item_->release();
    // The point (150, 120) lay on the item before the move but is left of its new edge at x = 200.
    // The second tap at (390, 190) hits only if the size is doubled too: with a scaled position
    // alone the item would end at (300, 150).
    tap(150, 120);
    EXPECT_TRUE(presses_.empty());
    tap(390, 190);
    EXPECT_EQ(presses_, (std::vector<int>{1}));
}

TEST_F(Menus, ReplacedImagesTakeEffect) {
    // The item takes its content size from the normal image, so it shrinks from 100 x 50 to 60 x
    // 40 and now covers (100, 100) to (160, 140). The touch at x = 170 would have hit the old
    // size.
    Sprite* other = Sprite::create(picture("other.png", 60, 40));
    item_->setNormalImage(other);
    EXPECT_EQ(item_->getNormalImage(), other);
    EXPECT_EQ(item_->getContentSize(), Size(60, 40));
    Sprite* otherSelected = Sprite::create(picture("other2.png", 60, 40));
    item_->setSelectedImage(otherSelected);
    view_->touchBegin(1, 170, 120);  // outside the new 60 x 40 item
    EXPECT_FALSE(item_->isSelected());
    view_->touchEnd(1, 170, 120);
    view_->touchBegin(1, 120, 120);
    EXPECT_TRUE(otherSelected->isVisible());
    EXPECT_FALSE(other->isVisible());
    view_->touchEnd(1, 120, 120);
    // One entry in total also proves that the earlier touch beside the item caused no press.
    EXPECT_EQ(presses_, (std::vector<int>{1}));
}

TEST_F(Menus, TakenTouchesDoNotReachListenersBelow) {
    int began = 0;
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        began += int(touches.size());
    };
    Layer* layer = Layer::create();
    // A z-order of -1 puts the layer below the menu, so the menu is offered each touch first and
    // the layer hears only what the menu leaves.
    scene_->addChild(layer, -1);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    tap(150, 120);  // on the item
    EXPECT_EQ(began, 0);
    tap(500, 800);  // beside it
    EXPECT_EQ(began, 1);
}

class TouchListeners : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene_ = runScene();
        layer_ = Layer::create();
        scene_->addChild(layer_);
        listener_ = EventListenerTouchAllAtOnce::create();
        // All four callbacks write to the same list, so heard_ keeps the order across kinds of
        // event as well as within one.
        listener_->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) { record("began", t); };
        listener_->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { record("moved", t); };
        listener_->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { record("ended", t); };
        listener_->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event*) {
            record("cancelled", t);
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                              layer_);
    }

    // Each touch becomes one line such as "moved 1 25,45": the kind, the engine's touch id and the
    // position cut to whole numbers.
    void record(const char* what, const std::vector<Touch*>& touches) {
        for (Touch* t : touches)
            heard_.push_back(std::string(what) + " " + std::to_string(t->getID()) + " " +
                             std::to_string(int(t->getLocation().x)) + "," +
                             std::to_string(int(t->getLocation().y)));
    }

    Scene* scene_ = nullptr;
    Layer* layer_ = nullptr;
    EventListenerTouchAllAtOnce* listener_ = nullptr;
    std::vector<std::string> heard_;
};

// Platform ids 5001 and 5002 become 0 and 1 in order of arrival. Ending 5001 frees 0, which 77
// then takes, so cancelling 5002 and 77 reports ids 1 and 0 in the order of the array. The cancel
// reuses xs and ys, hence the positions 10,30 and 20,40.
TEST_F(TouchListeners, HearChangedTouchesWithEngineIdsFromZero) {
    const std::intptr_t ids[] = {5001, 5002};
    const float xs[] = {10, 20};
    const float ys[] = {30, 40};
    view_->handleTouchesBegin(2, ids, xs, ys);
    view_->touchMove(5002, 25, 45);
    view_->touchEnd(5001, 11, 31);
    view_->touchBegin(77, 1, 2);  // takes the freed id 0
    const std::intptr_t gone[] = {5002, 77};
    view_->handleTouchesCancel(2, gone, xs, ys);
    view_->touchMove(123456, 5, 5);  // never went down
    EXPECT_EQ(heard_,
              (std::vector<std::string>{"began 0 10,30", "began 1 20,40", "moved 1 25,45", "ended 0 11,31",
                                        "began 0 1,2", "cancelled 1 10,30", "cancelled 0 20,40"}));
    EXPECT_EQ(view_->activeTouchCount(), 0u);
}

// The view tracks the touch even though the disabled listener misses its start, so after enabling,
// the move arrives with id 0 and without a "began" before it.
TEST_F(TouchListeners, SilentWhileDisabled) {
    listener_->setEnabled(false);
    view_->touchBegin(1, 10, 10);
    listener_->setEnabled(true);
    view_->touchMove(1, 12, 12);
    EXPECT_EQ(heard_, (std::vector<std::string>{"moved 0 12,12"}));
}

TEST_F(TouchListeners, SilentWhileTheirNodeIsNotRunning) {
    layer_->retain();
    // Removal without cleanup, with the layer kept alive by the retain, leaves the listener
    // registered. It is only silent while the layer is off the scene, and hears again once the
    // layer is back without a new registration.
    layer_->removeFromParentAndCleanup(false);
    view_->touchBegin(1, 10, 10);
    view_->touchEnd(1, 10, 10);
    EXPECT_TRUE(heard_.empty());
    scene_->addChild(layer_);
    layer_->release();
    view_->touchBegin(1, 10, 10);
    EXPECT_EQ(heard_.size(), 1u);
}

TEST_F(TouchListeners, SilentDuringATransition) {
    Scene* next = Scene::create();
    Layer* nextLayer = Layer::create();
    next->addChild(nextLayer);
    int nextHeard = 0;
    auto* nextListener = EventListenerTouchAllAtOnce::create();
    nextListener->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++nextHeard; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(nextListener,
                                                                                          nextLayer);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
    // Each pass touches before it runs its frame, so the first touch comes straight after
    // replaceScene and the last after 59 frames. Both the outgoing and the incoming scene must
    // stay silent throughout.
    for (int i = 0; i < 60; ++i) {
        view_->touchBegin(1, 10, 10);
        view_->touchEnd(1, 10, 10);
        frames(1);
    }
    EXPECT_TRUE(heard_.empty());
    EXPECT_EQ(nextHeard, 0);
    // The 61st frame completes the change; only then does the new scene count as running and
    // receive touches.
    frames(1);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), next);
    view_->touchBegin(1, 10, 10);
    EXPECT_EQ(nextHeard, 1);
}

TEST_F(TouchListeners, RemovedListenerHearsNothingAndNodeGoneDropsIt) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->removeEventListener(listener_);
    view_->touchBegin(1, 10, 10);
    EXPECT_TRUE(heard_.empty());
    auto* second = EventListenerTouchAllAtOnce::create();
    Layer* doomed = Layer::create();
    scene_->addChild(doomed);
    dispatcher->addEventListenerWithSceneGraphPriority(second, doomed);
    // The count is taken after the second registration, so the drop by one can come only from the
    // layer being destroyed. Removal from the parent is not enough for that, as the pool still
    // holds a reference until the frame ends.
    const std::size_t before = dispatcher->listenerCount();
    doomed->removeFromParent();
    frames(1);  // the pool lets the layer go
    EXPECT_EQ(dispatcher->listenerCount(), before - 1);
}

}  // namespace

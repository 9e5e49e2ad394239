/*
 * These tests pin down how nodes measure, nest, draw, transform and die. The NodeMeasures tests
 * work on bare nodes without a director; the others use the scene fixture and step frames where
 * drawing, timers, actions or the autorelease pool matter. Lifetime is a recurring theme: a
 * created node belongs to the pool until the frame ends, so a test that needs it longer either
 * adds it to a parent or retains it. The last test feeds null or repeated arguments to many entry
 * points and expects a log line and unchanged state from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/scene/ActionEase.h"
#include "platform/engine/scene/ActionInstant.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/ActionManager.h"
#include "platform/engine/scene/Animation.h"
#include "platform/engine/scene/CustomDrawNode.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/EventListener.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/scene/TransitionFade.h"
#include "tests/engine/scene_fixture.h"

namespace {

using engine::Node;
using engine::Vec2;
using scenetest::SceneTest;

// One row of input and expected results. The scaled size is size times scale, ax and ay are the
// anchor's share of that scaled size, and left and bottom are the position minus them. For the
// half-scale row, sw is 100 and ax is 50, so with x at 50 the left edge is 0 and the right edge
// 100.
struct MeasureCase {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY;
    // expected
    float sw, sh, ax, ay, left, bottom, right, top;
};

// A 200 x 100 node at (50, 70).
const MeasureCase kMeasureCases[] = {
    {"anchor 0 adds the full width", {0, 0}, 1, 1, 200, 100, 0, 0, 50, 70, 250, 170},
    {"negative anchor counts as 0 for right and top",
     {-0.5f, -1},
     1,
     1,
     200,
     100,
     -100,
     -100,
     150,
     170,
     250,
     170},
    {"anchor 1 puts the right edge on x", {1, 1}, 1, 1, 200, 100, 200, 100, -150, -30, 50, 70},
    {"centre anchor", {0.5f, 0.5f}, 1, 1, 200, 100, 100, 50, -50, 20, 150, 120},
    {"half scale halves the scaled width", {0.5f, 0.5f}, 0.5f, 0.5f, 100, 50, 50, 25, 0, 45, 100, 95},
    {"separate axis scales", {1, 0}, 0.25f, 2, 50, 200, 50, 0, 0, 70, 50, 270},
};

// The right and top edges treat a negative anchor as 0, while left and bottom do not. In the row
// with anchor x -0.5, ax is -100 and left is 50 + 100 = 150, yet right is 50 + 200 = 250 and not
// 350, so the edges are not one scaled width apart there.
TEST(NodeMeasures, EdgesAndScaledSizesFollowAnchorAndScale) {
    for (const MeasureCase& c : kMeasureCases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setContentSize({200, 100});
        node->xy(50, 70);
        node->setAnchorPoint(c.anchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(30);  // rotation is ignored by every measure
        EXPECT_FLOAT_EQ(node->w(), 200);
        EXPECT_FLOAT_EQ(node->h(), 100);
        EXPECT_FLOAT_EQ(node->sw(), c.sw);
        EXPECT_FLOAT_EQ(node->sh(), c.sh);
        EXPECT_FLOAT_EQ(node->ax(), c.ax);
        EXPECT_FLOAT_EQ(node->ay(), c.ay);
        EXPECT_FLOAT_EQ(node->getLeftEdge(), c.left);
        EXPECT_FLOAT_EQ(node->getBottomEdge(), c.bottom);
        EXPECT_FLOAT_EQ(node->getRightEdge(), c.right);
        EXPECT_FLOAT_EQ(node->getTopEdge(), c.top);
    }
    // This test has no fixture to drain the pool, so the nodes made in the loop are released here.
    engine::AutoreleasePool::current().clear();
}

TEST(NodeMeasures, PositionSettersGoThroughTheNodesSetters) {
    // A node that overrides the x and y setters sees the measures' writes.
    struct Watched : Node {
        std::vector<char> calls;
        void setPositionX(float v) override {
            calls.push_back('x');
            Node::setPositionX(v);
        }
        void setPositionY(float v) override {
            calls.push_back('y');
            Node::setPositionY(v);
        }
        void setPosition(const Vec2& p) override {
            calls.push_back('p');
            Node::setPosition(p);
        }
    };
    // This node lives on the stack, so it must not be autoreleased or handed to anything that
    // would delete it.
    Watched node;
    node.x(3);
    node.y(4);
    node.xy(5, 6);
    // The single 'p' shows that xy() makes one call to setPosition, and that this does not pass
    // through the overridable x and y setters in turn.
    EXPECT_EQ(node.calls, (std::vector<char>{'x', 'y', 'p'}));
    EXPECT_FLOAT_EQ(node.x(), 5);
    EXPECT_FLOAT_EQ(node.y(), 6);
}

class NodeTree : public SceneTest {};

TEST_F(NodeTree, RunningStateFollowsTheScene) {
    Node* child = Node::create();
    Node* grandchild = Node::create();
    // The grandchild is attached before the branch joins the scene, so the test covers the running
    // state being passed down to existing descendants, both on entering and on leaving.
    child->addChild(grandchild);
    EXPECT_FALSE(child->isRunning());
    engine::Scene* scene = runScene();
    scene->addChild(child);
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(grandchild->isRunning());
    child->retain();
    child->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeTree, ChildrenDrawInZOrderThenOrderOfAddition) {
    engine::Scene* scene = runScene();
    const std::string pic = picture("p.png", 4, 4);
    std::vector<engine::Sprite*> sprites;
    // Sorted by z-order with ties in order of addition, the tags come out as 2 (z -1), 1 and 3 (z
    // 0), 0 and 4 (z 2).
    const int zs[] = {2, 0, -1, 0, 2};
    for (int i = 0; i < 5; ++i) {
        engine::Sprite* s = engine::Sprite::create(pic);
        ASSERT_NE(s, nullptr);
        s->setTag(i);
        scene->addChild(s, zs[i]);
        sprites.push_back(s);
    }
    frames(1);
    std::vector<int> drawn;
    for (const auto& q : renderer_.quads()) drawn.push_back(static_cast<const Node*>(q.node)->getTag());
    EXPECT_EQ(drawn, (std::vector<int>{2, 1, 3, 0, 4}));

    // Raising a z-order moves it to the top.
    sprites[2]->setLocalZOrder(5);
    // A new order shows only after another frame is drawn. The renderer's list then holds that
    // frame's quads alone, as five tags are expected and not ten.
    frames(1);
    drawn.clear();
    for (const auto& q : renderer_.quads()) drawn.push_back(static_cast<const Node*>(q.node)->getTag());
    EXPECT_EQ(drawn, (std::vector<int>{1, 3, 0, 4, 2}));
}

TEST_F(NodeTree, RemovalWithCleanupDropsActionsAndTimersOfTheWholeBranch) {
    engine::Scene* scene = runScene();
    Node* branch = Node::create();
    Node* leaf = Node::create();
    branch->addChild(leaf);
    scene->addChild(branch);
    int fired = 0;
    leaf->runAction(engine::MoveBy::create(1.0f, Vec2(10, 0)));
    leaf->scheduleOnce([&](float) { ++fired; }, 0.1f, "t");
    leaf->scheduleUpdate();
    branch->retain();
    // Cleanup is the default for removeFromParent. It has to reach the leaf, which is not the node
    // being removed but holds the action, the timer and the update.
    branch->removeFromParent();
    EXPECT_EQ(leaf->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(leaf->isScheduled("t"));
    EXPECT_FALSE(leaf->isScheduledUpdate());
    // Putting the branch back shows that the action and timer were dropped and not merely paused:
    // nothing fires and the leaf stays at x = 0.
    scene->addChild(branch);
    frames(10);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(leaf->x(), 0);

    // A node freed with a timer and an action pending leaves nothing behind that fires.
    leaf->scheduleOnce([&](float) { ++fired; }, 0.05f, "t");
    leaf->runAction(engine::MoveBy::create(1.0f, Vec2(10, 0)));
    branch->removeFromParent();
    // The pool gave up its references during the earlier frames, so this release destroys the
    // branch and the leaf with it. From here on, leaf serves only as a lookup key and must not be
    // dereferenced.
    branch->release();
    frames(10);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(leaf),
              0u);
}

TEST_F(NodeTree, BadChildrenAreRefusedWithALogLine) {
    Node* parent = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    parent->addChild(nullptr);
    // SetUp emptied the log, so the exact counts here include only lines from this test.
    EXPECT_EQ(engine::LogCapture::count("Assert failed: Argument must be non-nil"), 1);
    parent->addChild(child);
    other->addChild(child);
    // The first parent wins: the second addChild leaves the child where it was and does not move
    // it.
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(engine::LogCapture::count("child already added"), 1);
    parent->addChild(parent);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTree, TransformsTurnClockwiseAboutTheAnchor) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setRotation(90);
    parent->addChild(child);
    // The child's centre sits at its position; its local +x axis points down after a clockwise quarter turn.
    const Vec2 centre = child->convertToWorldSpace({5, 5});
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 200, 1e-4);
    const Vec2 right = child->convertToWorldSpace({10, 5});
    EXPECT_NEAR(right.x, 120, 1e-4);
    EXPECT_NEAR(right.y, 190, 1e-4);
    // Converting back has to undo both the rotation and the parent's scale, so this checks the
    // inverse against the same point.
    const Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
}

TEST_F(NodeTree, AutoreleasePoolFreesWhatNobodyKeptAtTheEndOfTheFrame) {
    struct Counted : Node {
        explicit Counted(int* gone) : gone_(gone) {}
        ~Counted() override { ++*gone_; }
        int* gone_;
    };
    runScene();
    // The destructors write through this address, so both nodes have to be gone before the test
    // body ends. The checks below make sure of that.
    int gone = 0;
    auto* loose = new Counted(&gone);
    // The reference that comes with new now belongs to the pool, so the end of the frame takes it
    // back. The loose node dies then, while the kept one goes from two references to the scene's
    // single one and dies when removed.
    loose->autorelease();
    auto* kept = new Counted(&gone);
    kept->autorelease();
    engine::Director::getInstance()->getRunningScene()->addChild(kept);
    EXPECT_EQ(gone, 0);
    frames(1);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->removeFromParent();
    EXPECT_EQ(gone, 2);
}

TEST_F(NodeTree, ObjectsMadeDuringAFrameLiveThroughItsDrawing) {
    // Made by an update, a timer and an action, then used by the drawing of the same frame: a pool
    // drained anywhere before the end of the frame would free them first.
    struct Counted : engine::Ref {
        explicit Counted(int* gone) : gone_(gone) {}
        ~Counted() override { ++*gone_; }
        int* gone_;
    };
    struct Maker : Node {
        void update(float) override { (new Counted(gone))->autorelease(); }
        int* gone = nullptr;
    };
    engine::Scene* scene = runScene();
    int gone = 0;
    auto* maker = new Maker();
    maker->autorelease();
    // The pointer has to be set before the first frame, because update() hands it to each object
    // it makes.
    maker->gone = &gone;
    scene->addChild(maker);
    maker->scheduleUpdate();
    maker->scheduleOnce([&](float) { (new Counted(&gone))->autorelease(); }, 0.0f, "make");
    maker->runAction(engine::CallFunc::create([&] { (new Counted(&gone))->autorelease(); }));
    // The start value of -1 makes the test fail if the draw callback never runs, which a start
    // value of 0 would hide.
    int goneWhileDrawing = -1;
    scene->addChild(engine::CustomDrawNode::create([&](engine::Renderer&) { goneWhileDrawing = gone; }));
    // Exactly one frame is run: update() makes another object every frame, so more frames would
    // raise the final count above 3.
    frames(1);
    EXPECT_EQ(goneWhileDrawing, 0);
    EXPECT_EQ(gone, 3);
}

TEST_F(NodeTree, LayerAndSceneCoverTheWindow) {
    engine::Layer* layer = engine::Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), engine::Size(720, 1280));
    EXPECT_EQ(engine::Scene::create()->getContentSize(), engine::Size(720, 1280));
}

TEST_F(NodeTree, SpriteTakesThePictureSizeAndCanChangeIt) {
    engine::Sprite* sprite = engine::Sprite::create(picture("a.png", 30, 20));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(30, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(sprite->setTexture(picture("b.png", 8, 64)));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 64));
    // A failed load reports false and leaves the sprite as it was, so the size stays that of the
    // last good picture. Creating a sprite from a missing file gives null instead.
    EXPECT_FALSE(sprite->setTexture("missing.png"));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 64));
    EXPECT_EQ(engine::Sprite::create("missing.png"), nullptr);
}

}  // namespace

namespace {

class BadInput : public scenetest::SceneTest {};

// Each case is a call that reports whether the bad argument was turned down, so one loop can check
// all of them for both the result and the log line.
TEST_F(BadInput, IsLoggedAndRefusedNeverACrash) {
    using namespace engine;
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    struct Case {
        const char* name;
        std::function<bool()> refused;  // true when the call was turned down
    };
    const Case cases[] = {
        {"run a null action", [&] { return node->runAction(nullptr) == nullptr; }},
        {"sequence of nulls",
         [&] {
             // Here the nulls are left out and not the whole sequence: create still returns an
             // object, which has nothing to run and so a duration of 0.
             return Sequence::create({nullptr, nullptr})->getDuration() == 0.0f;
         }},
        {"repeat nothing", [] { return RepeatForever::create(nullptr) == nullptr; }},
        {"ease nothing", [] { return EaseExponentialOut::create(nullptr) == nullptr; }},
        {"animate nothing", [] { return Animate::create(nullptr) == nullptr; }},
        {"item without a normal image",
         [] { return MenuItemSprite::create(nullptr, nullptr, nullptr) == nullptr; }},
        {"fade into nothing", [] { return TransitionFade::create(1.0f, nullptr) == nullptr; }},
        {"run no scene",
         [] {
             // The scene already running has to survive the null, so the test expects a running
             // scene afterwards.
             Director::getInstance()->runWithScene(nullptr);
             return Director::getInstance()->getRunningScene() != nullptr;
         }},
        {"replace with no scene",
         [scene] {
             Director::getInstance()->replaceScene(nullptr);
             return Director::getInstance()->getRunningScene() == scene;
         }},
        {"touches without arrays",
         [&] {
             // The count claims two touches while all three arrays are null, so none may be read
             // and no touch may become active.
             view_->handleTouchesBegin(2, nullptr, nullptr, nullptr);
             return view_->activeTouchCount() == 0;
         }},
        {"a second registration of a listener",
         [&] {
             auto* l = EventListenerTouchAllAtOnce::create();
             auto* d = Director::getInstance()->getEventDispatcher();
             d->addEventListenerWithSceneGraphPriority(l, node);
             const std::size_t before = d->listenerCount();
             // The second call names a different node, which shows that the first registration
             // stays in force: the count is unchanged and the listener still belongs to node.
             d->addEventListenerWithSceneGraphPriority(l, scene);
             return d->listenerCount() == before && l->getAssociatedNode() == node;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log before each call makes sure that the line found below comes from this
        // case and not from an earlier one.
        LogCapture::clear();
        EXPECT_TRUE(c.refused());
        EXPECT_GE(LogCapture::lines().size(), 1u);
    }
    frames(2);  // and the frame loop carries on
    // No frame ran before these two, so a total of 2 means that both were drawn in spite of the
    // refused calls.
    EXPECT_EQ(renderer_.framesDrawn(), 2);
}

}  // namespace

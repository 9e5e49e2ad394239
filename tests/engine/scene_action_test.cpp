#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/scene/ActionEase.h"
#include "platform/engine/scene/ActionInstant.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/Animation.h"
#include "platform/engine/scene/Sprite.h"
#include "tests/engine/scene_fixture.h"

namespace {

using namespace engine;
using scenetest::SceneTest;

class Actions : public SceneTest {
protected:
    Node* runningNode() {
        Node* node = Node::create();
        Scene* scene = Director::getInstance()->getRunningScene();
        (scene != nullptr ? scene : runScene())->addChild(node);
        return node;
    }
};

TEST_F(Actions, EaseOutMoveReachesItsKnownPositions) {
    // 0.5 s with exponential ease-out: 1 - 2^(-10 t / 0.5) of the way. Started between frames, it
    // belongs to frame 1, which adds no time: frame 1 + n is n / 60 s into the move.
    Node* node = runningNode();
    node->runAction(EaseExponentialOut::create(MoveBy::create(0.5f, Vec2(400, -100))));
    const struct {
        int frame;
        float fraction;
    } marks[] = {{1, 0.0f}, {7, 0.75f}, {16, 0.96875f}, {31, 1.0f}};
    int done = 0;
    for (const auto& mark : marks) {
        frames(mark.frame - done);
        done = mark.frame;
        SCOPED_TRACE(mark.frame);
        EXPECT_NEAR(node->x(), 400 * mark.fraction, 0.01);
        EXPECT_NEAR(node->y(), -100 * mark.fraction, 0.01);
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, EaseInStartsSlowAndEndsExactly) {
    Node* node = runningNode();
    node->runAction(EaseExponentialIn::create(MoveBy::create(0.5f, Vec2(-300, 0))));
    frames(16);  // half way: 2^-5 of the distance
    EXPECT_NEAR(node->x(), -300 / 32.0, 0.01);
    frames(15);
    EXPECT_FLOAT_EQ(node->x(), -300);
}

TEST_F(Actions, MenuTimelineCallsLandOnTheirFrames) {
    // Delay 1.0 s, call, 0.5 s eased slide, call, started before frame 1 as a scene's are at start-up:
    // at 60 Hz the calls come 1.0 s and 1.5 s after frame 1, on frames 61 and 91.
    Node* item = runningNode();
    item->setContentSize({400, 100});
    item->setAnchorPoint({1, 1});
    std::vector<unsigned> callFrames;
    auto mark = [&] { callFrames.push_back(Director::getInstance()->getTotalFrames() + 1); };
    item->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create(mark),
                                      EaseExponentialOut::create(MoveBy::create(0.5f, Vec2(item->sw(), 0))),
                                      CallFunc::create(mark)}));
    frames(60);
    EXPECT_TRUE(callFrames.empty());
    EXPECT_FLOAT_EQ(item->x(), 0);
    frames(1);
    ASSERT_EQ(callFrames, (std::vector<unsigned>{61}));
    frames(29);
    EXPECT_EQ(callFrames.size(), 1u);
    EXPECT_GT(item->x(), 399);
    frames(1);
    EXPECT_EQ(callFrames, (std::vector<unsigned>{61, 91}));
    EXPECT_FLOAT_EQ(item->x(), 400);
    EXPECT_FLOAT_EQ(item->getLeftEdge(), 0);
}

TEST_F(Actions, SequenceCarriesLeftoverTimeIntoTheNextStep) {
    // A 0.025 s delay ends 1/120 s into the second frame of time (frame 3); the move gets that
    // remainder in the same frame.
    Node* node = runningNode();
    node->runAction(Sequence::create({DelayTime::create(0.025f), MoveBy::create(0.1f, Vec2(120, 0))}));
    frames(3);
    EXPECT_NEAR(node->x(), 120 * ((2.0 / 60 - 0.025) / 0.1), 0.01);
    frames(5);
    EXPECT_NEAR(node->x(), 120 * ((7.0 / 60 - 0.025) / 0.1), 0.01);
}

TEST_F(Actions, RepeatForeverKeepsTurning) {
    Node* node = runningNode();
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    Node* other = Node::create();
    Director::getInstance()->getRunningScene()->addChild(other);
    other->runAction(RepeatForever::create(RotateBy::create(1.0f, -360)));
    frames(91);
    EXPECT_NEAR(node->getRotation(), 540, 0.01);
    EXPECT_NEAR(other->getRotation(), -540, 0.01);
    frames(150);
    EXPECT_NEAR(node->getRotation(), 4 * 360, 0.01);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, NothingAdvancesWhilePausedOrNotRunning) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    int updates = 0;
    int timers = 0;
    struct Updating : Node {
        int* count;
        explicit Updating(int* c) : count(c) {}
        void update(float) override { ++*count; }
    };
    auto* updating = new Updating(&updates);
    updating->autorelease();
    Director::getInstance()->getRunningScene()->addChild(updating);
    updating->scheduleUpdate();
    updating->scheduleOnce([&](float) { ++timers; }, 0.05f, "t");

    Director::getInstance()->pause();
    frames(30);
    EXPECT_FLOAT_EQ(node->x(), 0);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(timers, 0);
    EXPECT_EQ(renderer_.framesDrawn(), 30);  // paused frames still draw

    Director::getInstance()->resume();
    frames(30);
    EXPECT_NEAR(node->x(), 30, 0.01);
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(timers, 1);

    // Off the scene: frozen, and it goes on where it stopped once back.
    node->retain();
    node->removeFromParentAndCleanup(false);
    frames(30);
    EXPECT_NEAR(node->x(), 30, 0.01);
    Director::getInstance()->getRunningScene()->addChild(node);
    node->release();
    frames(30);
    EXPECT_NEAR(node->x(), 60, 0.01);
}

TEST_F(Actions, ActionsOfANodeThatNeverRanWaitForIt) {
    Node* node = Node::create();
    node->retain();
    node->runAction(MoveTo::create(0.5f, Vec2(10, 20)));
    runScene();
    frames(40);
    EXPECT_FLOAT_EQ(node->x(), 0);
    Director::getInstance()->getRunningScene()->addChild(node);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    node->release();
}

TEST_F(Actions, StoppedLoopRunsNoFrameAtAll) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    Director::getInstance()->stopAnimation();
    frames(10);
    EXPECT_EQ(renderer_.framesDrawn(), 0);
    EXPECT_FLOAT_EQ(node->x(), 0);
    Director::getInstance()->startAnimation();
    frames(10);
    EXPECT_EQ(renderer_.framesDrawn(), 10);
    // Started before any frame ran: the first one is its own and adds nothing.
    EXPECT_NEAR(node->x(), 9, 0.01);
}

TEST_F(Actions, OneShotTimerFiresOnceAfterItsDelay) {
    Node* node = runningNode();
    std::vector<unsigned> fired;
    node->scheduleOnce([&](float) { fired.push_back(Director::getInstance()->getTotalFrames() + 1); }, 0.05f,
                       "end");
    // Made between frames: frame 1 is its own, and frames 2 to 4 bring the 0.05 s.
    frames(3);
    EXPECT_TRUE(fired.empty());
    frames(1);
    EXPECT_EQ(fired, (std::vector<unsigned>{4}));
    frames(20);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(node->isScheduled("end"));

    // Scheduling the same key again starts the wait anew.
    node->scheduleOnce([&](float) { fired.push_back(Director::getInstance()->getTotalFrames() + 1); }, 0.05f,
                       "end");
    frames(2);
    node->scheduleOnce([&](float) { fired.push_back(Director::getInstance()->getTotalFrames() + 1); }, 0.05f,
                       "end");
    frames(10);
    EXPECT_EQ(fired, (std::vector<unsigned>{4, 30}));
}

TEST_F(Actions, UpdateGetsTheFrameStep) {
    std::vector<float> steps;
    struct Updating : Node {
        std::vector<float>* steps;
        void update(float dt) override { steps->push_back(dt); }
    };
    auto* node = new Updating();
    node->steps = &steps;
    node->autorelease();
    runScene()->addChild(node);
    node->scheduleUpdate();
    Director::getInstance()->setAnimationInterval(1.0 / 30);
    frames(2);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FLOAT_EQ(steps[0], 1.0f / 30);
}

TEST_F(Actions, FadeThenRemoveSelfFreesTheNode) {
    struct Counted : Node {
        int* gone;
        ~Counted() override { ++*gone; }
    };
    int gone = 0;
    auto* node = new Counted();
    node->gone = &gone;
    node->autorelease();
    runScene()->addChild(node);
    node->runAction(Sequence::create({FadeOut::create(0.5f), RemoveSelf::create()}));
    frames(16);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    frames(14);
    EXPECT_EQ(gone, 0);
    frames(1);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
}

TEST_F(Actions, CallThatStopsItsOwnSequenceEndsIt) {
    Node* node = runningNode();
    int after = 0;
    node->runAction(Sequence::create(
        {CallFunc::create([node] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, AnimateShowsEachFrameForItsDelay) {
    std::vector<std::string> names;
    Animation* animation = Animation::create();
    for (int i = 1; i <= 5; ++i) {
        names.push_back(picture("splat" + std::to_string(i) + ".png", 10 * i, 10));
        animation->addSpriteFrameWithFile(names.back());
    }
    animation->addSpriteFrameWithFile("missing.png");
    EXPECT_EQ(animation->getFrames().size(), 5u);
    animation->setDelayPerUnit(0.06f);
    Sprite* sprite = Sprite::create(names[0]);
    sprite->retain();
    runScene()->addChild(sprite);
    sprite->runAction(Sequence::create({Animate::create(animation), RemoveSelf::create()}));
    std::vector<float> widths;
    for (int i = 0; i < 18; ++i) {
        frames(1);
        widths.push_back(sprite->getContentSize().width);
    }
    // 0.06 s is 3.6 frames, and frame 1 is the animation's start: frame k shows picture
    // floor((k - 1) / 3.6).
    EXPECT_EQ(widths,
              (std::vector<float>{10, 10, 10, 10, 20, 20, 20, 20, 30, 30, 30, 40, 40, 40, 40, 50, 50, 50}));
    // The removal follows in the frame the animation ends, 0.3 s after frame 1.
    EXPECT_NE(sprite->getParent(), nullptr);
    frames(1);
    EXPECT_EQ(sprite->getParent(), nullptr);
    sprite->release();
}

// ---- Stopping and starting actions while a frame steps them ----

// Counts its steps and never ends.
struct CountingAction : Action {
    explicit CountingAction(int* steps) : steps(steps) {}
    void step(float) override { ++*steps; }
    bool isDone() const override { return false; }
    int* steps;
};

Action* counting(int* steps) {
    auto* action = new CountingAction(steps);
    action->autorelease();
    return action;
}

TEST_F(Actions, ActionStoppedDuringAFrameNeverRunsAfterwards) {
    const int tag = 7;
    const struct {
        const char* name;
        std::function<void(Node*, Action*)> stop;
    } ways[] = {
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
        {"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(tag); }},
        {"removed with cleanup and freed", [](Node* n, Action*) { n->removeFromParentAndCleanup(true); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // One victim's action comes before the call in the manager's order, one after it.
        Node* before = runningNode();
        int beforeSteps = 0;
        Action* beforeAction = before->runAction(counting(&beforeSteps));
        beforeAction->setTag(tag);
        Node* killer = runningNode();
        Node* after = runningNode();
        int afterSteps = 0;
        Action* afterAction = counting(&afterSteps);
        afterAction->setTag(tag);
        killer->runAction(CallFunc::create([&] {
            way.stop(before, beforeAction);
            way.stop(after, afterAction);
        }));
        after->runAction(afterAction);
        frames(1);
        EXPECT_EQ(beforeSteps, 1);
        EXPECT_EQ(afterSteps, 0);
        frames(3);
        EXPECT_EQ(beforeSteps, 1);
        EXPECT_EQ(afterSteps, 0);
        EXPECT_EQ(killer->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(Actions, ActionStartedDuringAFrameBeginsWithTheNext) {
    Node* node = runningNode();
    int fresh = 0;
    int restarted = 0;
    Action* again = counting(&restarted);
    node->runAction(CallFunc::create([&] {
        node->runAction(counting(&fresh));
        // Stopped and started again in the same frame: it starts over, next frame.
        node->stopAction(again);
        node->runAction(again);
    }));
    node->runAction(again);
    frames(1);
    EXPECT_EQ(fresh, 0);
    EXPECT_EQ(restarted, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    frames(2);
    EXPECT_EQ(fresh, 2);
    EXPECT_EQ(restarted, 2);
}

// Many actions, a third of them stopped mid-frame from the middle of the order: every other action
// keeps one step a frame, with none skipped or stepped twice as the stopped ones are swept out.
TEST_F(Actions, StoppingManyMidFrameLeavesTheOthersInStep) {
    constexpr int kNodes = 300;
    constexpr int kKillerAt = 150;
    std::vector<Node*> nodes;
    std::vector<int> steps(kNodes, 0);
    Node* killer = runningNode();
    for (int i = 0; i < kNodes; ++i) {
        if (i == kKillerAt)
            killer->runAction(Sequence::create({DelayTime::create(2.5f / 60), CallFunc::create([&] {
                                                    for (int k = 0; k < kNodes; k += 3)
                                                        nodes[std::size_t(k)]->stopAllActions();
                                                })}));
        nodes.push_back(runningNode());
        nodes.back()->runAction(counting(&steps[std::size_t(i)]));
    }
    frames(10);
    for (int i = 0; i < kNodes; ++i) {
        // The call runs in frame 4 (2.5 frames of time after frame 1), between the actions before
        // it and those after.
        const int expected = i % 3 != 0 ? 10 : i < kKillerAt ? 4 : 3;
        EXPECT_EQ(steps[std::size_t(i)], expected) << "node " << i;
    }
    EXPECT_EQ(killer->getNumberOfRunningActions(), 0u);
}

}  // namespace

// ---- Where a timer or an action is made does not change when it ends ----

// Calls its function on every step and never ends.
struct EachStep : Action {
    explicit EachStep(std::function<void()> f) : f(std::move(f)) {}
    void step(float) override { f(); }
    bool isDone() const override { return false; }
    std::function<void()> f;
};

// A 0.05 s one-shot and a 0.5 s move, made in one frame by a touch handler (between that frame and the
// one before, as the host reads input just before a frame), an update, a timer's call or an action's
// call: the one-shot fires 3 frames after that frame and the move ends 30 frames after it, never sooner.
TEST_F(Actions, TimersAndActionsCountFromTheFrameAfterTheOneTheyWereMadeIn) {
    struct Updating : Node {
        std::function<void()> onUpdate;
        void update(float) override { onUpdate(); }
    };
    const auto frameNow = [] { return Director::getInstance()->getTotalFrames() + 1; };
    using Arrange = std::function<void(Node * host, const std::function<void()>& makeOnce)>;
    const struct {
        const char* where;
        Arrange arrange;
    } places[] = {
        {"a touch handler between frames", nullptr},
        {"an update",
         [](Node* host, const std::function<void()>& makeOnce) {
             auto* updating = new Updating();
             updating->autorelease();
             updating->onUpdate = makeOnce;
             host->addChild(updating);
             updating->scheduleUpdate();
         }},
        {"a timer's call",
         [](Node* host, const std::function<void()>& makeOnce) {
             host->schedule([=](float) { makeOnce(); }, 0.0f, "every frame");
         }},
        {"an action's call",
         [](Node* host, const std::function<void()>& makeOnce) {
             auto* each = new EachStep(makeOnce);
             each->autorelease();
             host->runAction(each);
         }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        const unsigned madeIn = frameNow() + 4;
        Node* host = runningNode();
        Node* mover = runningNode();
        unsigned firedAt = 0;
        unsigned arrivedAt = 0;
        const auto make = [&, host, mover] {
            host->scheduleOnce([&](float) { firedAt = frameNow(); }, 0.05f, "lift");
            mover->runAction(Sequence::create(
                {MoveBy::create(0.5f, Vec2(300, 0)), CallFunc::create([&] { arrivedAt = frameNow(); })}));
        };
        const std::function<void()> makeOnce = [&] {
            if (frameNow() == madeIn) make();
        };
        if (place.arrange) place.arrange(host, makeOnce);
        frames(4);
        if (!place.arrange) make();
        std::vector<float> xs;
        for (int i = 0; i < 40; ++i) {
            frames(1);
            xs.push_back(mover->x());
        }
        EXPECT_EQ(firedAt, madeIn + 3);
        EXPECT_EQ(arrivedAt, madeIn + 30);
        EXPECT_FLOAT_EQ(xs[0], 0.0f);           // its own frame adds nothing
        EXPECT_NEAR(xs[1], 300.0f / 30, 0.01);  // the next: 1/60 s of 0.5 s
        EXPECT_LT(xs[29], 300.0f);
        EXPECT_FLOAT_EQ(xs[30], 300.0f);
        host->removeFromParentAndCleanup(true);
        mover->removeFromParentAndCleanup(true);
    }
}

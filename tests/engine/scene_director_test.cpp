/*
 * Steps the Director through scene changes frame by frame and checks when scenes enter, leave and
 * are freed, and what is drawn meanwhile. Scenes made by watchedScene write into a Counts held by
 * the test, so the numbers can still be read once a scene is gone. A replacement asked for between
 * frames takes effect in the next frame, so the tests ask, step with frames() and then look. The
 * fade test also reads the commands that renderer_ recorded for the latest frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/scene/TransitionFade.h"
#include "tests/engine/scene_fixture.h"

namespace {

using namespace engine;
using scenetest::SceneTest;

// A scene that reports entering, leaving and being freed.
struct Watched : Scene {
    // Pointers rather than plain members, because the last count is made by the destructor. They
    // have to be set before the scene enters, leaves or dies: the increments do not test for null.
    int* entered = nullptr;
    int* left = nullptr;
    int* freed = nullptr;
    void onEnter() override {
        Scene::onEnter();
        ++*entered;
    }
    void onExit() override {
        Scene::onExit();
        ++*left;
    }
    ~Watched() override { ++*freed; }
};

struct Counts {
    int entered = 0, left = 0, freed = 0;
};

// Returns an autoreleased scene, so the caller holds no reference of its own. A test that touches
// the scene after the Director lets go of it has to retain it first.
Watched* watchedScene(Counts& c) {
    auto* scene = new Watched();
    scene->entered = &c.entered;
    scene->left = &c.left;
    scene->freed = &c.freed;
    scene->init();
    scene->autorelease();
    return scene;
}

class DirectorTest : public SceneTest {};

TEST_F(DirectorTest, WindowSizeComesFromTheView) {
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(720, 1280));
    // The new view's size is reported at once, with no frame in between.
    Director::getInstance()->setOpenGLView(HeadlessGLView::create("wide", 1080, 1920));
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1080, 1920));
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getViewName(), "wide");
}

TEST_F(DirectorTest, DirectReplaceEntersTheNewAndFreesTheOldAtTheNextFrame) {
    Counts a, b;
    Director::getInstance()->runWithScene(watchedScene(a));
    EXPECT_EQ(a.entered, 1);
    frames(1);
    Watched* second = watchedScene(b);
    Director::getInstance()->replaceScene(second);
    // runWithScene entered its scene at once, but a replacement waits: the old scene stays the
    // running one until the next frame.
    EXPECT_EQ(b.entered, 0);
    frames(1);
    EXPECT_EQ(a.left, 1);
    // The Director held the last reference, so leaving and being freed fall in the same frame.
    EXPECT_EQ(a.freed, 1);
    EXPECT_EQ(b.entered, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), second);
}

TEST_F(DirectorTest, SecondRunWithSceneIsRefused) {
    Scene* first = runScene();
    Director::getInstance()->runWithScene(Scene::create());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), first);
    // Nothing is returned or thrown by the refused call, so the log line and the unchanged running
    // scene are what show it.
    EXPECT_EQ(LogCapture::count("runWithScene refused"), 1);
}

// The 1.0 s fade takes 60 steps after its starting frame. The black rises to full in the first 30
// and falls in the other 30, so its alpha is about 128 after 15 steps, 255 after 30 and 128 again
// after 45.
TEST_F(DirectorTest, FadeTransitionEntersAtStartGoesThroughBlackAndFreesTheOldAtItsEnd) {
    Counts oldCounts, newCounts;
    Watched* oldScene = watchedScene(oldCounts);
    Sprite* oldSprite = Sprite::create(picture("old.png", 10, 10));
    oldScene->addChild(oldSprite);
    Director::getInstance()->runWithScene(oldScene);
    frames(1);

    Watched* newScene = watchedScene(newCounts);
    Sprite* newSprite = Sprite::create(picture("new.png", 20, 20));
    newScene->addChild(newSprite);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, newScene));
    frames(1);  // the transition starts
    EXPECT_EQ(newCounts.entered, 1);
    // The old scene has not left yet, so both scenes are entered while the fade lasts.
    EXPECT_EQ(oldCounts.left, 0);
    EXPECT_TRUE(Director::getInstance()->isInTransition());

    // The black has to be the frame's last command and fill the window, or part of a scene would
    // show uncovered. Returns its alpha as an int, from 0 to 255.
    auto lastBlack = [this] {
        const auto& commands = renderer_.commands();
        EXPECT_FALSE(commands.empty());
        EXPECT_EQ(commands.back().kind, RecordingRenderer::Kind::SolidRect);
        EXPECT_EQ(commands.back().rect, Rect(0, 0, 720, 1280));
        return int(commands.back().color.a);
    };
    // Tells whether the sprite was drawn at all in the latest frame, even if the black hides it
    // completely.
    auto shows = [this](const Sprite* s) {
        for (const auto& q : renderer_.quads())
            if (q.node == s) return true;
        return false;
    };
    frames(15);  // a quarter: the old scene half hidden
    EXPECT_NEAR(lastBlack(), 128, 1);
    EXPECT_TRUE(shows(oldSprite));
    EXPECT_FALSE(shows(newSprite));
    frames(15);  // the middle: all black, the new scene underneath from now on
    EXPECT_EQ(lastBlack(), 255);
    EXPECT_TRUE(shows(newSprite));
    frames(15);
    EXPECT_NEAR(lastBlack(), 128, 1);
    // 15 + 15 + 15 + 14 = 59 of the 60 steps: one frame short of the end, the old scene is still
    // held.
    frames(14);
    EXPECT_EQ(oldCounts.left, 0);
    EXPECT_EQ(oldCounts.freed, 0);
    frames(1);  // 1.0 s: the end
    EXPECT_EQ(oldCounts.left, 1);
    EXPECT_EQ(oldCounts.freed, 1);
    EXPECT_EQ(newCounts.entered, 1);
    EXPECT_EQ(newCounts.left, 0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), newScene);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_FALSE(renderer_.commands().empty());
    // A quad in last place means the black rectangle is no longer drawn over the new scene.
    EXPECT_EQ(renderer_.commands().back().kind, RecordingRenderer::Kind::Quad);
}

TEST_F(DirectorTest, OldSceneHeldElsewhereSurvivesTheTransition) {
    Counts oldCounts, newCounts;
    Watched* oldScene = watchedScene(oldCounts);
    oldScene->retain();
    Director::getInstance()->runWithScene(oldScene);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, watchedScene(newCounts)));
    // One starting frame and 30 steps finish the 0.5 s fade, with 9 frames to spare.
    frames(40);
    EXPECT_EQ(oldCounts.left, 1);
    EXPECT_EQ(oldCounts.freed, 0);
    oldScene->release();
    EXPECT_EQ(oldCounts.freed, 1);
}

TEST_F(DirectorTest, ResetDuringAFadeLeavesBothScenes) {
    Counts oldCounts, newCounts;
    Watched* oldScene = watchedScene(oldCounts);
    Watched* newScene = watchedScene(newCounts);
    // Both are kept alive past the reset, so that isRunning can be asked of them afterwards.
    oldScene->retain();
    newScene->retain();
    Director::getInstance()->runWithScene(oldScene);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, newScene));
    frames(10);
    Director::getInstance()->reset();
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_FALSE(newScene->isRunning());
    EXPECT_EQ(newCounts.left, 1);
    oldScene->release();
    newScene->release();
    // The releases above dropped the last references: one destructor run for each scene makes 2.
    EXPECT_EQ(oldCounts.freed + newCounts.freed, 2);
}

TEST_F(DirectorTest, ActionsOfTheNewSceneRunDuringTheFade) {
    Scene* first = runScene();
    (void)first;
    Scene* next = Scene::create();
    Node* node = Node::create();
    next->addChild(node);
    // Started while its scene is not running yet, so the move waits until the transition enters
    // that scene.
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
    frames(31);  // entered at frame 1, then 30 steps
    EXPECT_NEAR(node->x(), 30, 0.01);
}

TEST_F(DirectorTest, FrameIntervalAndStatsFlag) {
    Director* d = Director::getInstance();
    d->setAnimationInterval(0.016666666666666666);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    // Zero is turned down with one log line, and the interval set before stays in force.
    d->setAnimationInterval(0);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(LogCapture::count("frame interval"), 1);
    d->setDisplayStats(true);
    EXPECT_TRUE(d->isDisplayStats());
}

}  // namespace

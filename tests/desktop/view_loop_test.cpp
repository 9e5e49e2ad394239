// The SDL view and the frame loop driving a small scene of the engine: input, pacing, background,
// closing, and the director's drawing reaching the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/app/Application.h"
#include "platform/engine/desktop/FrameLoop.h"
#include "platform/engine/desktop/PngWriter.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/EventListener.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "tests/desktop/gl_fixture.h"
#include "tests/support/TempFolder.h"

using engine::Director;
using engine::FrameLoop;
using zolktest::isColour;

namespace {

// Stops the frame loop in the background and starts it again in the foreground, as the game does.
class LoopApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance()->startAnimation();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

// One touch as the listener got it: phase is 'b' for began, 'm' for moved or 'e' for ended, and y
// is counted from the bottom of the window.
struct Seen {
    char phase;
    int id;
    float x, y;
};

// A running scene whose listener writes down every touch, and whose update writes down each step.
class ViewLoopTest : public zolktest::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check keeps the
        // rest from running on a half-made fixture.
        if (HasFatalFailure()) return;
        Director* director = Director::getInstance();
        director->setOpenGLView(view_);
        director->setRenderer(&renderer());
        scene_ = engine::Scene::create();
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        // Returns a callback bound to one phase letter, so that the three listener slots share one
        // body.
        const auto record = [this](char phase) {
            return [this, phase](const std::vector<engine::Touch*>& touches, engine::Event*) {
                for (auto* t : touches)
                    seen_.push_back({phase, t->getID(), t->getLocation().x, t->getLocation().y});
            };
        };
        listener->onTouchesBegan = record('b');
        listener->onTouchesMoved = record('m');
        listener->onTouchesEnded = record('e');
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);
        // With an interval of 0 the callback runs on every step, which lets tests compare the size
        // of steps_ with the number of frames drawn.
        scene_->schedule([this](float dt) { steps_.push_back(dt); }, 0.0f, "steps");
        director->runWithScene(scene_);
    }
    void TearDown() override {
        // The director was handed the fixture's view and renderer in SetUp, so it lets go of them
        // before the base class cleans up.
        Director::getInstance()->reset();
        GlWindowTest::TearDown();
    }

    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        // The zeroed `which` field keeps the event from passing for SDL's mouse copy of a finger,
        // marked SDL_TOUCH_MOUSEID.
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        // The button mask stays zero even for a drag, so the event itself does not say that a
        // button is held.
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Takes the position as SDL gives it for fingers: fractions of the window's width and height,
    // not points.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        return e;
    }
    SDL_Event windowEvent(Uint8 what) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(view_->window());
        e.window.event = what;
        return e;
    }

    engine::Scene* scene_ = nullptr;
    std::vector<Seen> seen_;
    std::vector<float> steps_;
};

TEST_F(ViewLoopTest, ContextHasTheAttributesTheApplicationAskedFor) {
    const engine::GLContextAttrs granted = view_->grantedAttrs();
    EXPECT_EQ(granted.redBits, 8);
    EXPECT_EQ(granted.alphaBits, 8);
    // A driver may grant more depth than was asked for, so only a minimum is checked.
    EXPECT_GE(granted.depthBits, 24);
    EXPECT_EQ(granted.stencilBits, 8);
    EXPECT_EQ(view_->getFrameSize(), engine::Size(kWidth, kHeight));
}

TEST_F(ViewLoopTest, MouseButtonOneAndFingersBecomeTouchesInWindowPoints) {
    view_->handleEvent(mouseMotion(5, 5));  // no button held: nothing
    // The right button starts no touch: the first one expected below is the left press at (10,
    // 20).
    view_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
    view_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    view_->handleEvent(mouseMotion(30, 70));
    SDL_Event synthetic = mouseMotion(1, 1);
    synthetic.motion.which = SDL_TOUCH_MOUSEID;  // a touch screen's copy: its finger comes on its own
    view_->handleEvent(synthetic);
    // The mouse still holds touch 0, so SDL's finger 7 becomes touch 1. Its fractions are scaled
    // by the 100 x 80 window: 0.5 gives x = 50, and 0.25 gives 20 from the top, which is y = 60.
    view_->handleEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    view_->handleEvent(finger(SDL_FINGERMOTION, 7, 0.6f, 0.5f));
    view_->handleEvent(finger(SDL_FINGERUP, 7, 0.6f, 0.5f));
    view_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 30, 70));
    view_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 30, 70));  // a second release: nothing

    // Window y runs down and touch y runs up: 20 becomes 80 - 20 = 60, and 70 becomes 10. The
    // mouse's touch ends last because its button is released after the finger is lifted.
    struct Expect {
        char phase;
        int id;
        float x, y;
    } expected[] = {{'b', 0, 10, 60}, {'m', 0, 30, 10}, {'b', 1, 50, 60},
                    {'m', 1, 60, 40}, {'e', 1, 60, 40}, {'e', 0, 30, 10}};
    // Has to be fatal, since the loop below indexes expected by the size of seen_.
    ASSERT_EQ(seen_.size(), std::size(expected));
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen_[i].phase, expected[i].phase);
        EXPECT_EQ(seen_[i].id, expected[i].id);
        EXPECT_FLOAT_EQ(seen_[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(seen_[i].y, expected[i].y);
    }
    EXPECT_EQ(view_->activeTouchCount(), 0u);
}

TEST_F(ViewLoopTest, MinimisedWindowStopsDrawingUntilRestored) {
    LoopApp app;
    FrameLoop loop(*view_);
    // Each turn now moves the loop's clock by exactly 1/60 s however long it really takes, so the
    // drawing times below can be known beforehand.
    loop.setFixedStep(true);
    std::vector<double> drawnAt;
    loop.setFrameHook([&](unsigned) { drawnAt.push_back(loop.loopMs()); });
    bool minimised = false, restored = false;
    loop.setTurnHook([&](double ms) {
        // The limits lie between two turns, so rounding cannot move an event to a neighbouring
        // turn: the first turn past 90 ms is at 100, past 290 at 300 and past 490 at 500. An event
        // pushed here takes effect before the same turn draws, and the flag keeps it from being
        // pushed again.
        if (ms >= 90 && !minimised) {
            minimised = true;
            SDL_Event e = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
            SDL_PushEvent(&e);
        }
        // Relies on the turn hook still being called in the background; otherwise nothing would
        // restore the window and the loop would not end.
        if (ms >= 290 && !restored) {
            restored = true;
            SDL_Event e = windowEvent(SDL_WINDOWEVENT_RESTORED);
            SDL_PushEvent(&e);
        }
        if (ms >= 490) loop.quit();
    });
    loop.run();

    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_FALSE(loop.inBackground());
    ASSERT_FALSE(drawnAt.empty());
    for (double ms : drawnAt) EXPECT_TRUE(ms < 100 || ms >= 300) << "drew at " << ms << " ms while minimised";
    // Each loop turn is one interval: frames at 0..83 ms and at 300..483 ms.
    EXPECT_EQ(drawnAt.size(), 6u + 12u);
    // One drawn frame means one buffer swap, one director frame and one update step, so all the
    // counts must agree.
    EXPECT_EQ(view_->swapCount(), static_cast<int>(drawnAt.size()));
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), drawnAt.size());
    ASSERT_EQ(steps_.size(), drawnAt.size());
    // The gap between the frames at 83 and 300 ms must not reach the scene as one long step.
    for (float dt : steps_) EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
}

TEST_F(ViewLoopTest, FrameLimitAndWallClockPacing) {
    FrameLoop loop(*view_);
    loop.setFrameLimit(3);
    loop.run();
    EXPECT_EQ(loop.framesDrawn(), 3u);
    EXPECT_EQ(view_->swapCount(), 3);
    ASSERT_EQ(steps_.size(), 3u);
    // Without setFixedStep the steps come from the real clock, so their length is unknown and only
    // their sign can be checked.
    for (float dt : steps_) EXPECT_GT(dt, 0.0f);
}

TEST_F(ViewLoopTest, ClosingTheWindowEndsTheLoop) {
    FrameLoop loop(*view_);
    loop.setFixedStep(true);
    loop.setTurnHook([&](double ms) {
        // First true on the turn at 50 ms, which closes the window before it draws; that leaves
        // the three earlier frames.
        if (ms > 40) {
            SDL_Event e = windowEvent(SDL_WINDOWEVENT_CLOSE);
            SDL_PushEvent(&e);
        }
    });
    // Ends the loop if the close event is ignored, so that the test fails instead of hanging.
    loop.setFrameLimit(1000);
    loop.run();
    EXPECT_TRUE(view_->isEnded());
    EXPECT_EQ(loop.framesDrawn(), 3u);  // turns at 0, 16.7 and 33.3 ms
}

TEST_F(ViewLoopTest, TheDirectorsFrameReachesTheWindow) {
    zolktest::TempFolder folder;
    std::vector<unsigned char> red(8 * 8 * 4, 0);
    // Sets the red and alpha bytes of each RGBA pixel and leaves green and blue at 0, for an
    // opaque red square.
    for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    ASSERT_TRUE(engine::writePng(folder.file("red.png"), red, 8, 8));
    engine::Sprite* sprite = engine::Sprite::create(folder.file("red.png"));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(50, 40);
    // The 8 x 8 picture becomes 16 x 16 around (50, 40), so it covers x from 42 to 58 and y from
    // 32 to 48. Hence (43, 33) is red and (41, 31) is not.
    sprite->setScale(2.0f);
    scene_->addChild(sprite);

    FrameLoop loop(*view_);
    loop.setFixedStep(true);
    loop.setFrameLimit(2);
    std::vector<unsigned char> firstFrame;
    loop.setFrameHook([&](unsigned frame) {
        int w = 0, h = 0;
        if (frame == 1) firstFrame = renderer().readPixels(w, h);
    });
    loop.run();
    // Also catches a hook that never saw frame 1, which would leave the buffer empty.
    ASSERT_EQ(firstFrame.size(), std::size_t(kWidth) * kHeight * 4);
    pixels_ = firstFrame;
    EXPECT_TRUE(isColour(at(50, 40), 255, 0, 0));
    EXPECT_TRUE(isColour(at(43, 33), 255, 0, 0));  // inside the 16 x 16 square's corner
    EXPECT_TRUE(isColour(at(41, 31), 0, 0, 0));
    EXPECT_TRUE(isColour(at(5, 75), 0, 0, 0));
    // The cache is shared by the whole process, so the texture is dropped here, before TearDown
    // runs.
    engine::TextureCache::shared().removeAllTextures();
}

}  // namespace

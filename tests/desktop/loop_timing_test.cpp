// Timers and actions started by a touch, in the desktop loop's own order: each turn reads SDL's events
// (the touch handler runs then), then runs the frame. A 0.05 s one-shot started by a lift fires 3
// frames after the frame that read the lift, and a 0.5 s move ends 30 frames after it, never sooner.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/desktop/FrameLoop.h"
#include "platform/engine/scene/ActionInstant.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/EventListener.h"
#include "platform/engine/scene/Scene.h"
#include "tests/desktop/gl_fixture.h"

using engine::Director;
using engine::FrameLoop;

namespace {

class LoopTimingTest : public zolktest::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Director* director = Director::getInstance();
        director->setOpenGLView(view_);
        director->setRenderer(&renderer());
        scene_ = engine::Scene::create();
        mover_ = engine::Node::create();
        scene_->addChild(mover_);
        director->runWithScene(scene_);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        GlWindowTest::TearDown();
    }
    static SDL_Event mouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    engine::Scene* scene_ = nullptr;
    engine::Node* mover_ = nullptr;
};

TEST_F(LoopTimingTest, ALiftsTimerAndMoveCountFromTheFrameThatReadIt) {
    FrameLoop loop(*view_);
    loop.setFixedStep(true);
    unsigned liftReadIn = 0, firedIn = 0, arrivedIn = 0;
    std::vector<float> xs;  // the mover's x after each frame
    // Frames drawn so far, plus the one this turn runs: the frame a handler's work belongs to.
    const auto thisFrame = [&loop] { return loop.framesDrawn() + 1; };

    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesEnded = [&](const std::vector<engine::Touch*>&, engine::Event*) {
        liftReadIn = thisFrame();
        scene_->scheduleOnce([&](float) { firedIn = thisFrame(); }, 0.05f, "lift");
        mover_->runAction(
            engine::Sequence::create({engine::MoveBy::create(0.5f, engine::Vec2(300, 0)),
                                      engine::CallFunc::create([&] { arrivedIn = thisFrame(); })}));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);

    bool down = false, up = false;
    loop.setTurnHook([&](double ms) {
        if (ms >= 40 && !down) {
            down = true;
            SDL_Event e = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
            SDL_PushEvent(&e);
        }
        if (ms >= 90 && !up) {
            up = true;
            SDL_Event e = mouseButton(SDL_MOUSEBUTTONUP, 10, 10);
            SDL_PushEvent(&e);
        }
    });
    loop.setFrameHook([&](unsigned) { xs.push_back(mover_->x()); });
    loop.setFrameLimit(50);
    loop.run();

    // The turn at 100 ms (frame 7) reads the lift pushed at 90 ms.
    ASSERT_EQ(liftReadIn, 7u);
    EXPECT_EQ(firedIn, liftReadIn + 3) << "0.05 s after the frame that read the lift";
    EXPECT_EQ(arrivedIn, liftReadIn + 30) << "0.5 s after the frame that read the lift";
    ASSERT_EQ(xs.size(), 50u);
    EXPECT_FLOAT_EQ(xs[liftReadIn - 1], 0.0f) << "the frame that read it adds nothing";
    EXPECT_NEAR(xs[liftReadIn], 10.0f, 0.01f) << "1/60 s of the move a frame later";
    EXPECT_LT(xs[liftReadIn + 28], 300.0f);
    EXPECT_FLOAT_EQ(xs[liftReadIn + 29], 300.0f);
}

}  // namespace

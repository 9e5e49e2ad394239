/*
 * Drives the director from SDL on the desktop. Each turn of run() fixes the loop time, calls the
 * turn hook, drains the events, then draws one frame if the director is animating. Wall time then
 * sleeps until the next frame is due, while a fixed step adds one interval and goes straight on.
 */
#include "platform/engine/desktop/FrameLoop.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/app/StartGlue.h"
#include "platform/engine/desktop/SdlGLView.h"
#include "platform/engine/scene/Director.h"

namespace engine {

// The hook run() leaves in the view captures this loop, so it is taken out here; the view must
// outlive the loop.
FrameLoop::~FrameLoop() { view_.setBeforeSwap({}); }

void FrameLoop::readEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT) {
            const Uint8 what = event.window.event;
            if (what == SDL_WINDOWEVENT_MINIMIZED && !background_) {
                background_ = true;
                enterBackground();
            } else if ((what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_MAXIMIZED) &&
                       background_) {
                background_ = false;
                enterForeground();
            }
        }
        view_.handleEvent(event);
    }
}

void FrameLoop::run() {
    Director* director = Director::getInstance();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto wallMs = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / frequency;
    };
    double lastFrameMs = 0.0;
    double nextFrameMs = 0.0;
    quit_ = false;
    view_.setBeforeSwap([this] {
        // The swap happens inside mainLoop(), before frames_ goes up, hence the + 1.
        if (frameHook_) frameHook_(frames_ + 1);
    });

    while (!quit_ && !view_.isEnded()) {
        const double intervalMs = std::max(director->getAnimationInterval(), 0.001) * 1000.0;
        if (!fixedStep_) loopMs_ = wallMs();
        if (turnHook_) turnHook_(loopMs_);
        readEvents();
        if (quit_ || view_.isEnded()) break;

        if (director->isAnimating()) {
            // Wall time: the step is the time since the last frame, cut short after a stall.
            const double dtMs =
                fixedStep_ ? intervalMs : std::min(frames_ == 0 ? intervalMs : loopMs_ - lastFrameMs, 250.0);
            lastFrameMs = loopMs_;
            director->mainLoop(static_cast<float>(dtMs / 1000.0));
            ++frames_;
            if (frameLimit_ != 0 && frames_ >= frameLimit_) break;
        }

        if (fixedStep_) {
            loopMs_ += intervalMs;
            continue;
        }
        // Sleep until the next frame is due; a stopped loop just waits for events.
        nextFrameMs = std::max(nextFrameMs + intervalMs, wallMs());
        const double waitMs = nextFrameMs - wallMs();
        if (!director->isAnimating())
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max(waitMs, 1.0)));
        else if (waitMs >= 1.0)
            SDL_Delay(static_cast<Uint32>(waitMs));
    }
}

}  // namespace engine

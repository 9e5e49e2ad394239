/*
 * Replays timed events through SDL's event queue, except a quit, which stops the frame loop
 * directly. play() walks the list from next_ while the front event is due, and push() tells it
 * whether to go on, wait or give up. Only the front event's time is tested, so one listed behind a
 * later time waits for it.
 */
#include "desktop/ScriptPlayer.h"

#include <SDL.h>

#include "platform/engine/desktop/FrameLoop.h"
#include "platform/engine/desktop/SdlGLView.h"

namespace zolk {

void ScriptPlayer::play(double nowMs) {
    int handedOn = 0;
    while (failure_.empty() && next_ < events_.size() && events_[next_].ms <= nowMs) {
        const int pushed = push(events_[next_]);
        // A full queue is emptied by the loop before the next turn; one that takes nothing after that
        // never will.
        if (pushed == 0 && handedOn > 0) return;
        if (pushed <= 0) {
            failure_ =
                "the script's event at " + std::to_string(events_[next_].ms) +
                " ms could not be handed on: " + (pushed == 0 ? SDL_GetError() : "SDL filtered it out");
            loop_.quit();
            return;
        }
        ++handedOn;
        // Reached only for an event that was handed on; one met by a full queue stays at the front
        // and is tried again on the next call.
        ++next_;
    }
}

int ScriptPlayer::push(const ScriptEvent& e) {
    const Uint32 window = SDL_GetWindowID(view_.window());
    const float width = view_.getFrameSize().width, height = view_.getFrameSize().height;
    // Script points count up from the bottom and SDL's down from the top: in a window 640 high, y
    // 600 becomes 40.
    const float yFromTop = height - e.y;
    SDL_Event event{};
    switch (e.kind) {
        case ScriptEvent::Kind::Quit:
            loop_.quit();
            // Counts as handed on, so play() steps past it and still pushes later events that are
            // already due.
            return 1;
        case ScriptEvent::Kind::Background:
        case ScriptEvent::Kind::Foreground:
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = window;
            event.window.event = e.kind == ScriptEvent::Kind::Background ? SDL_WINDOWEVENT_MINIMIZED
                                                                         : SDL_WINDOWEVENT_RESTORED;
            break;
        default:
            // Finger 0 plays the mouse's left button, other numbers a touch.
            if (e.finger == 0) {
                if (e.kind == ScriptEvent::Kind::Move) {
                    event.type = SDL_MOUSEMOTION;
                    event.motion.windowID = window;
                    event.motion.state = SDL_BUTTON_LMASK;
                    event.motion.x = static_cast<Sint32>(e.x);
                    event.motion.y = static_cast<Sint32>(yFromTop);
                } else {
                    event.type = e.kind == ScriptEvent::Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                    event.button.windowID = window;
                    event.button.button = SDL_BUTTON_LEFT;
                    event.button.state = e.kind == ScriptEvent::Kind::Down ? SDL_PRESSED : SDL_RELEASED;
                    event.button.clicks = 1;
                    event.button.x = static_cast<Sint32>(e.x);
                    event.button.y = static_cast<Sint32>(yFromTop);
                }
            } else {
                event.type = e.kind == ScriptEvent::Kind::Down   ? SDL_FINGERDOWN
                             : e.kind == ScriptEvent::Kind::Move ? SDL_FINGERMOTION
                                                                 : SDL_FINGERUP;
                event.tfinger.touchId = 1;
                event.tfinger.fingerId = e.finger;
                // SDL finger positions are fractions of the window, unlike the mouse's points: x
                // 90 in a width of 360 becomes 0.25.
                event.tfinger.x = e.x / width;
                event.tfinger.y = yFromTop / height;
                event.tfinger.pressure = 1.0f;
                event.tfinger.windowID = window;
            }
            break;
    }
    const int result = SDL_PushEvent(&event);
    // SDL_PushEvent gives 1 for queued, 0 for filtered out and a negative number on failure, so
    // the last two are mapped crosswise: filtered becomes -1, failure 0.
    return result > 0 ? 1 : result == 0 ? -1 : 0;
}

}  // namespace zolk

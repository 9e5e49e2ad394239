#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "desktop/TouchScript.h"

namespace engine {
class FrameLoop;
class SdlGLView;
}  // namespace engine

namespace zolk {

/// Turns script events into the SDL events a real mouse, finger or window manager would send, so they
/// take the same road as the player's. None is dropped: when SDL's queue is full the rest wait, in
/// order, for the next turn of the loop.
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptEvent> events, engine::SdlGLView& view, engine::FrameLoop& loop)
        : events_(std::move(events)), view_(view), loop_(loop) {}

    /// Hands on the events due by `nowMs`. When SDL refuses one outright, stops the loop and keeps
    /// the reason in failure().
    void play(double nowMs);
    /// Empty unless an event could not be handed on.
    const std::string& failure() const { return failure_; }

private:
    // 1: handed on; 0: the queue is full, try again later; -1: refused.
    int push(const ScriptEvent& e);

    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    engine::SdlGLView& view_;
    engine::FrameLoop& loop_;
    std::string failure_;
};

}  // namespace zolk

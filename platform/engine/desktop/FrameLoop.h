#pragma once

#include <functional>

namespace engine {

class SdlGLView;

/// The desktop frame loop: reads SDL's events and runs one director frame (which draws and swaps) every
/// frame interval.
/// While the director's animation is stopped nothing is drawn or swapped. Minimising the window sends
/// the application to the background and restoring it brings it back; closing the window ends the loop.
/// Main thread.
class FrameLoop {
public:
    explicit FrameLoop(SdlGLView& view) : view_(view) {}
    ~FrameLoop();

    /// Fixed step: each loop turn is one frame interval of loop time and frames follow each other at
    /// once, so a run is the same however fast the machine is (tests, scripted runs). Off: wall time.
    void setFixedStep(bool on) { fixedStep_ = on; }
    /// Ends the loop after that many drawn frames (0: no limit).
    void setFrameLimit(unsigned frames) { frameLimit_ = frames; }
    /// Called at the start of every turn with the loop time in milliseconds (0 at the first turn),
    /// before the turn's events are read: the place to push scripted events.
    void setTurnHook(std::function<void(double loopMs)> hook) { turnHook_ = std::move(hook); }
    /// Called after each drawn frame, before the swap, with the frame's number (1 for the first).
    void setFrameHook(std::function<void(unsigned frame)> hook) { frameHook_ = std::move(hook); }
    /// Ends the loop at the end of the current turn.
    void quit() { quit_ = true; }

    /// Runs until the view ends, the window closes, quit() or the frame limit.
    void run();

    unsigned framesDrawn() const { return frames_; }
    double loopMs() const { return loopMs_; }
    bool inBackground() const { return background_; }

private:
    void readEvents();

    SdlGLView& view_;
    bool fixedStep_ = false;
    unsigned frameLimit_ = 0;
    std::function<void(double)> turnHook_;
    std::function<void(unsigned)> frameHook_;
    bool quit_ = false;
    bool background_ = false;
    unsigned frames_ = 0;
    double loopMs_ = 0.0;
};

}  // namespace engine

#pragma once

#include <atomic>
#include <memory>

#include "platform/engine/base/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class View;

/// Runs the frame loop and the scenes. One frame (mainLoop): per-frame updates and timers, actions
/// (both skipped while paused), a pending scene change, drawing of the running scene, then the
/// autorelease pool. While the animation is stopped, mainLoop does nothing at all. A timer or an action
/// made during a frame, or between two frames, starts counting with the frame after it, so a 0.05 s
/// timer never fires sooner than 0.05 s of frame time after it was made. Main thread, except
/// stop/startAnimation and pause/resume, which any thread may call.
class Director {
public:
    static Director* getInstance();

    /// Window size in points: the view's frame size (0 x 0 without a view).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    /// The view frames are drawn into (the app's GLView); null before one is set.
    View* getOpenGLView() const { return view_; }
    /// Retains the view; touches of a GL view go to the running scene.
    void setOpenGLView(View* view);

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    /// Seconds between frames; also the time step of the headless frame (mainLoop()).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }

    /// Runs the first scene at once (entered before this returns). Refused when a scene already runs.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next change point of a frame (after actions, before drawing).
    /// A transition scene enters its new scene when it starts and leaves the old one when it ends.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    /// True while a transition runs; no touch is dispatched then.
    bool isInTransition() const;

    /// Stops the frame loop: mainLoop does nothing until startAnimation.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// Frames still run and draw, but no update, timer or action advances.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    /// One frame whose time step is the animation interval.
    void mainLoop();
    /// One frame of `dt` seconds.
    void mainLoop(float dt);
    /// Frames drawn since start (or reset).
    unsigned getTotalFrames() const { return frames_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    /// The renderer frames draw through; null draws nothing. Not owned.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    /// Back to the state at start: scenes left and released, timers, actions and listeners dropped,
    /// view released, not paused, animating, interval 1/60 s. For tests and the host's shutdown.
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();
    void applyNextScene();

    View* view_ = nullptr;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    bool displayStats_ = false;
    double interval_ = 1.0 / 60.0;
    // Atomic: the game's ad callbacks may stop and pause from a Java thread.
    std::atomic<bool> animating_{true};
    std::atomic<bool> paused_{false};
    unsigned frames_ = 0;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
};

}  // namespace engine

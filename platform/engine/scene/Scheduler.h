#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

/// Per-frame updates and timers of nodes. A target's entries run only while the target is running;
/// the director does not call update() while paused. Entries added during a tick run from the next
/// tick on. A timer's wait counts from the first frame after the one it was made in: one made between
/// two frames (a touch handler) belongs to the frame that follows, which adds nothing to it. Main thread.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// One tick of `dt` seconds: per-frame updates in order of scheduling, then timers.
    void update(float dt);

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isScheduledUpdate(const Node* target) const;
    /// Calls `callback(elapsed)` after `delay` s, then every `interval` s, `repeat` more times
    /// (REPEAT_FOREVER: without end). The same target and key replaces the earlier timer, its wait
    /// starting again from zero. A null target's timer always runs.
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;
    void schedule(const std::function<void(float)>& callback, Node* target, float interval, unsigned repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, Node* target, float delay,
                      const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    /// Drops the update and every timer of `target`.
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();

    /// Closes the director's frame: timers made from now on wait for the frame after the next one.
    void endFrame() { ++frame_; }

    /// Multiplies every dt (1 by default).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    struct UpdateEntry;
    struct TimerEntry;
    std::vector<std::shared_ptr<UpdateEntry>> updates_;
    std::vector<std::shared_ptr<TimerEntry>> timers_;
    float timeScale_ = 1.0f;
    std::uint64_t frame_ = 0;  // the frame running, or the next one between frames
};

}  // namespace engine

#include "platform/engine/scene/Scheduler.h"

#include <algorithm>

#include "platform/engine/scene/Node.h"

namespace engine {

struct Scheduler::UpdateEntry {
    Node* target = nullptr;
    bool dead = false;
};

struct Scheduler::TimerEntry {
    std::function<void(float)> callback;
    Node* target = nullptr;
    std::string key;
    float interval = 0.0f;
    float delay = 0.0f;
    unsigned repeat = 0;  // further calls after the first
    double elapsed = 0.0;
    bool waitingDelay = false;
    bool dead = false;
    std::uint64_t madeInFrame = 0;
};

namespace {
// Same slack as the actions': a 0.05 s timer at 60 Hz fires on frame 3.
constexpr double kEndSlack = 1e-6;
bool targetRuns(const Node* target) { return target == nullptr || target->isRunning(); }
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target) {
    if (target == nullptr || isScheduledUpdate(target)) return;
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = target;
    updates_.push_back(entry);
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& entry : updates_)
        if (entry->target == target) entry->dead = true;
    std::erase_if(updates_, [](const auto& e) { return e->dead; });
}

bool Scheduler::isScheduledUpdate(const Node* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [target](const auto& e) { return !e->dead && e->target == target; });
}

void Scheduler::schedule(const std::function<void(float)>& callback, Node* target, float interval,
                         unsigned repeat, float delay, const std::string& key) {
    if (!callback) return;
    unschedule(key, target);
    auto entry = std::make_shared<TimerEntry>();
    entry->callback = callback;
    entry->target = target;
    entry->key = key;
    entry->interval = std::max(0.0f, interval);
    entry->delay = std::max(0.0f, delay);
    entry->repeat = repeat;
    entry->waitingDelay = delay > 0.0f;
    entry->madeInFrame = frame_;
    timers_.push_back(entry);
}

void Scheduler::scheduleOnce(const std::function<void(float)>& callback, Node* target, float delay,
                             const std::string& key) {
    // A one-shot timer is a timer of interval `delay` that repeats no further.
    schedule(callback, target, delay, 0, 0.0f, key);
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (auto& entry : timers_)
        if (entry->target == target && entry->key == key) entry->dead = true;
    std::erase_if(timers_, [](const auto& e) { return e->dead; });
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& e) { return !e->dead && e->target == target && e->key == key; });
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    if (target == nullptr) return;
    for (auto& entry : updates_)
        if (entry->target == target) entry->dead = true;
    for (auto& entry : timers_)
        if (entry->target == target) entry->dead = true;
    std::erase_if(updates_, [](const auto& e) { return e->dead; });
    std::erase_if(timers_, [](const auto& e) { return e->dead; });
}

void Scheduler::unscheduleAll() {
    for (auto& entry : updates_) entry->dead = true;
    for (auto& entry : timers_) entry->dead = true;
    updates_.clear();
    timers_.clear();
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    // Snapshots: callbacks may schedule, unschedule or free nodes. Entries added now wait for the next
    // tick; a dead entry is skipped; a target is retained while it is called.
    const auto updates = updates_;
    for (const auto& entry : updates) {
        if (entry->dead || !targetRuns(entry->target)) continue;
        Node* target = entry->target;
        target->retain();
        target->update(dt);
        target->release();
    }

    const auto timers = timers_;
    for (const auto& entry : timers) {
        if (entry->dead || !targetRuns(entry->target)) continue;
        // The frame it was made in (or just before, between frames) is not part of a wait. A timer
        // with nothing to wait for runs every frame and, like an update, gets each frame's step.
        const bool waits = (entry->waitingDelay ? entry->delay : entry->interval) > 0.0f;
        if (entry->madeInFrame != frame_ || !waits) entry->elapsed += dt;
        if (entry->waitingDelay) {
            if (entry->elapsed + kEndSlack < entry->delay) continue;
            entry->waitingDelay = false;
        } else if (entry->elapsed + kEndSlack < entry->interval) {
            continue;
        }
        const float elapsed = float(entry->elapsed);
        entry->elapsed = 0.0;
        const bool last = entry->repeat == 0;
        if (!last && entry->repeat != REPEAT_FOREVER) --entry->repeat;
        // Drop a finished one-shot before its call, so the callback may schedule the same key again.
        if (last) {
            entry->dead = true;
            std::erase_if(timers_, [](const auto& e) { return e->dead; });
        }
        Node* target = entry->target;
        if (target != nullptr) target->retain();
        auto callback = entry->callback;
        callback(elapsed);
        if (target != nullptr) target->release();
    }
}

}  // namespace engine

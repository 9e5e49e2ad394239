/*
 * Runs a level through its states and measures play time across pauses. Finished stretches are
 * summed in accumulated_, and the current one is counted from startTime_ only while the state is
 * Running. start() opens a stretch, pause() folds it into the sum, and end() fixes the duration
 * before leaving the running state. Counters and best times live in storage under the level's id.
 */
#include "platform/packages/levels/Level.h"

#include <algorithm>
#include <limits>

#include "platform/engine/base/Log.h"
#include "platform/packages/levels/Clock.h"
#include "platform/packages/levels/Storage.h"

namespace levels {
namespace {

// A wall clock set back must not give a negative run, nor a very long one a wrapped-round number.
std::int32_t toDuration(std::int64_t ms) {
    // The upper bound is 2147483647 ms, a little under 25 days.
    if (ms < 0) return 0;
    if (ms > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(ms);
}

}  // namespace

Level* Level::create(const std::string& id) { return engine::autoreleased(new Level(id)); }

std::string Level::recordKey(const char* field) const { return storage::key("level", getId(), field); }

bool Level::start() {
    if (state_ == State::Running) {
        engine::log("levels: level %s is already running; start refused", getId().c_str());
        return false;
    }
    if (getGate() != nullptr && !getGate()->isOpen()) {
        engine::log("levels: level %s has a closed gate; start refused", getId().c_str());
        return false;
    }
    // Resuming a paused run keeps its accumulated time and does not count as another start.
    if (state_ != State::Paused) {
        accumulated_ = 0;
        storage::setInt(recordKey("starts"), getTimesStarted() + 1);
        storage::flush();
    }
    startTime_ = nowMillis();
    state_ = State::Running;
    return true;
}

void Level::pause() {
    if (state_ != State::Running) return;
    // Must be read before the state changes, since the current stretch counts only while Running.
    // With 3000 ms accumulated and 2000 ms since the start, 5000 is kept.
    accumulated_ = getPlayDuration();
    startTime_ = 0;
    state_ = State::Paused;
}

// The largest value is always cut to the run's own duration, so this records the time at the
// moment of the call.
bool Level::end(bool completed) { return end(completed, std::numeric_limits<std::int32_t>::max()); }

bool Level::end(bool completed, std::int32_t readDuration) {
    if (state_ != State::Running && state_ != State::Paused) {
        engine::log("levels: level %s is not running; end ignored", getId().c_str());
        return false;
    }
    // Taken while the state still says Running, or the last stretch would be lost. A reading of
    // 4000 on a run now at 4100 stays 4000; one of 5000 becomes 4100.
    const std::int32_t duration = std::clamp(readDuration, 0, getPlayDuration());
    state_ = State::Ended;
    if (completed) {
        storage::Batch batch;
        if (getSlowestDuration() < duration) storage::setInt(recordKey("slowest"), duration);
        const std::int32_t fastest = getFastestDuration();
        // Zero means no fastest time yet. A first run of 4000 sets both slowest and fastest; a
        // later one of 2500 changes only the fastest.
        if (fastest == 0 || duration < fastest) storage::setInt(recordKey("fastest"), duration);
        for (Score* score : getScores()) score->commit();
        storage::setInt(recordKey("plays"), getTimesPlayed() + 1);
        storage::setInt(recordKey("completions"), getTimesCompleted() + 1);
        state_ = State::Completed;
        storage::flush();
    }
    startTime_ = 0;
    accumulated_ = 0;
    return true;
}

std::int32_t Level::getPlayDuration() const {
    std::int64_t total = accumulated_;
    if (state_ == State::Running) {
        std::int64_t elapsed = nowMillis() - startTime_;
        total += elapsed > 0 ? elapsed : 0;
    }
    return toDuration(total);
}

std::int32_t Level::getSlowestDuration() const { return toDuration(storage::getInt(recordKey("slowest"))); }
std::int32_t Level::getFastestDuration() const { return toDuration(storage::getInt(recordKey("fastest"))); }
int Level::getTimesStarted() const { return static_cast<int>(storage::getInt(recordKey("starts"))); }
int Level::getTimesPlayed() const { return static_cast<int>(storage::getInt(recordKey("plays"))); }
int Level::getTimesCompleted() const { return static_cast<int>(storage::getInt(recordKey("completions"))); }

}  // namespace levels

#pragma once

#include <cstdint>
#include <string>

#include "platform/packages/levels/World.h"

namespace levels {

/// A level: a world with a run clock. Durations are milliseconds of the package's clock, as 32-bit
/// signed numbers. Counters, the slowest and the fastest completed durations are stored.
class Level : public World {
public:
    enum class State { Idle, Running, Paused, Ended, Completed };

    /// New level, autoreleased.
    static Level* create(const std::string& id);

    /// Starts a run (or resumes a paused one). Refused, with a log line, while running or while the
    /// level's gate is closed.
    bool start();
    /// Stops the clock of a running level until the next start.
    void pause();
    /// Ends the running or paused run; a completed run records its duration, commits the level's scores
    /// and counts a play and a completion. Ignored, with a log line, otherwise.
    bool end(bool completed);
    /// The same, with the duration the caller has just read (getPlayDuration()) and shows, so what is
    /// recorded is what was shown; a reading beyond the run's duration now is cut to it.
    bool end(bool completed, std::int32_t readDuration);

    State getState() const { return state_; }
    /// Accumulated duration, plus the time since the start while running.
    std::int32_t getPlayDuration() const;
    /// Longest and shortest completed runs; 0 before the first.
    std::int32_t getSlowestDuration() const;
    std::int32_t getFastestDuration() const;
    int getTimesStarted() const;
    int getTimesPlayed() const;
    int getTimesCompleted() const;

private:
    explicit Level(std::string id) : World(std::move(id)) {}
    std::string recordKey(const char* field) const;

    State state_ = State::Idle;
    std::int64_t startTime_ = 0;
    std::int64_t accumulated_ = 0;
};

}  // namespace levels

#include "platform/packages/levels/Clock.h"

#include <sys/time.h>
#include <time.h>

#include <utility>

namespace levels {
namespace {

std::function<std::int64_t()>& clockSlot() {
    static std::function<std::int64_t()> clock;
    return clock;
}

}  // namespace

std::int64_t wallClockMillis() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

std::int64_t bootClockMillis() {
    timespec now{};
    // A wall clock set forward or back would lengthen or cut a run; this one only moves on.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::int64_t nowMillis() {
    const auto& clock = clockSlot();
    return clock ? clock() : bootClockMillis();
}

void setClock(std::function<std::int64_t()> clock) { clockSlot() = std::move(clock); }

}  // namespace levels

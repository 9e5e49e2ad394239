#pragma once

#include <cstdint>
#include <functional>

namespace levels {

/// Milliseconds of the wall clock: seconds * 1000 + microseconds / 1000.
std::int64_t wallClockMillis();
/// Milliseconds of the boot-time clock: steady, never set by anyone, and counting while the device
/// sleeps, so a run left in the background still counts.
std::int64_t bootClockMillis();

/// The clock the run durations are measured with; the boot-time clock unless replaced.
std::int64_t nowMillis();
/// Replaces the clock (tests); an empty function puts the boot-time clock back.
void setClock(std::function<std::int64_t()> clock);

}  // namespace levels

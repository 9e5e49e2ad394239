#pragma once

#include <cstdint>
#include <functional>

namespace levels {

/// Milliseconds of the wall clock: seconds * 1000 + microseconds / 1000.
std::int64_t wallClockMillis();

/// The clock the run durations are measured with; the wall clock unless replaced.
std::int64_t nowMillis();
/// Replaces the clock (tests); an empty function puts the wall clock back.
void setClock(std::function<std::int64_t()> clock);

}  // namespace levels

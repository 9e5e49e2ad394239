#pragma once

#include <cstdint>
#include <string>

/// A run time in milliseconds as "mm:ss:hh" (minutes mod 60, seconds, hundredths truncated).
/// A negative time reads as "00:00:00".
std::string formatTime(std::int32_t ms);

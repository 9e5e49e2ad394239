#include "Classes/TimeFormat.h"

#include <cstdio>

std::string formatTime(std::int32_t ms) {
    // The clock never runs backwards; a negative time would print minus signs into a fixed-width label.
    const std::int32_t t = ms < 0 ? 0 : ms;
    const int minutes = (t / 60000) % 60;
    const int seconds = (t / 1000) % 60;
    const int hundredths = (t % 1000) / 10;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", minutes, seconds, hundredths);
    return text;
}

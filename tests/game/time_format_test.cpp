// formatTime: the run time as the play scene's labels show it.
#include <gtest/gtest.h>

#include <ostream>

#include "Classes/TimeFormat.h"

namespace {

struct TimeCase {
    std::int32_t ms;
    const char* text;
};

// Names the case by its value (ctest lists cases by their printed parameter).
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.ms; }

class FormatTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatTime, MinutesSecondsHundredths) { EXPECT_EQ(formatTime(GetParam().ms), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, FormatTime,
                         ::testing::Values(TimeCase{0, "00:00:00"}, TimeCase{9, "00:00:00"},
                                           TimeCase{50, "00:00:05"}, TimeCase{1050, "00:01:05"},
                                           TimeCase{1099, "00:01:09"}, TimeCase{1100, "00:01:10"},
                                           TimeCase{59999, "00:59:99"}, TimeCase{60000, "01:00:00"},
                                           TimeCase{61234, "01:01:23"}, TimeCase{3599999, "59:59:99"},
                                           // No hours field: the minutes wrap.
                                           TimeCase{3600000, "00:00:00"}, TimeCase{3661010, "01:01:01"},
                                           TimeCase{INT32_MAX, "31:23:64"}));

TEST(FormatTimeNegative, ReadsAsZero) {
    for (std::int32_t ms : {-1, -999, -61234, INT32_MIN}) EXPECT_EQ(formatTime(ms), "00:00:00") << ms;
}

}  // namespace

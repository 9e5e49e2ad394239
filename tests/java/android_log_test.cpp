// The Android log the start hook writes to: one engine log line per call, "<P>/<tag>: <text>".
#include <gtest/gtest.h>

#include "platform/android/log.h"
#include "platform/engine/base/Log.h"

// Checks the Android log functions against the engine's captured log lines. A call turns its
// priority into a letter, formats the text and returns the text's length. The capture is shared,
// so each test clears it first.
TEST(AndroidLogTest, EachPriorityWritesItsLetterTagAndText) {
    struct Case {
        int prio;
        const char* line;
    };
    const Case cases[] = {
        {ANDROID_LOG_VERBOSE, "V/zolk: v 1"}, {ANDROID_LOG_DEBUG, "D/zolk: v 1"},
        {ANDROID_LOG_INFO, "I/zolk: v 1"},    {ANDROID_LOG_WARN, "W/zolk: v 1"},
        {ANDROID_LOG_ERROR, "E/zolk: v 1"},   {ANDROID_LOG_FATAL, "F/zolk: v 1"},
        {ANDROID_LOG_DEFAULT, "?/zolk: v 1"}, {42, "?/zolk: v 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::LogCapture::clear();
        // The result counts only the formatted text, "v 1", and not the letter or tag. Priorities
        // without a letter still write a line, marked "?".
        EXPECT_EQ(__android_log_print(c.prio, "zolk", "v %d", 1), 3);
        EXPECT_EQ(engine::LogCapture::lines(), std::vector<std::string>{c.line});
    }
}

TEST(AndroidLogTest, SilentWritesNothingAndNullsDoNotCrash) {
    engine::LogCapture::clear();
    EXPECT_EQ(__android_log_print(ANDROID_LOG_SILENT, "zolk", "hidden"), 0);
    // Null tag and text count as empty: a line is still written, and the length is 0.
    EXPECT_EQ(__android_log_write(ANDROID_LOG_INFO, nullptr, nullptr), 0);
    EXPECT_EQ(__android_log_print(ANDROID_LOG_INFO, "t", nullptr), 0);
    EXPECT_EQ(engine::LogCapture::lines(), (std::vector<std::string>{"I/: ", "I/t: "}));
}

TEST(AndroidLogTest, LongTextsAreKeptWhole) {
    engine::LogCapture::clear();
    engine::LogCapture::setEcho(false);
    std::string text(5000, 'x');
    // 5000 characters plus "!" make 5001, so nothing was cut off while formatting.
    EXPECT_EQ(__android_log_print(ANDROID_LOG_DEBUG, "game", "%s!", text.c_str()), 5001);
    engine::LogCapture::setEcho(true);
    EXPECT_EQ(engine::LogCapture::lines(), std::vector<std::string>{"D/game: " + text + "!"});
}

// Texts cross into Java intact: standard UTF-8 is turned into JNI's modified UTF-8 and back.
#include <gtest/gtest.h>

#include "Classes/JniCalls.h"
#include "Classes/NativeUtils.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/engine/jni/ModifiedUtf8.h"
#include "tests/java/java_fixture.h"

namespace {

// `back` differs from `utf8` only where the input is malformed, since replaced bytes cannot be
// recovered.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string modified;
    std::string back;  // standard UTF-8 after the round trip
};

// U+1F600 (F0 9F 98 80) less 0x10000 is 0xF600, which splits into the surrogates D83D and DE00,
// written as ED A0 BD and ED B8 80. Each byte that fits no valid sequence becomes its own U+FFFD
// (EF BF BD), so the truncated E2 82 gives two. The NUL case needs an explicit length, or the
// string would end at the NUL, and its literal is split because "\x80b" would read as one longer
// escape.
const Utf8Case kCases[] = {
    {"ascii", "Try to beat my score", "Try to beat my score", "Try to beat my score"},
    {"empty", "", "", ""},
    {"two and three bytes", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC",
     "caf\xC3\xA9 \xE2\x82\xAC"},
    {"beyond U+FFFF becomes a surrogate pair", "a\xF0\x9F\x98\x80z", "a\xED\xA0\xBD\xED\xB8\x80z",
     "a\xF0\x9F\x98\x80z"},
    {"embedded NUL", std::string("a\0b", 3),
     "a\xC0\x80"
     "b",
     std::string("a\0b", 3)},
    {"invalid byte", "a\xFFz", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},
    {"truncated sequence", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
};

class ModifiedUtf8Test : public javatest::JavaTest {};

}  // namespace

TEST_F(ModifiedUtf8Test, ConvertsBothWays) {
    for (const Utf8Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::toModifiedUtf8(c.utf8), c.modified);
        // Starts from the table's text and not from the result above, so a fault in one direction
        // cannot hide one in the other.
        EXPECT_EQ(engine::fromModifiedUtf8(c.modified), c.back);
    }
    // A lone surrogate from Java comes back as U+FFFD.
    EXPECT_EQ(engine::fromModifiedUtf8("x\xED\xA0\xBDy"), "x\xEF\xBF\xBDy");
    // The second half of a pair is replaced as well when it stands alone.
    EXPECT_EQ(engine::fromModifiedUtf8("\xED\xB8\x80"), "\xEF\xBF\xBD");
}

TEST_F(ModifiedUtf8Test, JavaSeesTheSameCharacters) {
    JNIEnv* env = javatest::env();
    for (const Utf8Case& c : kCases) {
        SCOPED_TRACE(c.name);
        jstring s = engine::JniHelper::newStringUTF(env, c.utf8);
        ASSERT_NE(s, nullptr);
        // The NUL case must return all three bytes, so neither crossing may cut the text at the
        // NUL.
        EXPECT_EQ(engine::JniHelper::toStdString(env, s), c.back);
        env->DeleteLocalRef(s);
    }
    // UTF-16 length as Java counts it: the emoji is two units, the bad byte one.
    EXPECT_EQ(JniCalls::jniCommonIntCall("intCall", "com/zolk/probe/Probe", "\xF0\x9F\x98\x80"), 2);
    EXPECT_EQ(JniCalls::jniCommonIntCall("intCall", "com/zolk/probe/Probe", "\xFF"), 1);
}

TEST_F(ModifiedUtf8Test, ATweetWithAnEmojiArrivesWhole) {
    // The journal comes back from Java as standard UTF-8, so this covers the emoji's way in and
    // its way out.
    NativeUtils::sharingTweet("I survived 51.2 s \xF0\x9F\x94\xA5 on ZOLK!");
    EXPECT_EQ(javatest::journal(),
              std::vector<std::string>{
                  "NativeUtils.sharingTweet(String:\"I survived 51.2 s \xF0\x9F\x94\xA5 on ZOLK!\")"});
}

// NativeUtils and the JniCalls family: game services through "com/social/utils/NativeUtils".
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "Classes/JniCalls.h"
#include "Classes/NativeUtils.h"
#include "tests/java/java_fixture.h"

namespace {

// A Java test class with overloads of voidCall, intCall and boolCall, used to reach each JniCalls
// form directly.
const char* const kProbe = "com/zolk/probe/Probe";

class NativeUtilsTest : public javatest::JavaTest {};

// Empty `entries` mean that the operation must not reach Java.
struct CallCase {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> entries;
};

void expectJournal(const CallCase& c) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, as SetUp does it only once per test. The comparison is exact, so an
    // extra Java call fails as well.
    javatest::clearJournal();
    c.call();
    EXPECT_EQ(javatest::journal(), c.entries);
}

}  // namespace

TEST_F(NativeUtilsTest, EachOperationCallsItsJavaMethod) {
    // The entries fix the Java method name and the argument types, not just the values. signIn and
    // signOut go to gameServicesSignIn and gameServicesSignOut, and a score travels as long while
    // an increment stays int.
    const CallCase cases[] = {
        {"signIn", [] { NativeUtils::signIn(); }, {"NativeUtils.gameServicesSignIn()"}},
        {"signOut", [] { NativeUtils::signOut(); }, {"NativeUtils.gameServicesSignOut()"}},
        {"submitScore",
         [] { NativeUtils::submitScore("Hx7RmPt2Ld9WnZe5Tq", 51234); },
         {"NativeUtils.submitScore(String:\"Hx7RmPt2Ld9WnZe5Tq\", long:51234)"}},
        {"unlockAchievement",
         [] { NativeUtils::unlockAchievement("ach-50"); },
         {"NativeUtils.unlockAchievement(String:\"ach-50\")"}},
        {"incrementAchievement",
         [] { NativeUtils::incrementAchievement("ach-steps", -3); },
         {"NativeUtils.incrementAchievement(String:\"ach-steps\", int:-3)"}},
        {"showAchievements", [] { NativeUtils::showAchievements(); }, {"NativeUtils.showAchievements()"}},
        {"showLeaderboards", [] { NativeUtils::showLeaderboards(); }, {"NativeUtils.showLeaderboards()"}},
        {"showLeaderboard",
         [] { NativeUtils::showLeaderboard("board"); },
         {"NativeUtils.showLeaderboard(String:\"board\")"}},
        {"sharingTweet",
         [] { NativeUtils::sharingTweet("Try to beat my score on ZOLK! https://x"); },
         {"NativeUtils.sharingTweet(String:\"Try to beat my score on ZOLK! https://x\")"}},
        {"sharingTweet empty",
         [] { NativeUtils::sharingTweet(""); },
         {"NativeUtils.sharingTweet(String:\"\")"}},
        {"showAd", [] { NativeUtils::showAd(); }, {"NativeUtils.showAd()"}},
        {"hideAd", [] { NativeUtils::hideAd(); }, {"NativeUtils.hideAd()"}},
        {"initAd never reaches Java", [] { NativeUtils::initAd(); }, {}},
    };
    for (const CallCase& c : cases) expectJournal(c);
}

TEST_F(NativeUtilsTest, TheScoreReachesJavaAsALongWithItsSign) {
    // The limits show that widening to 64 bits keeps the sign: INT32_MIN must arrive as
    // -2147483648, where an unsigned widening would give 2147483648.
    const CallCase cases[] = {
        {"zero", [] { NativeUtils::submitScore("b", 0); }, {"NativeUtils.submitScore(String:\"b\", long:0)"}},
        {"negative",
         [] { NativeUtils::submitScore("b", -1234); },
         {"NativeUtils.submitScore(String:\"b\", long:-1234)"}},
        {"int32 min",
         [] { NativeUtils::submitScore("b", INT32_MIN); },
         {"NativeUtils.submitScore(String:\"b\", long:-2147483648)"}},
        {"int32 max",
         [] { NativeUtils::submitScore("b", INT32_MAX); },
         {"NativeUtils.submitScore(String:\"b\", long:2147483647)"}},
    };
    for (const CallCase& c : cases) expectJournal(c);
}

TEST_F(NativeUtilsTest, IsSignedInIsWhatJavaAnswers) {
    EXPECT_FALSE(NativeUtils::isSignedIn());
    // The signed-in state lives in Java and is not reset by JavaTest::SetUp, so the signOut below
    // also restores it for later tests.
    NativeUtils::signIn();
    EXPECT_TRUE(NativeUtils::isSignedIn());
    NativeUtils::signOut();
    EXPECT_FALSE(NativeUtils::isSignedIn());
    // The query itself is a journaled Java call, so the answer does not come from a value kept in
    // C++.
    EXPECT_EQ(javatest::journal().front(), "NativeUtils.isSignedIn()");
}

// The call still goes through with "", and the log line names the Java method that got no text.
TEST_F(NativeUtilsTest, ANullTextPassesAsAnEmptyStringWithALogLine) {
    NativeUtils::unlockAchievement(nullptr);
    EXPECT_EQ(javatest::journal(), std::vector<std::string>{"NativeUtils.unlockAchievement(String:\"\")"});
    EXPECT_EQ(javatest::logLinesWith("JniCalls: unlockAchievement got no text").size(), 1u);
}

TEST_F(NativeUtilsTest, ManyCallsLeaveNoLocalReferencesBehind) {
    // -Xcheck:jni warns beyond 32 live local references on this frameless thread.
    for (int i = 0; i < 100; ++i) NativeUtils::submitScore("b", i);
    // The leak check itself is in JavaTest::TearDown, which fails on the JVM's warning. Even one
    // reference left per call would pass 32 well before the hundredth call.
    EXPECT_EQ(javatest::journal().size(), 100u);
}

TEST_F(NativeUtilsTest, EveryCallFormPassesItsValuesAndReturnsJavasAnswer) {
    using namespace JniCalls;
    // The probe answers with the length of the text, and negates it when the flag is true, so 4
    // and -4 show that both arguments arrived.
    EXPECT_EQ(jniCommonIntCall("intCall", kProbe, "four"), 4);
    EXPECT_EQ(jniCommonIntCall("intCall", kProbe, "four", true), -4);
    jniCommonVoidCall("voidCall", kProbe, "t");
    jniCommonVoidCall("voidCall", kProbe, "t", false);
    // The C++ type of the last argument picks the Java signature: -5L goes as long, and -6 below
    // as int.
    jniCommonVoidCall("voidCall", kProbe, "t", -5L);
    jniCommonVoidCall("voidCall", kProbe, "t", -6);
    jniCommonVoidCall("voidCall", kProbe);
    // Java has no unsigned int, so the value is passed as int.
    jniCommonVoidCall("voidCall", kProbe, 7u);
    jniCommonVoidCall("voidCall", kProbe, 0.25f);
    // -2.5 and 0.25 are exact in binary, so comparing them for equality is sound.
    EXPECT_EQ(jniCommonFloatCall("floatCall", kProbe), -2.5f);
    EXPECT_FALSE(jniCommonBoolCall("boolCall", kProbe));
    // Changes the answer that boolCall gives without an argument. It leaves no journal entry, as
    // the list below shows.
    javatest::callStaticVoid(kProbe, "setAnswer", "(Z)V", jboolean(JNI_TRUE));
    EXPECT_TRUE(jniCommonBoolCall("boolCall", kProbe));
    EXPECT_TRUE(jniCommonBoolCall("boolCall", kProbe, 9u));
    // The set answer is still true here, so the false result comes from the argument.
    EXPECT_FALSE(jniCommonBoolCall("boolCall", kProbe, 0u));
    EXPECT_EQ(javatest::journal(), (std::vector<std::string>{
                                       "Probe.intCall(String:\"four\")",
                                       "Probe.intCall(String:\"four\", boolean:true)",
                                       "Probe.voidCall(String:\"t\")",
                                       "Probe.voidCall(String:\"t\", boolean:false)",
                                       "Probe.voidCall(String:\"t\", long:-5)",
                                       "Probe.voidCall(String:\"t\", int:-6)",
                                       "Probe.voidCall()",
                                       "Probe.voidCall(int:7)",
                                       "Probe.voidCall(float:0.25)",
                                       "Probe.floatCall()",
                                       "Probe.boolCall()",
                                       "Probe.boolCall()",
                                       "Probe.boolCall(int:9)",
                                       "Probe.boolCall(int:0)",
                                   }));
    // The answer is static Java state that outlives the test, so it is put back to false.
    javatest::callStaticVoid(kProbe, "setAnswer", "(Z)V", jboolean(JNI_FALSE));
}

// Whatever the form, a failed look-up yields 0, 0.0 or false and leaves nothing pending.
TEST_F(NativeUtilsTest, AMissingMethodGivesTheMissingResult) {
    using namespace JniCalls;
    EXPECT_EQ(jniCommonIntCall("absent", kProbe, "x"), 0);
    EXPECT_EQ(jniCommonIntCall("absent", kProbe, "x", true), 0);
    jniCommonVoidCall("absent", kProbe, "x");
    jniCommonVoidCall("absent", kProbe, "x", true);
    jniCommonVoidCall("absent", kProbe, "x", 1L);
    jniCommonVoidCall("absent", kProbe, "x", 1);
    jniCommonVoidCall("absent", kProbe);
    jniCommonVoidCall("absent", kProbe, 1u);
    jniCommonVoidCall("absent", kProbe, 1.0f);
    EXPECT_EQ(jniCommonFloatCall("absent", kProbe), 0.0f);
    EXPECT_FALSE(jniCommonBoolCall("absent", kProbe));
    EXPECT_FALSE(jniCommonBoolCall("absent", kProbe, 1u));
    // The right name with another signature is missing too.
    EXPECT_EQ(jniCommonFloatCall("isSignedIn", "com/social/utils/NativeUtils"), 0.0f);
    EXPECT_TRUE(javatest::journal().empty());
    // Two int, seven void, one float and two bool calls make 12, and the isSignedIn look-up with a
    // float result is the thirteenth.
    EXPECT_EQ(javatest::logLinesWith("static method not found").size(), 13u);
}

TEST_F(NativeUtilsTest, AJavaExceptionIsLoggedAndClearedAndTheResultIsTheMissingOne) {
    // The failure is armed by name, so the signIn call in between runs normally and does not use
    // it up.
    javatest::failNext("NativeUtils.isSignedIn");
    // Makes Java's real answer true, so that the false below can only come from the exception.
    NativeUtils::signIn();
    EXPECT_FALSE(NativeUtils::isSignedIn());
    javatest::failNext("NativeUtils.submitScore");
    NativeUtils::submitScore("b", 1);
    javatest::failNext("Probe.intCall");
    // Without the exception the probe would answer 3, the length of "abc".
    EXPECT_EQ(JniCalls::jniCommonIntCall("intCall", kProbe, "abc"), 0);
    javatest::failNext("Probe.floatCall");
    EXPECT_EQ(JniCalls::jniCommonFloatCall("floatCall", kProbe), 0.0f);
    EXPECT_FALSE(javatest::env()->ExceptionCheck());
    // One line for each armed call: isSignedIn, submitScore, intCall and floatCall.
    EXPECT_EQ(
        javatest::logLinesWith("Java exception: java.lang.IllegalStateException: forced failure of").size(),
        4u);
    // An armed failure hits one call only, so the next query gets Java's real answer again.
    EXPECT_TRUE(NativeUtils::isSignedIn());
    // Leaves the Java side signed out, as IsSignedInIsWhatJavaAnswers expects at its start.
    NativeUtils::signOut();
}

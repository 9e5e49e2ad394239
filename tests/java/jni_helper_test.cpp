// The engine's JNI look-up: static methods by class, name and signature, on any thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/base/Log.h"
#include "platform/engine/jni/JniHelper.h"
#include "tests/java/java_fixture.h"

using engine::JniHelper;
using engine::JniMethodInfo;

class JniHelperTest : public javatest::JavaTest {};

TEST_F(JniHelperTest, FindsAStaticMethodAndTheCallReachesJava) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "com/social/utils/NativeUtils", "showAd", "()V"));
    EXPECT_EQ(info.env, javatest::env());
    ASSERT_NE(info.classID, nullptr);
    ASSERT_NE(info.methodID, nullptr);
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    // This check also satisfies -Xcheck:jni, which warns when a further JNI call follows an
    // unchecked one, as TheJvmsOwnWarningsAreCaught shows.
    EXPECT_FALSE(info.env->ExceptionCheck());
    // A successful look-up hands over a local class reference, and the caller has to release it.
    info.env->DeleteLocalRef(info.classID);
    EXPECT_EQ(javatest::journal(), std::vector<std::string>{"NativeUtils.showAd()"});
    EXPECT_TRUE(javatest::logLinesWith("JniHelper").empty());
}

TEST_F(JniHelperTest, AFailedLookUpLogsOneLineAndLeavesNoExceptionPending) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        const char* logged;
    };
    // One case for each part that can be wrong: the class, the method name, the parameter list and
    // the return type. The last one fails because a JNI signature includes the return type, so
    // isSignedIn is not found as a method returning float.
    const Case cases[] = {
        {"com/zolk/NoSuchClass", "showAd", "()V", "class not found: com/zolk/NoSuchClass"},
        {"com/social/utils/NativeUtils", "noSuchMethod", "()V",
         "static method not found: com/social/utils/NativeUtils.noSuchMethod()V"},
        {"com/social/utils/NativeUtils", "showAd", "(I)V",
         "static method not found: com/social/utils/NativeUtils.showAd(I)V"},
        {"com/social/utils/NativeUtils", "isSignedIn", "()F",
         "static method not found: com/social/utils/NativeUtils.isSignedIn()F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method + c.signature);
        // Cleared for each case, so that the count of 1 below covers this look-up alone.
        engine::LogCapture::clear();
        JniMethodInfo info;
        info.classID = reinterpret_cast<jclass>(0x1);  // must be reset on failure
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature));
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_FALSE(javatest::env()->ExceptionCheck());
        // The total shows that nothing else was logged, and the next check that the one line is
        // the expected one.
        EXPECT_EQ(engine::LogCapture::lines().size(), 1u);
        EXPECT_EQ(javatest::logLinesWith(c.logged).size(), 1u);
    }
}

TEST_F(JniHelperTest, AnotherThreadIsAttachedAndCanCall) {
    JavaVM* vm = JniHelper::getJavaVM();
    ASSERT_NE(vm, nullptr);
    bool detachedBefore = false;
    bool called = false;
    JNIEnv* threadEnv = nullptr;
    // The worker writes the captured locals and the test reads them only after join, so they need
    // no lock.
    std::thread worker([&] {
        JNIEnv* probe = nullptr;
        // This probe has to come before getEnv, which attaches the thread. GetEnv itself attaches
        // nothing and reports JNI_EDETACHED for a thread the JVM does not know.
        detachedBefore = vm->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_6) == JNI_EDETACHED;
        threadEnv = JniHelper::getEnv();
        JniMethodInfo info;
        if (JniHelper::getStaticMethodInfo(info, "com/social/utils/NativeUtils", "showLeaderboards", "()V")) {
            info.env->CallStaticVoidMethod(info.classID, info.methodID);
            // A pending exception belongs to its thread, so it must be checked here;
            // JavaTest::TearDown looks only at the test thread.
            called = !info.env->ExceptionCheck();
            info.env->DeleteLocalRef(info.classID);
        }
        // A second call on the same thread reuses the attachment.
        EXPECT_EQ(JniHelper::getEnv(), threadEnv);
    });
    worker.join();
    EXPECT_TRUE(detachedBefore);
    EXPECT_NE(threadEnv, nullptr);
    // A JNIEnv is valid only on its own thread, so the two must differ.
    EXPECT_NE(threadEnv, javatest::env());
    EXPECT_TRUE(called);
    EXPECT_EQ(javatest::journal(), std::vector<std::string>{"NativeUtils.showLeaderboards()"});
}

TEST_F(JniHelperTest, WithoutAJvmEveryLookUpFails) {
    JavaVM* vm = JniHelper::getJavaVM();
    // This takes the JVM away from the test support too, as javatest::env() goes through
    // JniHelper. The results are therefore kept in locals, and the JVM is put back before anything
    // is checked.
    JniHelper::setJavaVM(nullptr);
    JniMethodInfo info;
    bool found = JniHelper::getStaticMethodInfo(info, "com/social/utils/NativeUtils", "showAd", "()V");
    JNIEnv* envWithout = JniHelper::getEnv();
    JniHelper::setJavaVM(vm);
    EXPECT_FALSE(found);
    EXPECT_EQ(envWithout, nullptr);
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(javatest::logLinesWith("JniHelper: no JVM for com/social/utils/NativeUtils.showAd()V").size(),
              1u);
    // The log line and the empty journal together show that the look-up stopped before reaching
    // Java.
    EXPECT_TRUE(javatest::journal().empty());
}

TEST_F(JniHelperTest, ASecondJvmIsRefused) {
    // The path plays no part in the expected result: the JVM made by JvmEnvironment already
    // exists, and a process can hold only one.
    EXPECT_EQ(engine::createJavaVM("/nonexistent"), nullptr);
    EXPECT_EQ(javatest::logLinesWith("only one is possible").size(), 1u);
    // The refusal must leave the running JVM registered, since the tests after this one still use
    // it.
    EXPECT_NE(JniHelper::getJavaVM(), nullptr);
}

TEST_F(JniHelperTest, APendingExceptionIsDescribedAndCleared) {
    JNIEnv* env = javatest::env();
    // With nothing pending the helper returns false, so a caller can use the result to tell
    // whether Java threw.
    EXPECT_FALSE(JniHelper::clearPendingException(env, "nothing"));
    // Calls JNI directly and not through JniHelper, so that the exception stays pending for the
    // helper to find.
    jclass missing = env->FindClass("com/zolk/Absent");
    EXPECT_EQ(missing, nullptr);
    ASSERT_TRUE(env->ExceptionCheck());
    EXPECT_TRUE(JniHelper::clearPendingException(env, "probe"));
    EXPECT_FALSE(env->ExceptionCheck());
    // The text passed as "probe" opens the log line, followed by the exception's own description.
    auto lines =
        javatest::logLinesWith("probe: Java exception: java.lang.NoClassDefFoundError: com/zolk/Absent");
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(JniHelperTest, JavaStringsComeBackAsUtf8) {
    JNIEnv* env = javatest::env();
    // The last text has a two-byte and a three-byte character. Both are encoded alike in standard
    // and modified UTF-8, so NewStringUTF can take the bytes directly.
    for (const char* text : {"", "plain", "caf\xC3\xA9 \xE2\x82\xAC"}) {
        jstring s = env->NewStringUTF(text);
        EXPECT_EQ(JniHelper::toStdString(env, s), text);
        env->DeleteLocalRef(s);
    }
    // A null Java string reads as empty text.
    EXPECT_EQ(JniHelper::toStdString(env, nullptr), "");
}

TEST_F(JniHelperTest, TheJvmsOwnWarningsAreCaught) {
    // What every test relies on: an unchecked call followed by another JNI call makes -Xcheck:jni warn.
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "com/social/utils/NativeUtils", "showAd", "()V"));
    // ExceptionCheck is left out here on purpose, to provoke the warning.
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    info.env->DeleteLocalRef(info.classID);
    jclass again = info.env->FindClass("com/social/utils/NativeUtils");
    info.env->DeleteLocalRef(again);
    EXPECT_NE(
        javatest::jvmOutput().find("WARNING in native method: JNI call made without checking exceptions"),
        std::string::npos)
        << javatest::jvmOutput();
    // Without this clear, JavaTest::TearDown would find the provoked warning and fail the test.
    javatest::clearJvmOutput();
}

/*
 * Runs GoogleTest programs against one real JVM and lets tests drive and observe the Java side.
 * runTests registers a JvmEnvironment, whose SetUp starts the JVM before the first test and binds
 * the native entries if asked to. A JavaTest then empties the journal, the JVM output and the
 * captured log, and afterwards checks for JVM warnings and a pending exception. Those three
 * records are shared by the whole program, so a test reads only its own entries because of that
 * clearing. Calls into the Java test support go through withTestMethod, which turns a missing
 * class, a missing method or a thrown exception into a test failure.
 */
#include "tests/java/java_fixture.h"

#include <cstdarg>

#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"
#include "extensions/qv_helper/qv_helper.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/java/host/JavaSide.h"

namespace javatest {
namespace {

// Clears the exception a support call raised so the test can go on, and reports it.
void expectNoException(JNIEnv* e, const char* method) {
    if (e->ExceptionCheck()) {
        // Describing needs the exception still pending, so it comes before the clear.
        e->ExceptionDescribe();
        e->ExceptionClear();
        ADD_FAILURE() << "Java threw in " << method;
    }
}

jclass findClass(JNIEnv* e, const char* className) {
    jclass c = e->FindClass(className);
    if (c == nullptr) {
        // A failed FindClass leaves an exception pending, which would upset the next JNI call.
        e->ExceptionClear();
        ADD_FAILURE() << "test class missing: " << className;
    }
    // This is a local reference, which the caller has to delete.
    return c;
}

}  // namespace

JvmEnvironment::JvmEnvironment(std::string classPath, bool bindNatives, std::vector<std::string> options)
    : classPath(std::move(classPath)), bindNatives(bindNatives), options(std::move(options)) {}

// A failed ASSERT here is fatal, so GoogleTest runs none of the tests.
void JvmEnvironment::SetUp() {
    std::vector<std::string> all = {"-Xcheck:jni"};
    all.insert(all.end(), options.begin(), options.end());
    JavaVM* vm = javaside::startJvm(all, classPath);
    ASSERT_NE(vm, nullptr) << "could not create the JVM on " << classPath;
    JNIEnv* e = env();
    if (bindNatives) {
        ASSERT_TRUE(qv::registerAdsNatives(e));
        ASSERT_TRUE(qv::registerHelperNatives(e));
    }
}

// Catches warnings printed since the last clear, including those that came after the last test's
// own check.
void JvmEnvironment::TearDown() { EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput(); }

JNIEnv* env() { return engine::JniHelper::getEnv(); }

std::string jvmOutput() { return javaside::jvmOutput(); }

void clearJvmOutput() { javaside::clearJvmOutput(); }

std::vector<std::string> journal() { return javaside::journal(); }

void clearJournal() { javaside::clearJournal(); }

void failNext(const std::string& call) { javaside::failNext(call); }

namespace {

// Runs `call` on a static method of the test support; a missing method or a Java exception fails the test.
template <typename Call>
void withTestMethod(const char* className, const char* method, const char* signature, Call call) {
    JNIEnv* e = env();
    jclass c = findClass(e, className);
    if (c == nullptr) return;
    jmethodID m = e->GetStaticMethodID(c, method, signature);
    if (m == nullptr) {
        e->ExceptionClear();
        ADD_FAILURE() << "test method missing: " << className << "." << method << signature;
    } else {
        call(e, c, m);
        expectNoException(e, method);
    }
    // Reached whether or not the method was found, so the class reference is released on both
    // paths.
    e->DeleteLocalRef(c);
}

}  // namespace

void callStaticVoid(const char* className, const char* method, const char* signature, ...) {
    va_list args;
    va_start(args, signature);
    // The lambda runs at most once and before va_end, so `args` is read while valid and never
    // twice.
    withTestMethod(className, method, signature,
                   [&](JNIEnv* e, jclass c, jmethodID m) { e->CallStaticVoidMethodV(c, m, args); });
    va_end(args);
}

bool callStaticBool(const char* className, const char* method, const char* signature, ...) {
    // Stays false when the class or method is missing, because the lambda then never runs.
    jboolean result = JNI_FALSE;
    va_list args;
    va_start(args, signature);
    withTestMethod(className, method, signature, [&](JNIEnv* e, jclass c, jmethodID m) {
        result = e->CallStaticBooleanMethodV(c, m, args);
    });
    va_end(args);
    return result != JNI_FALSE;
}

std::vector<std::string> logLinesWith(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : engine::LogCapture::lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

// The log is not cleared between cases, so each call name must occur once and must not begin
// another one: "A.show" would also match the line for "A.showAll" and count 2.
void expectEachExceptionLoggedAndCleared(const std::vector<JavaCallCase>& cases) {
    for (const JavaCallCase& c : cases) {
        SCOPED_TRACE(c.call);
        failNext(c.call);
        c.run();
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_EQ(
            logLinesWith(std::string("java.lang.IllegalStateException: forced failure of ") + c.call).size(),
            1u);
    }
}

void JavaTest::SetUp() {
    clearJournal();
    clearJvmOutput();
    engine::LogCapture::clear();
}

void JavaTest::TearDown() {
    EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << "the JVM warned:\n" << jvmOutput();
    JNIEnv* e = env();
    EXPECT_FALSE(e->ExceptionCheck()) << "a Java exception was left pending";
    // The check above is an EXPECT, so control gets here and the next test does not inherit the
    // exception.
    if (e->ExceptionCheck()) e->ExceptionClear();
}

// The environment must be registered before RUN_ALL_TESTS, and GoogleTest then owns and deletes
// it. The death test style is set after InitGoogleTest, so it overrides a value given on the
// command line.
int runTests(int argc, char** argv, const std::string& classPath, bool bindNatives,
             const std::vector<std::string>& options) {
    ::testing::InitGoogleTest(&argc, argv);
    // A forked child would share the parent's JVM threads; re-executing gives it a JVM of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment(classPath, bindNatives, options));
    return RUN_ALL_TESTS();
}

}  // namespace javatest

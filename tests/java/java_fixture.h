#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <string>
#include <vector>

// One JVM per test program, made by JvmEnvironment with -Xcheck:jni; everything the JVM itself
// prints is captured, and JavaTest fails a test during which it printed a warning.
namespace javatest {

class JvmEnvironment : public ::testing::Environment {
public:
    /// `bindNatives`: register the kit's native entries (the classes must then exist). `options`: more
    /// JVM options after -Xcheck:jni (e.g. a heap limit).
    JvmEnvironment(std::string classPath, bool bindNatives, std::vector<std::string> options = {});
    void SetUp() override;
    void TearDown() override;

private:
    std::string classPath;
    bool bindNatives;
    std::vector<std::string> options;
};

/// The test thread's JNI environment.
JNIEnv* env();
/// What the JVM printed since the last clearJvmOutput.
std::string jvmOutput();
void clearJvmOutput();

/// The Java journal: one "Class.method(type:value, ...)" entry per call.
std::vector<std::string> journal();
void clearJournal();
/// The next Java call of `call` (e.g. "Ads.sharedOnEvent") throws after journaling.
void failNext(const std::string& call);

/// Calls a static Java method of the test support; fails the test when it throws.
void callStaticVoid(const char* className, const char* method, const char* signature, ...);
bool callStaticBool(const char* className, const char* method, const char* signature, ...);

/// Log lines captured since the test began that contain `text`.
std::vector<std::string> logLinesWith(const std::string& text);

/// A bridge operation, and the Java call ("Class.method") it makes.
struct JavaCallCase {
    const char* call;
    std::function<void()> run;
};
/// Runs each operation with its Java call made to throw: the exception is logged once and nothing is
/// left pending.
void expectEachExceptionLoggedAndCleared(const std::vector<JavaCallCase>& cases);

/// Base of every test here: fresh journal, log and JVM output; afterwards no JVM warning and no
/// pending Java exception.
class JavaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

/// main() of a test program: one JVM on `classPath`; death tests re-execute the program.
int runTests(int argc, char** argv, const std::string& classPath, bool bindNatives,
             const std::vector<std::string>& options = {});

}  // namespace javatest

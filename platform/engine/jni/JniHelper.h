#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

/// What a static method look-up yields. `env` is the calling thread's environment;
/// `classID` is a local reference the caller releases when done.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

/// The engine's access to the process's one JavaVM.
class JniHelper {
public:
    /// Hands the process's JavaVM to the engine; whoever created it calls this (host, test program).
    /// Null forgets it, so every look-up fails.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    /// The calling thread's JNI environment, attaching the thread as a daemon when it is not
    /// attached yet. Null without a JVM or when attaching fails. Any thread.
    static JNIEnv* getEnv();

    /// Looks up a static method by class name ("a/b/C"), method name and JNI signature.
    /// On failure logs one line, clears the Java exception the look-up raised and returns false;
    /// `info` then holds no class reference.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    /// When a Java exception is pending: logs "<where>: Java exception: <description>" and clears it.
    /// Returns whether one was pending.
    static bool clearPendingException(JNIEnv* env, const char* where);

    /// The (standard) UTF-8 bytes of a Java string; empty for null.
    static std::string toStdString(JNIEnv* env, jstring text);

    /// A new Java string of UTF-8 `text`, characters beyond U+FFFF included (NewStringUTF alone
    /// would garble them); invalid bytes become U+FFFD. A local reference; null only when Java is out of
    /// memory.
    static jstring newStringUTF(JNIEnv* env, const std::string& text);
};

/// Receives what the JVM itself prints (e.g. -Xcheck:jni warnings) instead of stdout.
using JvmPrintHook = jint(JNICALL*)(FILE* stream, const char* format, va_list args);

/// Creates the process's one JVM with `classPath` and the extra `options` (e.g. "-Xcheck:jni"),
/// and hands it to JniHelper::setJavaVM. Returns null (and logs) when it cannot be created,
/// including when a JVM already exists in this process. `env` receives the creating thread's environment.
JavaVM* createJavaVM(const std::string& classPath, const std::vector<std::string>& options = {},
                     JNIEnv** env = nullptr, JvmPrintHook printHook = nullptr);

}  // namespace engine

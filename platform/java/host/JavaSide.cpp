/*
 * Drives the app's Java classes from native code and collects what the JVM prints. startJvm()
 * installs a print hook that appends to one mutex-guarded text, which jvmOutput() copies and
 * clearJvmOutput() empties. The journal and simulate calls go through withStatic(), which looks up
 * the class and method by name for each call and leaves no Java exception pending after a method
 * lookup or call. Without a JVM or the class they quietly do nothing, so callers get an empty list
 * or false.
 */
#include "platform/java/host/JavaSide.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/engine/base/Log.h"
#include "platform/engine/jni/JniHelper.h"

namespace javaside {
namespace {

// Guards g_output, since the JVM may print from a thread other than the one reading the text.
std::mutex g_outputMutex;
std::string g_output;

// Has the shape of the JVM's vfprintf hook. A message is cut at 2047 characters plus the
// terminator, while the returned count is the full length, as vsnprintf gives it.
jint JNICALL capturePrint(FILE*, const char* format, va_list args) {
    char buffer[2048];
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_output += buffer;
    return n;
}

// Runs `call` on a static method of a journal-side class; a Java exception is logged and cleared.
template <typename Call>
bool withStatic(const char* className, const char* method, const char* signature, Call call) {
    JNIEnv* env = engine::JniHelper::getEnv();
    if (env == nullptr) return false;
    jclass c = env->FindClass(className);
    if (c == nullptr) {
        // A failed FindClass leaves an exception pending, and most JNI calls are not allowed until
        // it is cleared.
        env->ExceptionClear();
        return false;
    }
    jmethodID m = env->GetStaticMethodID(c, method, signature);
    bool ok = m != nullptr;
    if (ok) {
        call(env, c, m);
        // The result is true only when the method was found and returned without throwing.
        ok = !engine::JniHelper::clearPendingException(env, method);
    } else {
        env->ExceptionClear();
        engine::log("javaside: %s.%s%s is missing", className, method, signature);
    }
    env->DeleteLocalRef(c);
    return ok;
}

}  // namespace

std::string jarPath() { return ZOLK_JAR_PATH; }

JavaVM* startJvm(const std::vector<std::string>& options, const std::string& classPath) {
    return engine::createJavaVM(classPath, options, nullptr, &capturePrint);
}

std::string jvmOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    return g_output;
}

void clearJvmOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_output.clear();
}

std::vector<std::string> journal() {
    std::vector<std::string> entries;
    withStatic("com/zolk/desktop/Journal", "entries", "()[Ljava/lang/String;",
               [&](JNIEnv* env, jclass c, jmethodID m) {
                   auto list = static_cast<jobjectArray>(env->CallStaticObjectMethod(c, m));
                   // Leaves a thrown exception pending for withStatic() to log and clear; the
                   // journal then reads as empty.
                   if (env->ExceptionCheck() || list == nullptr) return;
                   for (jsize i = 0; i < env->GetArrayLength(list); ++i) {
                       auto entry = static_cast<jstring>(env->GetObjectArrayElement(list, i));
                       entries.push_back(engine::JniHelper::toStdString(env, entry));
                       // Freed on each pass, so a long journal does not fill the local reference
                       // table.
                       env->DeleteLocalRef(entry);
                   }
                   env->DeleteLocalRef(list);
               });
    return entries;
}

void clearJournal() {
    withStatic("com/zolk/desktop/Journal", "clear", "()V",
               [](JNIEnv* env, jclass c, jmethodID m) { env->CallStaticVoidMethod(c, m); });
}

void failNext(const std::string& call) {
    withStatic("com/zolk/desktop/Journal", "failNext", "(Ljava/lang/String;)V",
               [&](JNIEnv* env, jclass c, jmethodID m) {
                   jstring name = env->NewStringUTF(call.c_str());
                   env->CallStaticVoidMethod(c, m, name);
                   env->DeleteLocalRef(name);
               });
}

void simulateInterstitial() {
    withStatic("com/quorbvex/qvads/Ads", "simulateInterstitial", "()V",
               [](JNIEnv* env, jclass c, jmethodID m) { env->CallStaticVoidMethod(c, m); });
}

bool simulateDialogButton(int button) {
    // Stays false when withStatic() never reaches the call.
    jboolean delivered = JNI_FALSE;
    withStatic("com/quorbvex/qvhelper/Helper", "simulateDialogButton", "(I)Z",
               [&](JNIEnv* env, jclass c, jmethodID m) {
                   delivered = env->CallStaticBooleanMethod(c, m, static_cast<jint>(button));
               });
    return delivered != JNI_FALSE;
}

}  // namespace javaside

/*
 * Connects native threads to the process's JVM and wraps the JNI steps that are easy to get wrong.
 * The VM pointer is shared by all threads, while the environment is fetched per thread through
 * getEnv, which attaches the thread if needed. Lookups and string conversions clear the exceptions
 * they cause, so callers can go on using JNI after a failure. createJavaVM publishes the VM it
 * starts through setJavaVM; until some VM is set, getEnv returns null.
 */
#include "platform/engine/jni/JniHelper.h"

#include <atomic>
#include <mutex>

#include "platform/engine/base/Log.h"
#include "platform/engine/jni/ModifiedUtf8.h"

namespace engine {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches, at thread exit, a thread that getEnv attached, so the JVM does not keep a dead thread.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        // The VM is compared with the current one so that a thread ending after setJavaVM() was
        // given null or another VM does not call into the old one.
        if (vm != nullptr && vm == g_vm.load()) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    // Only a detached thread is worth attaching; other codes, such as an unsupported version, are
    // real failures.
    if (rc != JNI_EDETACHED) {
        log("JniHelper: GetEnv failed (%d)", static_cast<int>(rc));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("JniHelper: could not attach the thread to the JVM");
        return nullptr;
    }
    // Set only for threads attached here. A thread that was already attached returned earlier, and
    // its detaching is left to whoever attached it.
    t_attached.vm = vm;
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    // Reset first, so on each failure path `info` holds nulls even if the caller reuses it.
    info = JniMethodInfo{};
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        log("JniHelper: no JVM for %s.%s%s", className, methodName, signature);
        return false;
    }
    // A look-up with an exception pending is undefined; report the stray one first.
    clearPendingException(env, "JniHelper: before look-up");
    jclass classID = env->FindClass(className);
    if (classID == nullptr) {
        env->ExceptionClear();
        log("JniHelper: class not found: %s", className);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (methodID == nullptr) {
        env->ExceptionClear();
        // The class reference is released here because the caller receives none on failure.
        env->DeleteLocalRef(classID);
        log("JniHelper: static method not found: %s.%s%s", className, methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

bool JniHelper::clearPendingException(JNIEnv* env, const char* where) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    // The exception is fetched before clearing, since clearing loses it, and cleared before the
    // calls below, since JNI forbids most calls while one is pending.
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(no description)";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString =
        throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString != nullptr) {
        auto description = static_cast<jstring>(env->CallObjectMethod(error, toString));
        // toString() is Java code and can throw too; the placeholder text is then logged.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else {
            text = toStdString(env, description);
        }
        if (description != nullptr) env->DeleteLocalRef(description);
    } else {
        // Reached when Throwable or its toString could not be looked up, which leaves a new
        // exception pending.
        env->ExceptionClear();
    }
    if (throwable != nullptr) env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(error);
    log("%s: Java exception: %s", where, text.c_str());
    return true;
}

std::string JniHelper::toStdString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    // Null means Java could not provide the characters; the exception is cleared and the result
    // looks like that of an empty string.
    if (chars == nullptr) {
        env->ExceptionClear();
        return {};
    }
    // JNI hands out modified UTF-8, where a character beyond U+FFFF takes two three-byte
    // surrogates instead of four bytes, and U+0000 takes two bytes. The length is passed
    // explicitly and counts those encoded bytes.
    std::string result =
        fromModifiedUtf8(std::string_view(chars, static_cast<size_t>(env->GetStringUTFLength(text))));
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& text) {
    return env->NewStringUTF(toModifiedUtf8(text).c_str());
}

JavaVM* createJavaVM(const std::string& classPath, const std::vector<std::string>& options, JNIEnv** envOut,
                     JvmPrintHook printHook) {
    static std::mutex mutex;
    // Holds the check for an existing JVM and the creation together, so two threads calling this
    // cannot both pass the check.
    std::lock_guard<std::mutex> lock(mutex);
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
        log("JniHelper: a JVM already runs in this process; only one is possible");
        return nullptr;
    }
    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    // The options point into `texts`, so that list must be complete before this loop and stay
    // alive until the JVM is created; growing it later could move the strings.
    for (auto& text : texts) vmOptions.push_back(JavaVMOption{const_cast<char*>(text.c_str()), nullptr});
    if (printHook != nullptr)
        vmOptions.push_back(JavaVMOption{const_cast<char*>("vfprintf"), reinterpret_cast<void*>(printHook)});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the JVM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        log("JniHelper: JNI_CreateJavaVM failed (%d) with class path %s", static_cast<int>(rc),
            classPath.c_str());
        return nullptr;
    }
    // Published only after success, so a failed attempt leaves the previous setting alone.
    JniHelper::setJavaVM(vm);
    if (envOut != nullptr) *envOut = env;
    return vm;
}

}  // namespace engine

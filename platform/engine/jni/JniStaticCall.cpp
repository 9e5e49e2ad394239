/*
 * Carries one static Java call from lookup to cleanup. The constructor finds the class and method,
 * text() and textArray() build arguments and remember their local references, and the header's
 * call templates run the method and pass through afterCall(). Since the environment and the
 * references belong to the constructing thread, the object must be used and destroyed there.
 */
#include "platform/engine/jni/JniStaticCall.h"

#include "platform/engine/base/Log.h"

namespace engine {

// `method` is kept as a pointer for log lines, so its text must outlive this object.
JniStaticCall::JniStaticCall(const char* className, const char* method, const char* signature)
    : method_(method) {
    JniHelper::getStaticMethodInfo(info_, className, method, signature);
}

JniStaticCall::~JniStaticCall() {
    // Without a method no argument was ever made and the lookup left no class reference, so there
    // is nothing to release.
    if (!found()) return;
    for (jobject local : locals_)
        if (local != nullptr) info_.env->DeleteLocalRef(local);
    info_.env->DeleteLocalRef(info_.classID);
}

void JniStaticCall::argumentFailed(const char* what) {
    argumentFailed_ = true;
    const std::string where = std::string(method_) + ": " + what + " could not be made, not called";
    // Logs one line either way: with the exception's description if one was pending, otherwise the
    // plain text.
    if (!JniHelper::clearPendingException(info_.env, where.c_str())) log("%s", where.c_str());
}

jstring JniStaticCall::text(const std::string& value) {
    // Nothing more is made once an argument failed: no JNI call may follow a pending exception.
    if (!callable()) return nullptr;
    jstring s = JniHelper::newStringUTF(info_.env, value);
    if (s == nullptr) {
        argumentFailed("a text argument");
        return nullptr;
    }
    locals_.push_back(s);
    return s;
}

jobjectArray JniStaticCall::textArray(const std::vector<std::string>& values) {
    if (!callable()) return nullptr;
    JNIEnv* env = info_.env;
    jclass stringClass = env->FindClass("java/lang/String");
    // Stored even when null; the destructor skips null entries.
    locals_.push_back(stringClass);
    jobjectArray array = stringClass != nullptr
                             ? env->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr)
                             : nullptr;
    if (array == nullptr) {
        argumentFailed("a text array");
        return nullptr;
    }
    // Registered before it is filled, so it is released even if an element fails halfway.
    locals_.push_back(array);
    // Each element is released once stored, so a long list cannot run out of local references.
    for (size_t i = 0; i < values.size(); ++i) {
        jstring element = JniHelper::newStringUTF(env, values[i]);
        if (element == nullptr) {
            argumentFailed("an element of a text array");
            return nullptr;
        }
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        env->DeleteLocalRef(element);
    }
    return array;
}

bool JniStaticCall::afterCall() { return JniHelper::clearPendingException(info_.env, method_); }

}  // namespace engine

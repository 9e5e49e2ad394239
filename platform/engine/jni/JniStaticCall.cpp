#include "engine/jni/JniStaticCall.h"

namespace engine {

JniStaticCall::JniStaticCall(const char* className, const char* method, const char* signature)
    : method_(method) {
    JniHelper::getStaticMethodInfo(info_, className, method, signature);
}

JniStaticCall::~JniStaticCall() {
    if (!found()) return;
    for (jobject local : locals_)
        if (local != nullptr) info_.env->DeleteLocalRef(local);
    info_.env->DeleteLocalRef(info_.classID);
}

jstring JniStaticCall::text(const std::string& value) {
    if (!found()) return nullptr;
    jstring s = JniHelper::newStringUTF(info_.env, value);
    locals_.push_back(s);
    return s;
}

jobjectArray JniStaticCall::textArray(const std::vector<std::string>& values) {
    if (!found()) return nullptr;
    JNIEnv* env = info_.env;
    jclass stringClass = env->FindClass("java/lang/String");
    locals_.push_back(stringClass);
    jobjectArray array = stringClass != nullptr
                             ? env->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr)
                             : nullptr;
    if (array == nullptr) {
        JniHelper::clearPendingException(env, (std::string(method_) + ": text array").c_str());
        return nullptr;
    }
    locals_.push_back(array);
    // Each element is released once stored, so a long list cannot run out of local references.
    for (size_t i = 0; i < values.size(); ++i) {
        jstring element = JniHelper::newStringUTF(env, values[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        env->DeleteLocalRef(element);
    }
    return array;
}

bool JniStaticCall::afterCall() { return JniHelper::clearPendingException(info_.env, method_); }

}  // namespace engine

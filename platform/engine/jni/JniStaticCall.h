#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"

namespace engine {

/// One call of a static Java method. The look-up happens on construction; when it fails, every call
/// does nothing and answers 0, 0.0 or false. Right after a call a Java exception is logged and
/// cleared (the answer is then the missing one too), so none is ever left pending. The destructor
/// releases every Java string and array made for the call, then the class.
class JniStaticCall {
public:
    JniStaticCall(const char* className, const char* method, const char* signature);
    ~JniStaticCall();
    JniStaticCall(const JniStaticCall&) = delete;
    JniStaticCall& operator=(const JniStaticCall&) = delete;

    /// Whether the class and the method were found.
    bool found() const { return info_.methodID != nullptr; }

    /// A Java string of `value` (empty for an empty text, never null unless Java is out of memory).
    jstring text(const std::string& value);
    /// A Java array of strings; null (logged, nothing pending) when Java cannot make it.
    jobjectArray textArray(const std::vector<std::string>& values);

    template <typename... Args>
    void callVoid(Args... args) {
        if (!found()) return;
        info_.env->CallStaticVoidMethod(info_.classID, info_.methodID, args...);
        afterCall();
    }
    template <typename... Args>
    bool callBool(Args... args) {
        if (!found()) return false;
        jboolean answer = info_.env->CallStaticBooleanMethod(info_.classID, info_.methodID, args...);
        return !afterCall() && answer != JNI_FALSE;
    }
    template <typename... Args>
    int callInt(Args... args) {
        if (!found()) return 0;
        jint answer = info_.env->CallStaticIntMethod(info_.classID, info_.methodID, args...);
        return afterCall() ? 0 : answer;
    }
    template <typename... Args>
    float callFloat(Args... args) {
        if (!found()) return 0.0f;
        jfloat answer = info_.env->CallStaticFloatMethod(info_.classID, info_.methodID, args...);
        return afterCall() ? 0.0f : answer;
    }

private:
    /// Logs and clears a pending exception; true when there was one.
    bool afterCall();

    JniMethodInfo info_;
    const char* method_;
    std::vector<jobject> locals_;
};

}  // namespace engine

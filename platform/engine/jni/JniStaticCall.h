#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "platform/engine/jni/JniHelper.h"

namespace engine {

/// One call of a static Java method. The look-up happens on construction; when it fails, every call
/// does nothing and answers 0, 0.0 or false. When an argument cannot be made (Java is out of memory),
/// one line says so, the exception is cleared, no further argument is made and the method is not
/// called: the call answers as a missing method does. Right after a call a Java exception is logged and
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
    /// Found, and every argument made so far could be made.
    bool callable() const { return found() && !argumentFailed_; }

    /// A Java string of `value` (empty for an empty text, never null unless Java is out of memory).
    jstring text(const std::string& value);
    /// A Java array of strings; null (logged, nothing pending) when Java cannot make it.
    jobjectArray textArray(const std::vector<std::string>& values);

    template <typename... Args>
    void callVoid(Args... args) {
        if (!callable()) return;
        info_.env->CallStaticVoidMethod(info_.classID, info_.methodID, args...);
        afterCall();
    }
    template <typename... Args>
    bool callBool(Args... args) {
        if (!callable()) return false;
        jboolean answer = info_.env->CallStaticBooleanMethod(info_.classID, info_.methodID, args...);
        return !afterCall() && answer != JNI_FALSE;
    }
    template <typename... Args>
    int callInt(Args... args) {
        if (!callable()) return 0;
        jint answer = info_.env->CallStaticIntMethod(info_.classID, info_.methodID, args...);
        return afterCall() ? 0 : answer;
    }
    template <typename... Args>
    float callFloat(Args... args) {
        if (!callable()) return 0.0f;
        jfloat answer = info_.env->CallStaticFloatMethod(info_.classID, info_.methodID, args...);
        return afterCall() ? 0.0f : answer;
    }

private:
    /// Logs and clears a pending exception; true when there was one.
    bool afterCall();
    /// Notes an argument that could not be made: one line, the exception cleared.
    void argumentFailed(const char* what);

    JniMethodInfo info_;
    const char* method_;
    bool argumentFailed_ = false;
    std::vector<jobject> locals_;
};

}  // namespace engine

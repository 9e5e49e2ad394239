#include "JniCalls.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace JniCalls {
namespace {

// The look-up takes the class name first; these functions receive the method name first.
bool lookUp(engine::JniMethodInfo& info, const char* method, const char* className, const char* signature) {
    return engine::JniHelper::getStaticMethodInfo(info, className, method, signature);
}

// A null text would give Java a null reference; it passes as an empty string instead.
jstring newText(engine::JniMethodInfo& info, const char* method, const char* text) {
    if (text == nullptr) {
        engine::log("JniCalls: %s got no text; passing an empty string", method);
        text = "";
    }
    return engine::JniHelper::newStringUTF(info.env, text);
}

// After the call: a pending Java exception is logged and cleared, and the local references are
// released. The class is released too: the main thread has no Java frame to drop it, so keeping
// it would leak one reference per call until the reference table overflows.
void finish(engine::JniMethodInfo& info, const char* method, jstring text = nullptr) {
    engine::JniHelper::clearPendingException(info.env, method);
    if (text != nullptr) info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classID);
}

}  // namespace

int jniCommonIntCall(const char* method, const char* className, const char* text) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(Ljava/lang/String;)I")) return 0;
    jstring jtext = newText(info, method, text);
    jint result = info.env->CallStaticIntMethod(info.classID, info.methodID, jtext);
    if (info.env->ExceptionCheck()) result = 0;
    finish(info, method, jtext);
    return result;
}

int jniCommonIntCall(const char* method, const char* className, const char* text, bool flag) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(Ljava/lang/String;Z)I")) return 0;
    jstring jtext = newText(info, method, text);
    jint result = info.env->CallStaticIntMethod(info.classID, info.methodID, jtext, static_cast<jboolean>(flag));
    if (info.env->ExceptionCheck()) result = 0;
    finish(info, method, jtext);
    return result;
}

void jniCommonVoidCall(const char* method, const char* className, const char* text) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(Ljava/lang/String;)V")) return;
    jstring jtext = newText(info, method, text);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jtext);
    finish(info, method, jtext);
}

void jniCommonVoidCall(const char* method, const char* className, const char* text, bool flag) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(Ljava/lang/String;Z)V")) return;
    jstring jtext = newText(info, method, text);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jtext, static_cast<jboolean>(flag));
    finish(info, method, jtext);
}

void jniCommonVoidCall(const char* method, const char* className, const char* text, long value) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(Ljava/lang/String;J)V")) return;
    jstring jtext = newText(info, method, text);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jtext, static_cast<jlong>(value));
    finish(info, method, jtext);
}

void jniCommonVoidCall(const char* method, const char* className, const char* text, int value) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(Ljava/lang/String;I)V")) return;
    jstring jtext = newText(info, method, text);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jtext, static_cast<jint>(value));
    finish(info, method, jtext);
}

void jniCommonVoidCall(const char* method, const char* className) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "()V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    finish(info, method);
}

void jniCommonVoidCall(const char* method, const char* className, unsigned int value) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(I)V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(value));
    finish(info, method);
}

void jniCommonVoidCall(const char* method, const char* className, float value) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(F)V")) return;
    // Floats travel through C varargs as doubles.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jdouble>(value));
    finish(info, method);
}

float jniCommonFloatCall(const char* method, const char* className) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "()F")) return 0.0f;
    jfloat result = info.env->CallStaticFloatMethod(info.classID, info.methodID);
    if (info.env->ExceptionCheck()) result = 0.0f;
    finish(info, method);
    return result;
}

bool jniCommonBoolCall(const char* method, const char* className) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "()Z")) return false;
    jboolean result = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    if (info.env->ExceptionCheck()) result = JNI_FALSE;
    finish(info, method);
    return result != 0;
}

bool jniCommonBoolCall(const char* method, const char* className, unsigned int value) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, className, "(I)Z")) return false;
    jboolean result = info.env->CallStaticBooleanMethod(info.classID, info.methodID, static_cast<jint>(value));
    if (info.env->ExceptionCheck()) result = JNI_FALSE;
    finish(info, method);
    return result != 0;
}

}  // namespace JniCalls

#include "Classes/JniCalls.h"

#include <string>

#include "platform/engine/base/Log.h"
#include "platform/engine/jni/JniStaticCall.h"

namespace JniCalls {
namespace {

// A null text would give Java a null reference; it passes as an empty string instead.
std::string textOf(const char* method, const char* text) {
    if (text != nullptr) return text;
    engine::log("JniCalls: %s got no text; passing an empty string", method);
    return {};
}

// These functions receive the method name first, the look-up takes the class name first. The call
// releases the class too: the main thread has no Java frame to drop it, so keeping it would leak one
// reference per call until the reference table overflows.
engine::JniStaticCall lookUp(const char* method, const char* className, const char* signature) {
    return engine::JniStaticCall(className, method, signature);
}

}  // namespace

int jniCommonIntCall(const char* method, const char* className, const char* text) {
    auto call = lookUp(method, className, "(Ljava/lang/String;)I");
    return call.found() ? call.callInt(call.text(textOf(method, text))) : 0;
}

int jniCommonIntCall(const char* method, const char* className, const char* text, bool flag) {
    auto call = lookUp(method, className, "(Ljava/lang/String;Z)I");
    return call.found() ? call.callInt(call.text(textOf(method, text)), static_cast<jboolean>(flag)) : 0;
}

void jniCommonVoidCall(const char* method, const char* className, const char* text) {
    auto call = lookUp(method, className, "(Ljava/lang/String;)V");
    if (call.found()) call.callVoid(call.text(textOf(method, text)));
}

void jniCommonVoidCall(const char* method, const char* className, const char* text, bool flag) {
    auto call = lookUp(method, className, "(Ljava/lang/String;Z)V");
    if (call.found()) call.callVoid(call.text(textOf(method, text)), static_cast<jboolean>(flag));
}

void jniCommonVoidCall(const char* method, const char* className, const char* text, long value) {
    auto call = lookUp(method, className, "(Ljava/lang/String;J)V");
    if (call.found()) call.callVoid(call.text(textOf(method, text)), static_cast<jlong>(value));
}

void jniCommonVoidCall(const char* method, const char* className, const char* text, int value) {
    auto call = lookUp(method, className, "(Ljava/lang/String;I)V");
    if (call.found()) call.callVoid(call.text(textOf(method, text)), static_cast<jint>(value));
}

void jniCommonVoidCall(const char* method, const char* className) {
    lookUp(method, className, "()V").callVoid();
}

void jniCommonVoidCall(const char* method, const char* className, unsigned int value) {
    lookUp(method, className, "(I)V").callVoid(static_cast<jint>(value));
}

void jniCommonVoidCall(const char* method, const char* className, float value) {
    // Floats travel through C varargs as doubles.
    lookUp(method, className, "(F)V").callVoid(static_cast<jdouble>(value));
}

float jniCommonFloatCall(const char* method, const char* className) {
    return lookUp(method, className, "()F").callFloat();
}

bool jniCommonBoolCall(const char* method, const char* className) {
    return lookUp(method, className, "()Z").callBool();
}

bool jniCommonBoolCall(const char* method, const char* className, unsigned int value) {
    return lookUp(method, className, "(I)Z").callBool(static_cast<jint>(value));
}

}  // namespace JniCalls

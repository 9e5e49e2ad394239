#pragma once

/// Static Java calls by method name, then class name. Each returns 0, 0.0 or false (or does nothing)
/// when the class or method is missing; a Java exception is logged and cleared.
namespace JniCalls {

int jniCommonIntCall(const char* method, const char* className, const char* text);
int jniCommonIntCall(const char* method, const char* className, const char* text, bool flag);

void jniCommonVoidCall(const char* method, const char* className, const char* text);
void jniCommonVoidCall(const char* method, const char* className, const char* text, bool flag);
/// The value reaches Java as a long with its sign.
void jniCommonVoidCall(const char* method, const char* className, const char* text, long value);
void jniCommonVoidCall(const char* method, const char* className, const char* text, int value);
void jniCommonVoidCall(const char* method, const char* className);
void jniCommonVoidCall(const char* method, const char* className, unsigned int value);
void jniCommonVoidCall(const char* method, const char* className, float value);

float jniCommonFloatCall(const char* method, const char* className);

bool jniCommonBoolCall(const char* method, const char* className);
bool jniCommonBoolCall(const char* method, const char* className, unsigned int value);

}  // namespace JniCalls

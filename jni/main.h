#pragma once

#include <jni.h>

/// The game's start hook: the device's glue calls it when the Java side first asks for the GL
/// context attributes, just before the engine asks the application for them. Writes one debug line
/// to the Android log, seeds the C library's 48-bit generator (lrand48) with a value that differs
/// per launch, and creates the application delegate, which the engine then keeps as the running
/// application for the rest of the process. Java thread of that request.
void native_app_init(JNIEnv* env, jobject thiz);

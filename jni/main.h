#pragma once

#include <jni.h>

/// The game's start hook: the device's glue calls it when the Java side first asks for the GL
/// context attributes, just before the engine asks the application for them. Writes one debug line
/// to the Android log and creates the application delegate, which the engine then keeps as the
/// running application for the rest of the process. Java thread of that request.
void native_app_init(JNIEnv* env, jobject thiz);

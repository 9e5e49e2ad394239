#include <jni.h>

#include "Host.h"

// The game's start hook, in libzolk.so. Weak, so the host still builds and says so when no game is linked.
void native_app_init(JNIEnv* env, jobject thiz) __attribute__((weak));

int main(int argc, char** argv) { return zolk::runHost(argc, argv, native_app_init); }

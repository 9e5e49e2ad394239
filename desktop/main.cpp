#include "Host.h"
#include "jni/main.h"

// The game's start hook lives in libzolk.so. Weak, so the host still builds, and says so, without a game.
void native_app_init(JNIEnv* env, jobject thiz) __attribute__((weak));

int main(int argc, char** argv) { return zolk::runHost(argc, argv, native_app_init); }

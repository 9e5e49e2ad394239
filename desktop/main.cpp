#include "jni/main.h"

#include "desktop/Host.h"

// The game's start hook lives in libzolk.so, with the one engine the host runs.
int main(int argc, char** argv) { return zolk::runHost(argc, argv, native_app_init); }

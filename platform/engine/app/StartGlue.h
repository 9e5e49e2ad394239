#pragma once

#include <jni.h>

#include <functional>

namespace engine {

/// The game's native start hook, as the device's Android glue calls it.
using StartHook = void (*)(JNIEnv*, jobject);

/// Starts an application the way the device does: calls `hook` with the calling thread's JNIEnv (null
/// without a JVM) and a null object; asks the application it created for its GL context attributes;
/// makes a view through the GL view factory with the name "zolk" when the director has none and sets
/// it; then calls applicationDidFinishLaunching(). False, with a log line, when the hook made no
/// application, no view could be made or launching failed. `beforeLaunch`, when given, runs just
/// before applicationDidFinishLaunching() (the desktop host waits there for the JVM it is making
/// while the view opens).
bool startApplication(StartHook hook, const std::function<void()>& beforeLaunch = {});
/// The application goes to the background / comes back (its handlers only).
void enterBackground();
void enterForeground();
/// Headless frame driver: runs `count` frames of the director's frame interval.
void advanceFrames(int count);
/// Runs frames until `seconds` of frame time have passed (rounded to whole frames).
void advanceSeconds(double seconds);

}  // namespace engine

#pragma once

#include <jni.h>

#include <string>
#include <vector>

// Starting and watching the app's Java side from a host or a test program.
namespace javaside {

/// The built jar holding the app's Java classes and the journal.
std::string jarPath();

/// Creates the process's one JVM on `classPath` (default: the jar) with `options` (tests add
/// "-Xcheck:jni"), capturing what the JVM itself prints, and hands it to the engine. Null on failure.
JavaVM* startJvm(const std::vector<std::string>& options = {}, const std::string& classPath = jarPath());

/// What the JVM printed since the last clear (e.g. -Xcheck:jni warnings). Any thread.
std::string jvmOutput();
void clearJvmOutput();

/// The journal of Java calls, one "Class.method(type:value, ...)" entry per call, oldest first.
/// Empty without a JVM or without the journal class. Calling thread's environment.
std::vector<std::string> journal();
void clearJournal();
/// The next Java call of `call` (e.g. "Ads.sharedOnEvent") throws after it is journaled.
void failNext(const std::string& call);

/// Presents an interstitial from a Java thread and waits until it is dismissed.
void simulateInterstitial();
/// Presses `button` of the last dialog from a Java thread; false when the native entry is unbound.
bool simulateDialogButton(int button);

}  // namespace javaside

/*
 * Forwards game service, tweet and ad requests to one Java class through JniCalls. Apart from the
 * empty initAd(), each function is a single call passing the Java method's name, the class and
 * then any arguments; no state is kept here.
 */
#include "Classes/NativeUtils.h"

#include "Classes/JniCalls.h"

namespace {
// Written in JNI form, with slashes in place of dots. Java is reached by this text and the method
// names below, so a rename on the Java side must be repeated here; the C++ compiler cannot notice
// a mismatch.
const char* const kNativeUtilsClass = "com/social/utils/NativeUtils";
}

bool NativeUtils::isSignedIn() { return JniCalls::jniCommonBoolCall("isSignedIn", kNativeUtilsClass); }

void NativeUtils::signIn() { JniCalls::jniCommonVoidCall("gameServicesSignIn", kNativeUtilsClass); }

void NativeUtils::signOut() { JniCalls::jniCommonVoidCall("gameServicesSignOut", kNativeUtilsClass); }

void NativeUtils::submitScore(const char* leaderboardId, long score) {
    JniCalls::jniCommonVoidCall("submitScore", kNativeUtilsClass, leaderboardId, score);
}

void NativeUtils::unlockAchievement(const char* achievementId) {
    JniCalls::jniCommonVoidCall("unlockAchievement", kNativeUtilsClass, achievementId);
}

void NativeUtils::incrementAchievement(const char* achievementId, int steps) {
    JniCalls::jniCommonVoidCall("incrementAchievement", kNativeUtilsClass, achievementId, steps);
}

void NativeUtils::showAchievements() { JniCalls::jniCommonVoidCall("showAchievements", kNativeUtilsClass); }

void NativeUtils::showLeaderboards() { JniCalls::jniCommonVoidCall("showLeaderboards", kNativeUtilsClass); }

void NativeUtils::showLeaderboard(const char* leaderboardId) {
    JniCalls::jniCommonVoidCall("showLeaderboard", kNativeUtilsClass, leaderboardId);
}

void NativeUtils::sharingTweet(const char* text) {
    JniCalls::jniCommonVoidCall("sharingTweet", kNativeUtilsClass, text);
}

void NativeUtils::initAd() {}

void NativeUtils::showAd() { JniCalls::jniCommonVoidCall("showAd", kNativeUtilsClass); }

void NativeUtils::hideAd() { JniCalls::jniCommonVoidCall("hideAd", kNativeUtilsClass); }

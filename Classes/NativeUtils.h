#pragma once

/// The game's face of the Java class "com/social/utils/NativeUtils": game services, tweets, ads.
/// Main thread only. Nothing happens when Java is missing.
class NativeUtils {
public:
    static bool isSignedIn();
    static void signIn();
    static void signOut();
    /// `score` in milliseconds survived; reaches Java as a long with its sign.
    static void submitScore(const char* leaderboardId, long score);
    static void unlockAchievement(const char* achievementId);
    static void incrementAchievement(const char* achievementId, int steps);
    static void showAchievements();
    static void showLeaderboards();
    static void showLeaderboard(const char* leaderboardId);
    static void sharingTweet(const char* text);
    /// Does nothing: ads are set up through qv::Ads.
    static void initAd();
    static void showAd();
    static void hideAd();
};

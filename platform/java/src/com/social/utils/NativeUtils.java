package com.social.utils;

import com.zolk.desktop.Journal;

/** Game services, tweets and ads as a desktop can honestly offer them: journaled, nothing sent. */
public final class NativeUtils {
    private static volatile boolean signedIn = false;

    private NativeUtils() {}

    public static boolean isSignedIn() {
        Journal.record("NativeUtils.isSignedIn");
        return signedIn;
    }

    public static void gameServicesSignIn() {
        Journal.record("NativeUtils.gameServicesSignIn");
        signedIn = true;
    }

    public static void gameServicesSignOut() {
        Journal.record("NativeUtils.gameServicesSignOut");
        signedIn = false;
    }

    public static void submitScore(String leaderboardId, long score) {
        Journal.record("NativeUtils.submitScore", leaderboardId, score);
    }

    public static void unlockAchievement(String achievementId) {
        Journal.record("NativeUtils.unlockAchievement", achievementId);
    }

    public static void incrementAchievement(String achievementId, int steps) {
        Journal.record("NativeUtils.incrementAchievement", achievementId, steps);
    }

    public static void showAchievements() {
        Journal.record("NativeUtils.showAchievements");
    }

    public static void showLeaderboards() {
        Journal.record("NativeUtils.showLeaderboards");
    }

    public static void showLeaderboard(String leaderboardId) {
        Journal.record("NativeUtils.showLeaderboard", leaderboardId);
    }

    public static void sharingTweet(String text) {
        Journal.record("NativeUtils.sharingTweet", text);
    }

    public static void showAd() {
        Journal.record("NativeUtils.showAd");
    }

    public static void hideAd() {
        Journal.record("NativeUtils.hideAd");
    }
}

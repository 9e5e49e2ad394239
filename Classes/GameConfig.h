#pragma once

#include <cstdint>
#include <string>

#include "extensions/qv_ads/android_lib/jni/AdNetworkParams.h"

// The game's configuration. Every unit that includes this header holds its own copy of these constants
// (internal linkage); the copies are equal.
//
// Keys and secrets are not fixed here: each is a setting whose built-in value is only the default.
// An override comes from the environment variable of the setting's name, or else from a line
// "<name>=<value>" of the file `secretsFileName` in the data folder. An empty value, in either place,
// overrides nothing (one log line names the setting). Values are never logged.

namespace Game::config {

/// One key or secret: the name of its environment variable (and of its line in the secrets file),
/// and the value used when neither gives one.
struct SecretSetting {
    const char* name;
    const char* defaultValue;

    /// The environment's value, else the secrets file's, else the default. Reads anew on every call.
    std::string value() const;
};

/// The secrets file, looked for in the settings store's folder (the data folder the host chose).
inline constexpr const char* secretsFileName = "secrets.conf";

// Ad event names 1-5 come with the kit's ads interface: qv::adEventOnResume ... qv::adEvent3.

static const SecretSetting customSecret{"ZOLK_CUSTOM_SECRET", "DemoHiddenWordQ7x2k"};
static const SecretSetting cloudSyncGameKey{"ZOLK_CLOUD_SYNC_GAME_KEY",
                                            "3c07d52b-19e4-4a0f-b3e8-97d1a06c45b2"};
static const SecretSetting cloudSyncEnvironmentKey{"ZOLK_CLOUD_SYNC_ENVIRONMENT_KEY",
                                                   "e8a40f73-2d6c-4e91-8c3a-5f0b7e29d1c6"};
static const SecretSetting twitterConsumerKey{"ZOLK_TWITTER_CONSUMER_KEY", "Hm8TrVd0LxGe7NuKs3QoWb9Zy"};
static const SecretSetting twitterConsumerSecret{"ZOLK_TWITTER_CONSUMER_SECRET",
                                                 "Vt5LmWp0RzKd8HsYe2NgUq6JxTb4FoAi1ClMr9EwGu3PjSn7Ok"};
/// The title's second form; nothing reads it.
static const std::string secondTitle = "ZLOK";
/// The game's 170 x 170 icon picture; nothing reads it.
static const std::string iconLink = "https://i.imgur.com/zolk/icon170.png";
static const SecretSetting appLovinSdkKey{
    "ZOLK_APPLOVIN_SDK_KEY",
    "Ec4rQi1WvNr8SlNn7EoUc9CgWq9XzOq1OqSp5TrFp8IoVl9UiUl4JgKa2DrLl8UgLl3PpCs3QnLo7RuTv5ShNd"};
/// The game's details page in the store; the tweet texts end with it.
static const std::string storePageLink = "https://play.google.com/store/apps/details?id=com.plovikam.zolk";
/// The store's search for the publisher's other games.
static const std::string publisherSearchLink = "market://search?q=pub:\"Plovikam\"";
static const qv::AdMobParams adMobParams{"ca-app-pub-1592604713358026/2948103576",
                                         "ca-app-pub-5071428390316642/1836407912"};
static const SecretSetting chartboostAppId{"ZOLK_CHARTBOOST_APP_ID", "a0c47f29e6d1b8853f02c6ad"};
static const SecretSetting chartboostAppSignature{"ZOLK_CHARTBOOST_APP_SIGNATURE",
                                                  "b7a05e96d2f8c31047be6a9d05c2f78e13b49a60"};

/// The best-time leaderboard, shown from the menu and fed at each game over.
inline constexpr const char* bestTimeLeaderboardId = "Hx7RmPt2Ld9WnZe5Tq";

/// An achievement and the run length a run must exceed to unlock it.
struct Achievement {
    std::int32_t thresholdMs;
    const char* id;
};
/// Highest threshold first: a long run unlocks them from the 50 s one down.
inline constexpr Achievement achievements[] = {
    {50000, "Hx7RmPt2Ld9WnZe5Uv"}, {30000, "Hx7RmPt2Ld9WnZe5Ws"}, {20000, "Hx7RmPt2Ld9WnZe5Yk"},
    {15000, "Hx7RmPt2Ld9WnZe5Bm"}, {10000, "Hx7RmPt2Ld9WnZe5Dj"},
};

/// The AppLovin and Chartboost records, built from their settings; nothing sets those networks up.
inline qv::AppLovinParams appLovinParams() { return qv::AppLovinParams(appLovinSdkKey.value()); }
inline qv::ChartboostParams chartboostParams() {
    return qv::ChartboostParams(chartboostAppId.value(), chartboostAppSignature.value());
}

}  // namespace Game::config

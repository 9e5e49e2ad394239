// The configuration: fixed values, and keys and secrets as settings overridable from the environment or
// the data folder's secrets file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Classes/GameConfig.h"
#include "platform/engine/base/Log.h"
#include "tests/game/game_fixture.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace Game::config;

// The settings whose environment variables the fixture clears around each test. A setting tested
// here but missing from this array could pick up a value from the shell that runs the program.
const SecretSetting* const allSecrets[] = {
    &customSecret,          &cloudSyncGameKey, &cloudSyncEnvironmentKey, &twitterConsumerKey,
    &twitterConsumerSecret, &appLovinSdkKey,   &chartboostAppId,         &chartboostAppSignature};

class GameConfigTest : public gametest::ServicesTest {
protected:
    // The base class goes first, giving the test a new data folder and an empty log capture.
    // Clearing the variables then leaves the built-in values in force until a test sets an
    // override.
    void SetUp() override {
        ServicesTest::SetUp();
        for (const SecretSetting* secret : allSecrets) unsetenv(secret->name);
    }
    // setenv changes the whole process, so what a test sets would reach the tests after it unless
    // it is removed here.
    void TearDown() override {
        for (const SecretSetting* secret : allSecrets) unsetenv(secret->name);
        ServicesTest::TearDown();
    }
    void writeSecretsFile(const std::string& text) {
        zolktest::writeText(dataFolder.file(secretsFileName), text);
    }
};

TEST_F(GameConfigTest, FixedValues) {
    EXPECT_EQ(qv::adEventOnResume, "On Resume");
    EXPECT_EQ(qv::adEventOnLevelEnded, "On Level Ended");
    EXPECT_EQ(secondTitle, "ZLOK");
    EXPECT_EQ(storePageLink, "https://play.google.com/store/apps/details?id=com.plovikam.zolk");
    EXPECT_EQ(publisherSearchLink, "market://search?q=pub:\"Plovikam\"");
    EXPECT_EQ(iconLink.rfind("https://", 0), 0u);
    EXPECT_EQ(adMobParams.firstAdUnitId, "ca-app-pub-1592604713358026/2948103576");
    EXPECT_EQ(adMobParams.secondAdUnitId, "ca-app-pub-5071428390316642/1836407912");
}

TEST_F(GameConfigTest, WithoutOverridesEverySecretIsItsBuiltInValue) {
    const struct {
        const SecretSetting* secret;
        const char* value;
    } defaults[] = {
        {&customSecret, "DemoHiddenWordQ7x2k"},
        {&cloudSyncGameKey, "3c07d52b-19e4-4a0f-b3e8-97d1a06c45b2"},
        {&cloudSyncEnvironmentKey, "e8a40f73-2d6c-4e91-8c3a-5f0b7e29d1c6"},
        {&twitterConsumerKey, "Hm8TrVd0LxGe7NuKs3QoWb9Zy"},
        {&twitterConsumerSecret, "Vt5LmWp0RzKd8HsYe2NgUq6JxTb4FoAi1ClMr9EwGu3PjSn7Ok"},
        {&appLovinSdkKey,
         "Ec4rQi1WvNr8SlNn7EoUc9CgWq9XzOq1OqSp5TrFp8IoVl9UiUl4JgKa2DrLl8UgLl3PpCs3QnLo7RuTv5ShNd"},
        {&chartboostAppId, "a0c47f29e6d1b8853f02c6ad"},
        {&chartboostAppSignature, "b7a05e96d2f8c31047be6a9d05c2f78e13b49a60"},
    };
    // The setting's name is streamed so that a failure says which row broke.
    for (const auto& row : defaults) EXPECT_EQ(row.secret->value(), row.value) << row.secret->name;
    // The parameter structs must carry the settings' values too, not only the settings themselves.
    EXPECT_EQ(appLovinParams().sdkKey, appLovinSdkKey.defaultValue);
    EXPECT_EQ(chartboostParams().appSignature, chartboostAppSignature.defaultValue);
}

TEST_F(GameConfigTest, EnvironmentOverridesTheFileWhichOverridesTheDefault) {
    // One file holds several forms at once: a comment, a plain pair, a pair ending in CRLF whose
    // carriage return must not enter the value, a blank line and a repeated name whose later value
    // counts.
    writeSecretsFile(
        "# keys of the test account\n"
        "ZOLK_CUSTOM_SECRET=from-file\n"
        "ZOLK_TWITTER_CONSUMER_SECRET=file-secret\r\n"
        "ZOLK_CHARTBOOST_APP_ID=first\n"
        "\n"
        "ZOLK_CHARTBOOST_APP_ID=last wins\n");
    // This name is in the file as well, so it shows the environment winning; the SDK key below is
    // set in the environment alone.
    setenv("ZOLK_CUSTOM_SECRET", "from-env", 1);
    setenv("ZOLK_APPLOVIN_SDK_KEY", "env-sdk-key", 1);

    EXPECT_EQ(customSecret.value(), "from-env");
    EXPECT_EQ(twitterConsumerSecret.value(), "file-secret");
    EXPECT_EQ(chartboostAppId.value(), "last wins");
    EXPECT_EQ(appLovinParams().sdkKey, "env-sdk-key");
    EXPECT_EQ(chartboostParams().appId, "last wins");
    // Set in neither place, so the built-in value remains.
    EXPECT_EQ(twitterConsumerKey.value(), twitterConsumerKey.defaultValue);
}

TEST_F(GameConfigTest, BadLinesAreLoggedByNumberWithoutTheirText) {
    writeSecretsFile(
        "ZOLK_CUSTOM_SECRET=good\n"
        "ZOLK_TWITTER_CONSUMER_SECRET oops-leaked-value\n"
        "=no-name-leaked-value\n");
    EXPECT_EQ(twitterConsumerSecret.value(), twitterConsumerSecret.defaultValue);
    // Both counts are taken after a single value() call, so they do not depend on what a second
    // read would log.
    EXPECT_EQ(engine::LogCapture::count("GameConfig: secrets.conf line 2 ignored"), 1);
    EXPECT_EQ(engine::LogCapture::count("GameConfig: secrets.conf line 3 ignored"), 1);
    EXPECT_EQ(customSecret.value(), "good");
    // The values contain the marker words "leaked" and "good", so finding either word in the log
    // would mean that a secret's text was printed.
    for (const auto& line : engine::LogCapture::lines()) {
        EXPECT_EQ(line.find("leaked"), std::string::npos) << line;
        EXPECT_EQ(line.find("good"), std::string::npos) << line;
    }
}

TEST_F(GameConfigTest, AnEmptyEnvironmentValueDoesNotOverride) {
    // This defines the variable with an empty text, which differs from unsetting it: getenv then
    // returns a pointer to "" and not null.
    setenv("ZOLK_CLOUD_SYNC_GAME_KEY", "", 1);
    EXPECT_EQ(cloudSyncGameKey.value(), cloudSyncGameKey.defaultValue);
    EXPECT_EQ(
        engine::LogCapture::count("GameConfig: the environment gives ZOLK_CLOUD_SYNC_GAME_KEY no value"), 1);
}

// "NAME=" in the file is no value either: it keeps what the setting would be without that line.
TEST_F(GameConfigTest, AnEmptyValueInTheFileDoesNotOverride) {
    writeSecretsFile(
        "ZOLK_CLOUD_SYNC_GAME_KEY=\n"
        "ZOLK_TWITTER_CONSUMER_KEY=kept-value\n"
        "ZOLK_TWITTER_CONSUMER_KEY=\r\n");
    EXPECT_EQ(cloudSyncGameKey.value(), cloudSyncGameKey.defaultValue);
    EXPECT_EQ(
        engine::LogCapture::count("GameConfig: secrets.conf line 1 gives ZOLK_CLOUD_SYNC_GAME_KEY no value"),
        1);
    EXPECT_EQ(twitterConsumerKey.value(), "kept-value");
    EXPECT_EQ(engine::LogCapture::count("line 3 gives ZOLK_TWITTER_CONSUMER_KEY no value"), 1);
    // The empty environment value passes over to the file, as before.
    setenv("ZOLK_TWITTER_CONSUMER_KEY", "", 1);
    EXPECT_EQ(twitterConsumerKey.value(), "kept-value");
    // The file's real value must stay out of the log, even though lines about that very setting
    // were written.
    for (const auto& line : engine::LogCapture::lines())
        EXPECT_EQ(line.find("kept-value"), std::string::npos) << line;
}

}  // namespace

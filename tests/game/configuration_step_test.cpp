// gamemetadata::initQvTandrel: the configuration reaching each kit service, in order, in a process
// with the JVM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/GameConfig.h"
#include "Classes/gamemetadata.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/base/Log.h"
#include "platform/packages/cloudsync/Highway.h"
#include "platform/packages/levels/LevelUp.h"
#include "platform/packages/profile/Profile.h"
#include "platform/packages/store/KeyValueStorage.h"
#include "platform/packages/store/ServiceManager.h"
#include "tests/game/game_fixture.h"
#include "tests/support/TestFiles.h"

namespace {

// Runs gamemetadata::initQvTandrel against process-wide shared services and checks what reached
// them through their state, the captured log lines and the journal of calls. The services outlive
// a single test, so the fixture resets them first; otherwise a test could pass on what an earlier
// one had set up.
class ConfigurationStepTest : public gametest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs its checks without
        // the JVM.
        ASSERT_TRUE(gametest::haveJvm());
        store::ServiceManager::shared().reset();
        cloudsync::Highway::shared().reset();
        profile::Profile::shared().reset();
        levels::LevelUp::shared().reset();
        // The journal and the log are emptied last, so nothing written during the resets above
        // counts towards a test.
        gametest::clearJournal();
        engine::LogCapture::clear();
    }
};

// Index of the first captured line holding `text`; -1 when none.
int lineOf(const std::vector<std::string>& lines, const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    // Being below every real index, -1 lets callers check presence and order with plain
    // comparisons.
    return -1;
}

TEST_F(ConfigurationStepTest, EveryKitServiceIsSetUpInOrder) {
    gamemetadata::initQvTandrel();

    // A copy, so it still holds the startup lines for the secret check after the log is cleared
    // below.
    const auto lines = engine::LogCapture::lines();
    const int core = lineOf(lines, "store: core service started");
    const int cloud = lineOf(lines, "cloudsync: started");
    const int social = lineOf(lines, "SWProfile: Profile has initialized");
    const int levelsOpen = lineOf(lines, "SWLevelUp: All levels are force opened.");
    // Only the first index needs its own check: each later one must exceed the one before. With
    // core 0 and cloud 3, a missing social line gives -1, and 3 < -1 fails.
    ASSERT_GE(core, 0);
    EXPECT_LT(core, cloud);
    EXPECT_LT(cloud, social);
    EXPECT_LT(social, levelsOpen);

    EXPECT_TRUE(store::ServiceManager::shared().isCoreServiceStarted());
    EXPECT_EQ(store::KeyValueStorage::getValue(store::KeyValueStorage::kReferrerKey),
              "Quorb - ZOLK [Android]");
    const cloudsync::StartRequest& request = cloudsync::Highway::shared().lastRequest();
    EXPECT_EQ(request.at("gameKey"), "3c07d52b-19e4-4a0f-b3e8-97d1a06c45b2");
    EXPECT_EQ(request.at("envKey"), "e8a40f73-2d6c-4e91-8c3a-5f0b7e29d1c6");
    EXPECT_TRUE(profile::Profile::shared().isInitialized());
    EXPECT_EQ(profile::Profile::shared().configuredProviders().count("twitter"), 1u);
    EXPECT_EQ(qv::SWLevelUp::shared()->getLevelsCount(), 1u);

    // The first two literals join into one string, so this is two calls. The whole vector is
    // compared, so an extra, missing or reordered call fails.
    const std::vector<std::string> expectedJournal = {
        "Ads.sharedInitAdMob(String:\"ca-app-pub-1592604713358026/2948103576\", "
        "String:\"ca-app-pub-5071428390316642/1836407912\")",
        "Ads.sharedAddNetworkToEvent(int:0, String:\"On Resume\")",
    };
    EXPECT_EQ(gametest::journal(), expectedJournal);

    // Level 0 is open at once.
    engine::LogCapture::clear();
    qv::SWLevelUp::shared()->onLevelStarted(0);
    EXPECT_EQ(engine::LogCapture::count("SWLevelUp: Started level with index: 0."), 1);
    qv::SWLevelUp::shared()->onLevelEnded(0, false);

    // No key or secret appears in the log.
    using namespace Game::config;
    for (const SecretSetting* secret : {&customSecret, &cloudSyncGameKey, &cloudSyncEnvironmentKey,
                                        &twitterConsumerKey, &twitterConsumerSecret}) {
        for (const auto& line : lines)
            EXPECT_EQ(line.find(secret->defaultValue), std::string::npos) << secret->name << " in: " << line;
    }
}

TEST_F(ConfigurationStepTest, OverriddenKeysReachTheirPackage) {
    // One key comes from the file and the other from the environment, so each source is checked by
    // itself. Both must be in place before the step runs.
    zolktest::writeText(dataFolder.file(Game::config::secretsFileName),
                        "ZOLK_CLOUD_SYNC_ENVIRONMENT_KEY=env-key-from-file\n");
    setenv("ZOLK_CLOUD_SYNC_GAME_KEY", "game-key-from-env", 1);
    gamemetadata::initQvTandrel();
    // Removed straight after the step, because the environment belongs to the process and would
    // carry this game key into later tests that expect the built-in one.
    unsetenv("ZOLK_CLOUD_SYNC_GAME_KEY");

    const cloudsync::StartRequest& request = cloudsync::Highway::shared().lastRequest();
    EXPECT_EQ(request.at("gameKey"), "game-key-from-env");
    EXPECT_EQ(request.at("envKey"), "env-key-from-file");
}

TEST_F(ConfigurationStepTest, TheCoreGetsTheConfiguredCustomSecret) {
    // An empty secret in the file overrides nothing: the core gets the built-in one and starts.
    zolktest::writeText(dataFolder.file(Game::config::secretsFileName), "ZOLK_CUSTOM_SECRET=\n");
    gamemetadata::initQvTandrel();
    EXPECT_TRUE(store::ServiceManager::shared().isCoreServiceStarted());
    EXPECT_EQ(engine::LogCapture::count("store: customSecret is missing or empty"), 0);
    // The empty entry is reported once, while the core's own complaint about a missing secret must
    // not appear.
    EXPECT_EQ(engine::LogCapture::count("gives ZOLK_CUSTOM_SECRET no value"), 1);
    // The rest of the step still runs.
    EXPECT_EQ(gametest::journal().size(), 2u);
}

}  // namespace

// Core and cloud-sync bootstraps over the store core and cloud-sync packages.
#include <gtest/gtest.h>

#include "extensions/qv_tandrel/qv_swcore.h"
#include "extensions/qv_tandrel/qv_swhighway.h"
#include "platform/packages/cloudsync/Highway.h"
#include "platform/packages/store/CoreEventDispatcher.h"
#include "platform/packages/store/KeyValueStorage.h"
#include "platform/packages/store/ServiceManager.h"
#include "tests/kit/kit_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Checks that the two bootstraps hand the right values to the store and cloud-sync packages, and
// what happens when a package refuses them. The packages and the bootstraps are process-wide
// singletons, so the fixtures reset the packages around the tests. Results are read back from the
// packages, from the captured log and from the settings file. A core has to go through init()
// before it receives events, and releaseShared() ends that; a refused cloud-sync start ends the
// process, so it is tested in a child process.
class SWCoreTest : public kittest::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        store::ServiceManager::shared().reset();
        core = qv::SWCore::shared();
    }
    void TearDown() override {
        core->releaseShared();
        KitTest::TearDown();
    }
    qv::SWCore* core = nullptr;
};

// The name goes in unchanged, so an empty one leaves two blanks before the bracket. init() runs
// twice on the same core, and the later referrer replaces the earlier one, which is why the
// reopened store is expected to hold the empty-name form.
TEST_F(SWCoreTest, TheReferrerNamesDeveloperGameAndPlatform) {
    const std::pair<std::string, std::string> cases[] = {
        {"ZOLK", "Quorb - ZOLK [Android]"},
        {"", "Quorb -  [Android]"},
    };
    for (const auto& [appName, referrer] : cases) {
        core->init("secret-1", appName);
        EXPECT_EQ(store::KeyValueStorage::getValue(store::KeyValueStorage::kReferrerKey), referrer);
    }
    // Kept in the settings file, not only in memory.
    engine::SettingsStore::shared().open(data_.path());
    EXPECT_EQ(store::KeyValueStorage::getValue(store::KeyValueStorage::kReferrerKey), "Quorb -  [Android]");
}

// init() does not stop when the package refuses the secret: the referrer is written all the same,
// and the caller sees the refusal through isCoreServiceStarted() or the log.
TEST_F(SWCoreTest, AnEmptyCustomSecretIsRefusedByThePackageAndTheReferrerIsStillStored) {
    core->init("", "ZOLK");
    EXPECT_FALSE(store::ServiceManager::shared().isCoreServiceStarted());
    EXPECT_EQ(log(), Lines{"store: customSecret is missing or empty; the core service is not started"});
    EXPECT_EQ(store::KeyValueStorage::getValue(store::KeyValueStorage::kReferrerKey),
              "Quorb - ZOLK [Android]");

    // No entry, or no parameters at all: refused with the same line.
    engine::LogCapture::clear();
    EXPECT_FALSE(store::ServiceManager::shared().setCommonParams(engine::Dictionary::create()));
    EXPECT_FALSE(store::ServiceManager::shared().setCommonParams(nullptr));
    EXPECT_EQ(
        engine::LogCapture::count("store: customSecret is missing or empty; the core service is not started"),
        2);
    EXPECT_FALSE(store::ServiceManager::shared().isCoreServiceStarted());
}

// The log is compared as a whole, so a further line of any kind fails the test, not just one with
// the secret in it.
TEST_F(SWCoreTest, TheCustomSecretStartsTheCoreAndIsNeverLoggedOrStored) {
    const std::string secret = "s3cr3t-XYZZY-9137";
    core->init(secret, "ZOLK");
    EXPECT_TRUE(store::ServiceManager::shared().isCoreServiceStarted());
    EXPECT_EQ(log(), Lines{"store: core service started"});
    EXPECT_EQ(engine::LogCapture::count(secret), 0);
    // Settings are written on the store's writer thread; reading the file before that work is
    // finished could find it incomplete.
    ASSERT_TRUE(engine::SettingsStore::shared().finishWrites());
    std::ifstream in(engine::SettingsStore::shared().filePath(), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), {});
    // Without this check an empty or missing file would let the search for the secret below pass
    // without proving anything.
    EXPECT_NE(stored.find("Quorb"), std::string::npos) << "the settings file was written";
    EXPECT_EQ(stored.find(secret), std::string::npos);
}

// The reward lines carry the name "Gold Coins" and not the id, and the custom event line leaves
// out its extra data; the exact comparison would catch "do-not-log" in the output.
TEST_F(SWCoreTest, CoreEventsAreLoggedFromInitOnwards) {
    store::CoreEventDispatcher& dispatcher = store::CoreEventDispatcher::shared();
    store::Reward* reward = store::Reward::create("coins_id", "Gold Coins");
    dispatcher.fireRewardGiven(reward);
    EXPECT_TRUE(log().empty()) << "not registered before init";

    core->init("secret", "ZOLK");
    engine::LogCapture::clear();
    engine::Dictionary* extra = engine::Dictionary::create();
    extra->setObject(engine::String::create("do-not-log"), "detail");
    dispatcher.fireRewardGiven(reward);
    dispatcher.fireRewardTaken(reward);
    dispatcher.fireCustomEvent(engine::String::create("level_up"), extra);
    EXPECT_EQ(log(), (Lines{"SWCore: Reward Gold Coins was given", "SWCore: Reward Gold Coins was taken",
                            "SWCore: Custom event arrived level_up"}));
}

// The counts trace who owns the core: 2 after init(), 3 with the test's retain(), and 1 after
// releaseShared() has dropped both the kit's and the dispatcher's references. Without that
// retain() the object could be gone before its count is read.
TEST_F(SWCoreTest, ReleaseUnregistersAndANewInstanceWaitsForItsOwnInit) {
    core->init("secret", "ZOLK");
    store::CoreEventDispatcher& dispatcher = store::CoreEventDispatcher::shared();
    EXPECT_EQ(core->getReferenceCount(), 2u) << "the kit's and the dispatcher's";

    qv::SWCore* old = core;
    old->retain();
    old->releaseShared();
    EXPECT_FALSE(dispatcher.isRegistered(old));
    EXPECT_EQ(old->getReferenceCount(), 1u) << "only the test's own reference is left";
    old->release();

    // Stored in the fixture's member so that TearDown() releases the new instance and not the old
    // one. Creating it does not register it; that takes its own init().
    core = qv::SWCore::shared();
    EXPECT_FALSE(dispatcher.isRegistered(core));
    engine::LogCapture::clear();
    dispatcher.fireCustomEvent(engine::String::create("early"), nullptr);
    EXPECT_TRUE(log().empty());
    core->init("secret", "ZOLK");
    engine::LogCapture::clear();
    dispatcher.fireCustomEvent(engine::String::create("late"), nullptr);
    EXPECT_EQ(log(), Lines{"SWCore: Custom event arrived late"});
}

class SWHighwayTest : public kittest::KitTest {
protected:
    // Clears what an earlier start left in the package, so lastRequest() and isStarted() speak for
    // the current test.
    void SetUp() override {
        KitTest::SetUp();
        cloudsync::Highway::shared().reset();
    }
    void TearDown() override {
        cloudsync::Highway::shared().reset();
        KitTest::TearDown();
    }
};

// The request is compared as a whole, so an address entry added by init() would fail here. The
// keys also have different values, which shows up a swap of the two arguments.
TEST_F(SWHighwayTest, StartsWithTheTwoKeysAndNoAddresses) {
    qv::SWHighway::shared()->init("game-key-1", "env-key-2");
    const cloudsync::Highway& package = cloudsync::Highway::shared();
    EXPECT_TRUE(package.isStarted());
    EXPECT_EQ(package.lastRequest(),
              (cloudsync::StartRequest{{"envKey", "env-key-2"}, {"gameKey", "game-key-1"}}));

    // The package itself carries addresses when it is given them.
    cloudsync::Highway::shared().start(engine::String::create("g"), engine::String::create("e"),
                                       engine::String::create("https://sync.example"), nullptr);
    // package refers to the same singleton, so it shows the second start. The address passed as
    // null leaves no entry at all, rather than an empty one.
    EXPECT_EQ(package.lastRequest().count("cloudServerAddress"), 1u);
    EXPECT_EQ(package.lastRequest().count("servicesAddress"), 0u);
}

// The package is reset between the two rounds, so "g2" can come from the new instance's init()
// alone. The new pointer is not compared with the old one, since a freed address may be used
// again.
TEST_F(SWHighwayTest, ReleaseAndRecreate) {
    qv::SWHighway::shared()->init("g", "e");
    qv::SWHighway::shared()->releaseShared();
    cloudsync::Highway::shared().reset();
    qv::SWHighway* fresh = qv::SWHighway::shared();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(qv::SWHighway::shared(), fresh);
    fresh->init("g2", "e2");
    EXPECT_EQ(cloudsync::Highway::shared().lastRequest().at("gameKey"), "g2");
    fresh->releaseShared();
}

using SWHighwayDeathTest = SWHighwayTest;

TEST_F(SWHighwayDeathTest, ARefusedStartEndsTheProcessWithStatusOne) {
    // In this style the child runs the test program anew up to the statement under test, instead
    // of going on from a fork of a process that may have other threads, such as the store's
    // writer.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT matches the child's stderr, and the fixture has switched the log echo off;
    // without it the expected line would not show up there.
    engine::LogCapture::setEcho(true);
    struct Case {
        const char* gameKey;
        const char* envKey;
        cloudsync::StartHandler javaSide;
        const char* line;
    };
    const Case cases[] = {
        {"", "env", nullptr, "cloudsync: start failed: the game key is empty"},
        {"game", "", nullptr, "cloudsync: start failed: the environment key is empty"},
        {"game", "env", [](const cloudsync::StartRequest&) { return std::string("server said no"); },
         "cloudsync: start failed: server said no"},
    };
    for (const Case& c : cases) {
        // Set outside EXPECT_EXIT, yet the child has it too, because it runs the loop again up to
        // its own case. The text a handler returns becomes the reason in the log line, as in the
        // third case; the first two are refused for an empty key with no handler set.
        cloudsync::Highway::shared().setStartHandler(c.javaSide);
        EXPECT_EXIT(qv::SWHighway::shared()->init(c.gameKey, c.envKey), ::testing::ExitedWithCode(1), c.line);
    }
}

}  // namespace

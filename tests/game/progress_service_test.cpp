// Game::ProgressManager over the real level bookkeeping, with a clock the test moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "Classes/SettingsManager.h"
#include "Classes/adf.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/settings/SettingsFile.h"
#include "platform/engine/settings/SettingsStore.h"
#include "platform/packages/levels/Clock.h"
#include "platform/packages/levels/LevelUp.h"
#include "tests/game/game_fixture.h"
#include "tests/support/TestFiles.h"

namespace {

using Game::ProgressManager;

// The fixture's own clock stands in for real time, so a run lasts exactly as many milliseconds as
// a test asks for and nothing sleeps. Setup goes from the base services to the clock, then to the
// level state, which is process-wide and would otherwise carry over from the previous test.
class ProgressServiceTest : public gametest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The lambda reads `now` through `this`, so changing the member moves the time the level
        // code sees.
        levels::setClock([this] { return now; });
        levels::LevelUp::shared().reset();
        qv::SWLevelUp::shared()->init(1);
        qv::SWLevelUp::shared()->forceOpenAllLevels();
    }
    void TearDown() override {
        // Takes the lambda out while the fixture it points into still exists; left in place, it
        // would read a destroyed object in later tests.
        levels::setClock(nullptr);
        ServicesTest::TearDown();
    }
    // One completed run of level 0, as the playfield ends it.
    void run(std::int64_t ms) {
        // The clock moves between the two calls, so the run's play time is exactly `ms`.
        qv::SWLevelUp::shared()->onLevelStarted(0);
        now += ms;
        qv::SWLevelUp::shared()->onLevelEnded(0, true);
    }
    // Reaches past the manager to the score object itself, to see a pending value that the
    // manager's time getters don't show. Usable once SetUp has initialised the levels.
    static levels::Score* worldScore() {
        return levels::LevelUp::shared().getWorld("GlobalWorld")->getScore("Score");
    }

    // Milliseconds. The start is not zero, so a time taken from the absolute clock instead of a
    // difference would show: run(8000) goes from 1,000,000 to 1,008,000 and must give 8000.
    std::int64_t now = 1'000'000;
};

// Longer is better here: 5000 after 8000 changes nothing, while 8001, a single millisecond more,
// becomes the new best.
TEST_F(ProgressServiceTest, BestTimeIsTheLongestCompletedRun) {
    auto progress = ProgressManager::shared();
    EXPECT_EQ(progress->getBestTime(), 0);
    run(8000);
    EXPECT_EQ(progress->getBestTime(), 8000);
    run(5000);
    EXPECT_EQ(progress->getBestTime(), 8000);
    run(8001);
    EXPECT_EQ(progress->getBestTime(), 8001);
    EXPECT_EQ(ProgressManager::shared(), progress);
}

// The value is live: it follows the clock while the run is open and falls back to 0 once the run
// has ended.
TEST_F(ProgressServiceTest, LastTimeIsTheCurrentRunsPlayTime) {
    auto progress = ProgressManager::shared();
    qv::SWLevelUp::shared()->onLevelStarted(0);
    now += 1234;
    EXPECT_EQ(progress->getLastTime(), 1234);
    qv::SWLevelUp::shared()->onLevelEnded(0, true);
    EXPECT_EQ(progress->getLastTime(), 0);
}

// The completed run comes first so that a latest score and a record already exist to compare
// against.
TEST_F(ProgressServiceTest, SubmittedTimeIsAPendingScoreAndNothingIsCommitted) {
    run(8000);
    const double latestBefore = qv::SWLevelUp::shared()->getGlobalLastScore();
    const double recordBefore = qv::SWLevelUp::shared()->getGlobalBestScore();
    // Flushing first makes the file match memory, so a later difference can come only from the
    // submit.
    ASSERT_TRUE(engine::SettingsStore::shared().flush());
    const std::string fileBefore = zolktest::readText(engine::SettingsStore::shared().filePath());

    ProgressManager::shared()->submitHiScores(8000);
    EXPECT_EQ(worldScore()->getTempScore(), 8000.0);
    EXPECT_EQ(qv::SWLevelUp::shared()->getGlobalLastScore(), latestBefore);
    EXPECT_EQ(qv::SWLevelUp::shared()->getGlobalBestScore(), recordBefore);
    // Nothing reached storage: a flush writes the same records as before.
    ASSERT_TRUE(engine::SettingsStore::shared().flush());
    // Parsed records are compared instead of raw text, so their order or layout in the file
    // doesn't matter.
    std::map<std::string, std::string> before, after;
    ASSERT_TRUE(engine::parseSettings(fileBefore, before));
    ASSERT_TRUE(engine::parseSettings(zolktest::readText(engine::SettingsStore::shared().filePath()), after));
    EXPECT_EQ(after, before);
}

TEST_F(ProgressServiceTest, CreationLoadsBothStores) {
    adf::asdfefdfeadfe first, second;
    first.asdfefijflr("first store");
    second.asdfefijflr(8000);
    // The first save stays in memory; the flush asked for by the second one puts both on disk.
    // Without it the restart would lose them.
    first.alsdfefjfr(Game::firstStoreBaseName, false);
    second.alsdfefjfr(Game::secondStoreBaseName, true);
    restartProgram();

    auto progress = ProgressManager::shared();
    // One byte more than the text, for the terminating zero that the `true` argument asks for.
    std::string text(progress->getFirstStore().size() + 1, '\0');
    progress->getFirstStore().alsdfefjfr6(text.data(), true, nullptr);
    EXPECT_STREQ(text.c_str(), "first store");
    int number = 0;
    progress->getSecondStore().alsdfefjfr6(number, nullptr);
    EXPECT_EQ(number, 8000);
}

TEST_F(ProgressServiceTest, NeverSavedStoresLoadEmptyAndSaveFlushesOnce) {
    auto progress = ProgressManager::shared();
    EXPECT_EQ(progress->getFirstStore().size(), 0u);
    EXPECT_EQ(progress->getSecondStore().size(), 0u);

    progress->save();
    restartProgram();  // what save() wrote is on disk
    // Rebuilds the key of a store's count record: the CRC of the base name, seeded with a constant
    // and printed in decimal. A 32-bit number has at most ten digits, so 16 bytes are enough.
    const auto countKey = [](const char* base) {
        char key[16];
        std::snprintf(key, sizeof key, "%u",
                      adf::updateCrc32(adf::firstStoreConstant, base, std::strlen(base)));
        return std::string(key);
    };
    // A count is stored XORed with secondStoreConstant, so an empty store's 0 appears as the
    // constant itself.
    EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(countKey(Game::firstStoreBaseName)),
              std::to_string(adf::secondStoreConstant));
    EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(countKey(Game::secondStoreBaseName)),
              std::to_string(adf::secondStoreConstant));
}

}  // namespace

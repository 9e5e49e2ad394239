// Level bookkeeping over the levels package, with a clock the test moves and the records in a real
// settings file in a temporary data folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <functional>

#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/packages/levels/Clock.h"
#include "platform/packages/levels/LevelUp.h"
#include "tests/kit/kit_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// A run is driven through the kit, timed by a clock the test moves by hand, and then checked
// twice: through the kit's getters and on the package's own level object. The kit, the package,
// the settings store and the captured log are shared by the whole process, so SetUp and TearDown
// rebuild and release them around each test. SetUp leaves one level with an open gate, and clears
// the log last so that its own lines don't enter the exact log comparisons.
class SWLevelUpTest : public kittest::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The lambda reads the fixture's field at each call, so adding to now is enough to let
        // time pass. The clock is in place before init and before any run starts.
        levels::setClock([this] { return now; });
        levels::LevelUp::shared().reset();
        kit = qv::SWLevelUp::shared();
        kit->init(1);
        kit->forceOpenAllLevels();
        engine::LogCapture::clear();
    }
    // The kit goes before the package it works on. The clock must be taken out here too, because
    // the lambda holds this fixture's address and would outlive it.
    void TearDown() override {
        kit->releaseShared();
        levels::LevelUp::shared().reset();
        levels::setClock(nullptr);
        KitTest::TearDown();
    }

    /// The kit's own lines, without the package's.
    static Lines kitLines() {
        Lines lines;
        // rfind with position 0 can match only at the start of the line, so a package line that
        // mentions the kit's name further in is still left out.
        for (const std::string& line : engine::LogCapture::lines())
            if (line.rfind("SWLevelUp:", 0) == 0) lines.push_back(line);
        return lines;
    }

    // Length is in milliseconds. The level must be idle with an open gate, or the start is refused
    // and the end finds no run to record. The clock stays moved afterwards, so runs in one test
    // follow each other in time.
    void completedRun(std::int64_t length) {
        kit->onLevelStarted(0);
        now += length;
        kit->onLevelEnded(0, true);
    }

    // Looked up at each call instead of kept, so it still gives the current level after a test
    // resets the package and runs init again.
    levels::Level* level0() { return levels::LevelUp::shared().getLevel("GlobalWorld_level0"); }

    // Milliseconds. The start value is far enough above zero that a test can set the clock back by
    // 60,000 and still have a positive time, 940,000.
    std::int64_t now = 1'000'000;
    // A test that releases the kit must assign the new instance here, because TearDown releases
    // through this pointer.
    qv::SWLevelUp* kit = nullptr;
};

// The fixture has already built a one-level world, and only the kit is released before the second
// init. The exact count of 3 therefore also shows that the earlier level isn't left over as a
// fourth.
TEST_F(SWLevelUpTest, InitBuildsTheWorldItsScoreAndNamedLevels) {
    kit->releaseShared();
    kit = qv::SWLevelUp::shared();
    kit->init(3);

    levels::LevelUp& package = levels::LevelUp::shared();
    levels::World* world = package.getWorld("GlobalWorld");
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->getScore("Score"), nullptr);
    EXPECT_EQ(world->getScore("Score")->getName(), "Score (name)");
    EXPECT_TRUE(world->getScore("Score")->isHigherBetter());
    // The model is stored before the levels are added.
    EXPECT_EQ(package.storedModel(), "GlobalWorld{gate=;scores=Score;worlds=}");

    ASSERT_EQ(world->getInnerWorldCount(), 3u);
    // Ids are built from the world's id and the index, and stored records are found by them: index
    // 2 gives GlobalWorld_level2, GlobalWorld_level2_gate and GlobalWorld_level2_score0. Changing
    // the pattern would cut existing records off from their levels.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "GlobalWorld_level" + std::to_string(i);
        // Inner worlds come back as plain worlds, so the cast also proves that a level was added.
        // The asserts on it and on its gate stop the test before a null pointer is used.
        auto* level = dynamic_cast<levels::Level*>(world->getInnerWorldAt(i));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getId(), id);
        ASSERT_NE(level->getGate(), nullptr);
        EXPECT_EQ(level->getGate()->getId(), id + "_gate");
        ASSERT_EQ(level->getScores().size(), 1u);
        EXPECT_EQ(level->getScores()[0]->getId(), id + "_score0");
        EXPECT_EQ(level->getScores()[0]->getName(), "Score (name)");
    }
}

TEST_F(SWLevelUpTest, LevelsStartOnlyOnceTheirGatesAreForcedOpen) {
    kit->releaseShared();
    kit = qv::SWLevelUp::shared();
    kit->init(3);  // level 0's gate is open already: the fixture forced it, and gates are stored
    engine::LogCapture::clear();

    // Both starts fail on closed gates. Opening level 1 then lets that level start and leaves
    // level 2 refused, until all the gates are forced open. Level 1 is still running when 2 and 0
    // start, so a running level doesn't block the others.
    kit->onLevelStarted(1);
    kit->onLevelStarted(2);
    kit->openLevel(1);
    kit->onLevelStarted(1);
    kit->onLevelStarted(2);
    kit->forceOpenAllLevels();
    kit->onLevelStarted(2);
    kit->onLevelStarted(0);
    EXPECT_EQ(
        kitLines(),
        (Lines{"SWLevelUp: Failed to start level with index: 1.",
               "SWLevelUp: Failed to start level with index: 2.", "SWLevelUp: Started level with index: 1.",
               "SWLevelUp: Failed to start level with index: 2.", "SWLevelUp: All levels are force opened.",
               "SWLevelUp: Started level with index: 2.", "SWLevelUp: Started level with index: 0."}));
    // The package logs its own reason beside the kit's failure line. Level 2 was tried twice with
    // its gate closed, and its third start, after the forced opening, adds nothing to the count.
    EXPECT_EQ(engine::LogCapture::count("levels: level GlobalWorld_level2 has a closed gate; start refused"),
              2);
}

TEST_F(SWLevelUpTest, InvalidIndicesAreLoggedAnsweredWithZeroAndChangeNothing) {
    // With false the score is held but not yet stored. The completed run on the next line stores
    // it, which gives the checks at the end a known 42 and 700 to compare with.
    kit->setLevelLastScore(0, 42.0, false);
    completedRun(700);  // commits the level's score
    engine::LogCapture::clear();

    struct Case {
        std::function<double()> call;
        const char* line;
    };
    // The kit has one level, so 1 is the first index out of range. The calls without a result
    // return 0.0 to fit the same loop. Some logged names differ from the method's, such as
    // getLastTime for getCurrentPlayTime, so the expected text has to follow the log.
    const Case cases[] = {
        {[&] {
             kit->openLevel(1);
             return 0.0;
         },
         "SWLevelUp: openLevel call with incorrect level index."},
        {[&] {
             kit->onLevelStarted(1);
             return 0.0;
         },
         "SWLevelUp: onLevelStarted call with incorrect level index."},
        {[&] {
             kit->onLevelEnded(1, true);
             return 0.0;
         },
         "SWLevelUp: onLevelEnded call with incorrect level index."},
        {[&] { return kit->getLevelBestScore(1); },
         "SWLevelUp: getLevelBestScore call with incorrect level index."},
        {[&] { return kit->getLevelLastScore(7); },
         "SWLevelUp: getLevelLastScore call with incorrect level index."},
        {[&] {
             kit->setLevelLastScore(1, 9.0, true);
             return 0.0;
         },
         "SWLevelUp: setLevelLastScore call with incorrect level index."},
        {[&] { return double(kit->getFastestPlayTime(1)); },
         "SWLevelUp: getFastestTime call with incorrect level index."},
        {[&] { return double(kit->getCurrentPlayTime(-1)); },
         "SWLevelUp: getLastTime call with incorrect level index."},
        {[&] { return double(kit->getSlowestPlayTime(-1)); },
         "SWLevelUp: getSlowestTime call with incorrect level index."},
        {[&] { return kit->getLevelBestScore(unsigned(-1)); },
         "SWLevelUp: getLevelBestScore call with incorrect level index."},
    };
    for (const Case& c : cases) {
        engine::LogCapture::clear();
        EXPECT_EQ(c.call(), 0.0) << c.line;
        // This compares the whole log, not just the kit's lines. A bad index must be stopped in
        // the kit, since a call passed on to the package could add a line of its own.
        EXPECT_EQ(engine::LogCapture::lines(), Lines{c.line});
    }
    EXPECT_EQ(kit->getSlowestPlayTime(0), 700);
    EXPECT_EQ(kit->getFastestPlayTime(0), 700);
    EXPECT_EQ(kit->getLevelLastScore(0), 42.0);
    EXPECT_EQ(level0()->getTimesStarted(), 1);
    EXPECT_EQ(level0()->getState(), levels::Level::State::Completed);
}

TEST_F(SWLevelUpTest, ARunIsTimedByTheClockAndTheFirstSetsSlowestAndFastest) {
    EXPECT_EQ(kit->getSlowestPlayTime(0), 0);
    EXPECT_EQ(kit->getFastestPlayTime(0), 0);

    kit->onLevelStarted(0);
    EXPECT_EQ(kit->getCurrentPlayTime(0), 0);
    now += 1234;
    EXPECT_EQ(kit->getCurrentPlayTime(0), 1234);
    now += 66;
    kit->onLevelEnded(0, true);

    EXPECT_EQ(kit->getCurrentPlayTime(0), 0);
    EXPECT_EQ(kit->getSlowestPlayTime(0), 1300);
    EXPECT_EQ(kit->getFastestPlayTime(0), 1300);
    EXPECT_EQ(kitLines(),
              (Lines{"SWLevelUp: Started level with index: 0.", "SWLevelUp: Ended level with index: 0."}));
    EXPECT_EQ(level0()->getTimesPlayed(), 1);
    EXPECT_EQ(level0()->getTimesCompleted(), 1);
}

// The end records the caller's own reading, so what it showed is what is stored; a reading beyond the
// run's length is cut to it.
TEST_F(SWLevelUpTest, AnEndGivenTheShownTimeRecordsThatReading) {
    // The rows run in order on one level, so the records build up. Row two stores 1299 although
    // the clock measured 1300. Row three cuts 9000 to the 500 that passed, and row four raises -4
    // to 0, which becomes the fastest.
    const struct {
        std::int64_t elapsed;
        int shown;
        int slowest;
        int fastest;
    } runs[] = {
        {1300, 1300, 1300, 1300}, {1300, 1299, 1300, 1299}, {500, 9000, 1300, 500}, {500, -4, 1300, 0}};
    int completed = 0;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.shown);
        kit->onLevelStarted(0);
        now += run.elapsed;
        kit->onLevelEnded(0, true, run.shown);
        EXPECT_EQ(kit->getSlowestPlayTime(0), run.slowest);
        EXPECT_EQ(kit->getFastestPlayTime(0), run.fastest);
        EXPECT_EQ(kit->getCurrentPlayTime(0), 0);
        EXPECT_EQ(level0()->getTimesCompleted(), ++completed);
    }
}

// Without a clock of the tests' own, runs are timed by the boot-time clock, which no setting of the
// date moves.
TEST_F(SWLevelUpTest, TheRunClockIsTheBootTimeClock) {
    levels::setClock(nullptr);
    // Seconds and nanoseconds are both brought to whole milliseconds, rounding down. The package's
    // reading must be rounded the same way, or it could fall just outside the two readings taken
    // around it.
    const auto bootMs = [] {
        timespec t{};
        clock_gettime(CLOCK_BOOTTIME, &t);
        return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    // The package's reading is taken between two direct ones. The boot-time clock doesn't run
    // backwards, so the order holds without a tolerance, however slow the machine is.
    const std::int64_t before = bootMs();
    const std::int64_t clock = levels::nowMillis();
    const std::int64_t after = bootMs();
    EXPECT_LE(before, clock);
    EXPECT_LE(clock, after);
}

TEST_F(SWLevelUpTest, ASecondStartWhileRunningIsRefusedAndLeavesTheClockRunning) {
    kit->onLevelStarted(0);
    now += 500;
    kit->onLevelStarted(0);
    now += 300;
    // 500 before the refused start and 300 after it make 800. A start that began the run anew
    // would give 300.
    EXPECT_EQ(kit->getCurrentPlayTime(0), 800);
    EXPECT_EQ(kitLines(), (Lines{"SWLevelUp: Started level with index: 0.",
                                 "SWLevelUp: Failed to start level with index: 0."}));
    EXPECT_EQ(engine::LogCapture::count("levels: level GlobalWorld_level0 is already running"), 1);
    EXPECT_EQ(level0()->getTimesStarted(), 1);
}

TEST_F(SWLevelUpTest, SlowestAndFastestFollowTheCompletedRuns) {
    struct Step {
        std::int64_t length;
        int slowest;
        int fastest;
    };
    // Records carry over from row to row. The 500 run lowers the fastest and leaves the slowest at
    // 3000, and the 2000 run lies between the two and changes neither, though it still counts as
    // completed.
    const Step steps[] = {
        {1000, 1000, 1000},  // the first run sets both
        {1000, 1000, 1000},  // exactly the slowest: nothing changes
        {3000, 3000, 1000}, {500, 3000, 500}, {2000, 3000, 500},
    };
    for (const Step& step : steps) {
        completedRun(step.length);
        EXPECT_EQ(kit->getSlowestPlayTime(0), step.slowest) << step.length;
        EXPECT_EQ(kit->getFastestPlayTime(0), step.fastest) << step.length;
    }
    EXPECT_EQ(level0()->getTimesCompleted(), 5);
}

TEST_F(SWLevelUpTest, AnEndWithoutARunIsIgnoredButStillLogged) {
    kit->onLevelEnded(0, true);
    EXPECT_EQ(kit->getSlowestPlayTime(0), 0);
    EXPECT_EQ(level0()->getTimesPlayed(), 0);

    completedRun(900);
    // This gap makes a wrongly accepted second end visible: timed from the old start it would
    // record 5900 as the slowest instead of leaving 900.
    now += 5000;
    engine::LogCapture::clear();
    kit->onLevelEnded(0, true);  // the run is already over
    EXPECT_EQ(kitLines(), Lines{"SWLevelUp: Ended level with index: 0."});
    EXPECT_EQ(engine::LogCapture::count("levels: level GlobalWorld_level0 is not running"), 1);
    EXPECT_EQ(kit->getSlowestPlayTime(0), 900);
    EXPECT_EQ(kit->getFastestPlayTime(0), 900);
    EXPECT_EQ(level0()->getTimesPlayed(), 1);
}

TEST_F(SWLevelUpTest, AnUncompletedEndTouchesNoDurationScoreOrCounter) {
    completedRun(1000);
    kit->onLevelStarted(0);
    // The value is held in the level's score while the run is on. The uncompleted end neither
    // stores nor drops it, so the last score reads 0 here and the next completed run stores the
    // same 77.
    kit->setLevelLastScore(0, 77.0, false);
    now += 5000;
    kit->onLevelEnded(0, false);

    EXPECT_EQ(kit->getCurrentPlayTime(0), 0);
    EXPECT_EQ(kit->getSlowestPlayTime(0), 1000);
    EXPECT_EQ(kit->getFastestPlayTime(0), 1000);
    EXPECT_EQ(kit->getLevelLastScore(0), 0.0);
    EXPECT_EQ(level0()->getTimesPlayed(), 1);
    EXPECT_EQ(level0()->getTimesCompleted(), 1);
    EXPECT_EQ(level0()->getState(), levels::Level::State::Ended);

    // A completed end commits what the level's score holds.
    kit->onLevelStarted(0);
    now += 10;
    kit->onLevelEnded(0, true);
    EXPECT_EQ(kit->getLevelLastScore(0), 77.0);
    EXPECT_EQ(kit->getLevelBestScore(0), 77.0);
}

TEST_F(SWLevelUpTest, TheGlobalScoreIsStoredOnlyWhenSaved) {
    kit->setGlobalLastScore(123.0, false);
    EXPECT_EQ(kit->getGlobalLastScore(), 0.0);
    EXPECT_EQ(kit->getGlobalBestScore(), 0.0);

    struct Commit {
        double value;
        double last;
        double best;
    };
    // The last score follows each saved value, while the best moves only upwards: 3 after 5 gives
    // last 3 and best 5, and -1 after 9 leaves the best at 9.
    const Commit commits[] = {{5, 5, 5}, {3, 3, 5}, {5, 5, 5}, {9, 9, 9}, {-1, -1, 9}};
    for (const Commit& c : commits) {
        kit->setGlobalLastScore(c.value, true);
        EXPECT_EQ(kit->getGlobalLastScore(), c.last) << c.value;
        EXPECT_EQ(kit->getGlobalBestScore(), c.best) << c.value;
    }
    kit->setGlobalLastScore(50.0, false);
    EXPECT_EQ(kit->getGlobalLastScore(), -1.0);
    EXPECT_EQ(kit->getGlobalBestScore(), 9.0);
}

TEST_F(SWLevelUpTest, ALowerIsBetterScoreKeepsTheSmallestAsRecord) {
    auto* score = levels::Score::create("Laps", "Laps (name)", false);
    score->setStartValue(100);
    // For a lower-is-better score the record falls to 40, stays there through 60 and the second
    // 40, and ends at 10. Each commit puts the temporary score back to 100, so a value never
    // carries into the next round.
    for (double value : {40.0, 60.0, 40.0, 10.0}) {
        score->setTempScore(value);
        score->commit();
        EXPECT_EQ(score->getTempScore(), 100.0) << "back to the start value";
    }
    EXPECT_EQ(score->getLatest(), 10.0);
    EXPECT_EQ(score->getRecord(), 10.0);
}

TEST_F(SWLevelUpTest, RecordsSurviveARestartOverTheSameDataFolder) {
    completedRun(1500);
    completedRun(2500);
    kit->setGlobalLastScore(2500.0, true);
    kit->onLevelStarted(0);  // a run in progress is not a record
    now += 9000;

    // A second start of the program: the store reads its file again and the package rebuilds its model.
    zolktest::TempFolder elsewhere;
    // Opening another folder first proves that the values leave memory: the key is gone there.
    // What is read after the first folder is opened again must therefore come from its file.
    engine::SettingsStore::shared().open(elsewhere.path());
    EXPECT_EQ(engine::SettingsStore::shared().hasKey("levels.level.GlobalWorld_level0.slowest"), false);
    engine::SettingsStore::shared().open(data_.path());
    kit->releaseShared();
    levels::LevelUp::shared().reset();
    kit = qv::SWLevelUp::shared();
    kit->init(1);

    EXPECT_EQ(kit->getSlowestPlayTime(0), 2500);
    EXPECT_EQ(kit->getFastestPlayTime(0), 1500);
    EXPECT_EQ(kit->getCurrentPlayTime(0), 0);
    EXPECT_EQ(kit->getGlobalBestScore(), 2500.0);
    EXPECT_EQ(kit->getGlobalLastScore(), 2500.0);
    // Two completed runs and the one left running make 3 starts. A start is stored at once, while
    // the unfinished run leaves no time behind.
    EXPECT_EQ(level0()->getTimesStarted(), 3);
    EXPECT_EQ(level0()->getTimesCompleted(), 2);
    // The gate stayed open.
    engine::LogCapture::clear();
    // The gates aren't forced open after this second init, so the start can succeed only because
    // the gate's state was read back from the file.
    kit->onLevelStarted(0);
    EXPECT_EQ(kitLines(), Lines{"SWLevelUp: Started level with index: 0."});
}

TEST_F(SWLevelUpTest, AClockSetBackGivesAnEmptyRunNotANegativeOne) {
    kit->onLevelStarted(0);
    now -= 60'000;
    EXPECT_EQ(kit->getCurrentPlayTime(0), 0);
    kit->onLevelEnded(0, true);
    EXPECT_EQ(kit->getSlowestPlayTime(0), 0);

    kit->onLevelStarted(0);
    // The cast comes before the shift, because shifting a 32-bit int by 40 is undefined. The
    // result, about 1.1 trillion milliseconds, doesn't fit the kit's int and is held at the
    // largest one instead of wrapping.
    now += std::int64_t(1) << 40;  // longer than 32 bits of milliseconds
    EXPECT_EQ(kit->getCurrentPlayTime(0), INT32_MAX);
}

TEST_F(SWLevelUpTest, APausedRunResumesWithItsTimeSoFar) {
    kit->onLevelStarted(0);
    now += 400;
    level0()->pause();
    now += 10'000;
    EXPECT_EQ(kit->getCurrentPlayTime(0), 400);
    // Starting a paused level resumes it. The 10,000 spent paused are left out, so the run ends at
    // 400 + 100 = 500, and the number of starts stays at 1.
    kit->onLevelStarted(0);
    now += 100;
    kit->onLevelEnded(0, true);
    EXPECT_EQ(kit->getSlowestPlayTime(0), 500);
    EXPECT_EQ(level0()->getTimesStarted(), 1);
}

TEST_F(SWLevelUpTest, ReleaseMakesAFreshInstanceWhileThePackageKeepsItsWorld) {
    kit->releaseShared();
    kit = qv::SWLevelUp::shared();
    // The level count belongs to the kit instance and is 0 until init, even though the package
    // still has the world. Index 0 is therefore refused like any other index out of range.
    EXPECT_EQ(kit->getLevelsCount(), 0u);
    EXPECT_NE(levels::LevelUp::shared().getWorld("GlobalWorld"), nullptr);
    engine::LogCapture::clear();
    kit->onLevelStarted(0);
    EXPECT_EQ(kitLines(), Lines{"SWLevelUp: onLevelStarted call with incorrect level index."});
}

TEST_F(SWLevelUpTest, DamagedDurationRecordsAreLoggedAndReadAsSaneValues) {
    const std::string slowestKey = "levels.level.GlobalWorld_level0.slowest";
    struct Case {
        const char* stored;
        int read;
        bool logged;
    };
    // Text that isn't wholly a number is logged and read as 0, so "12ab" doesn't become 12. A
    // number that parses but lies outside the range is brought to the nearest end without a log
    // line: -5000 to 0, and 9999999999 to INT32_MAX.
    const Case cases[] = {
        {"abc", 0, true},      {"12ab", 0, true},
        {"", 0, true},         {"99999999999999999999", 0, true},  // beyond 64 bits
        {"-5000", 0, false},   {"9999999999", INT32_MAX, false},   // beyond 32 bits of milliseconds
        {"4200", 4200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::SettingsStore::shared().setStringForKey(slowestKey, c.stored);
        engine::LogCapture::clear();
        EXPECT_EQ(kit->getSlowestPlayTime(0), c.read);
        EXPECT_EQ(
            engine::LogCapture::count("levels: stored value of " + slowestKey + " is not a number; using 0"),
            c.logged ? 1 : 0);
    }
    // A completed run over a damaged record stores a good one again.
    engine::SettingsStore::shared().setStringForKey(slowestKey, "abc");
    completedRun(700);
    EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(slowestKey), "700");
    EXPECT_EQ(kit->getSlowestPlayTime(0), 700);
}

using SWLevelUpDeathTest = SWLevelUpTest;

TEST_F(SWLevelUpDeathTest, InitWithNoLevelsStopsTheProcess) {
    // In this style the child process runs the test binary again from the start up to the death
    // statement, so it doesn't inherit threads in an unknown state. SetUp runs in the child as
    // well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against what the child writes to its error stream, so it depends on
    // asserts being compiled in and on the platform's wording. It holds the file's path and the
    // full signature: moving the file or changing the parameter's type breaks it, while a shifted
    // line number doesn't.
    EXPECT_DEATH(
        kit->init(0),
        "extensions/qv_tandrel/qv_swlevelup\\.cpp:[0-9]+: void qv::SWLevelUp::init\\(unsigned int\\): "
        "Assertion `levelsCount != 0 && \"SWLevelUp: there should be at least 1 level\\.\"' failed\\.");
}

}  // namespace

namespace {

class ScheduleGateTest : public kittest::KitTest {};

TEST_F(ScheduleGateTest, OpensWithinItsActivationLimitAndForcingIgnoresIt) {
    struct Case {
        int limit;
        std::vector<bool> opens;  // result of open() after each close
    };
    const Case cases[] = {
        {0, {true, true, true, true}},  // any number of times
        {2, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        levels::Schedule schedule;
        schedule.activationLimit = c.limit;
        // Each limit has a gate id of its own, gate0 and gate2, because gate state is stored by id
        // and one case's openings mustn't count in the other.
        auto* gate = levels::ScheduleGate::create("gate" + std::to_string(c.limit), schedule);
        for (std::size_t i = 0; i < c.opens.size(); ++i) {
            EXPECT_EQ(gate->open(), c.opens[i]) << "limit " << c.limit << ", opening " << i;
            EXPECT_EQ(gate->isOpen(), c.opens[i]);
            // The gate is closed again so that the next open() has to use up an activation. With
            // limit 2, openings 0 and 1 succeed and 2 and 3 fail, so closing doesn't give an
            // activation back.
            gate->forceOpen(false);
        }
        gate->forceOpen(true);
        EXPECT_TRUE(gate->isOpen());
    }
}

}  // namespace

// One run after another on the play scene: starting, steering, the two ways a run ends, what the
// end reports, and the game-over panel's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/SettingsManager.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/settings/SettingsFile.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/app/app_fixture.h"
#include "tests/support/TestFiles.h"

namespace apptest {
namespace {

using State = engine::RecordingAudioBackend::State;

// Each axis is checked on its own, with half a unit of tolerance for float rounding.
void expectNear(engine::Vec2 actual, engine::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f);
    EXPECT_NEAR(actual.y, expected.y, 0.5f);
}

// SetUp ends by clearing the journal, so the counts of Java calls in these tests leave out what
// the launch and the menu produced.
class PlayRoadTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        enterPlayScene();
        game->clearJournal();
    }

    engine::Vec2 markerCentre() const { return zolktest::HeadlessGame::centreOf(marker()); }
    std::string musicPath() const {
        return zolktest::HeadlessGame::soundPath(
            Game::SoundManager::shared()->getTrackFileName(Game::MusicTrackNames::mainTrack));
    }
    // Read afresh from the sprites at each call, grouped by picture in a fixed order. With one
    // sprite to a picture, index i means the same blade in two lists, so positions can be compared
    // entry by entry.
    std::vector<engine::Vec2> bladePositions() const {
        std::vector<engine::Vec2> positions;
        for (auto picture : {Game::TextureNames::blade1Body, Game::TextureNames::blade2Body,
                             Game::TextureNames::blade3Body, Game::TextureNames::blade4Body})
            for (engine::Sprite* sprite : game->spritesOf(picture))
                positions.push_back(zolktest::HeadlessGame::centreOf(sprite));
        return positions;
    }
    // Presses the panel's restart once it can be pressed and waits until the next run can start.
    void restartAfterGameOver() {
        waitForPanel();
        game->tap(item(kPanelRestart));
        // Longer than the 0.5 s the panel needs to leave after the press; a touch within that time
        // would start no run.
        game->seconds(0.6);
    }
};

TEST_F(PlayRoadTest, FirstTouchStartsTheRunAndTheMarkerFollowsTheFinger) {
    ASSERT_NE(marker(), nullptr);
    EXPECT_FALSE(marker()->isVisible());
    EXPECT_NE(game->audio().music().state, State::Playing);
    const std::vector<engine::Vec2> bladesAtRest = bladePositions();
    ASSERT_EQ(bladesAtRest.size(), 4u);
    game->seconds(0.5);
    for (std::size_t i = 0; i < bladesAtRest.size(); ++i) expectNear(bladePositions()[i], bladesAtRest[i]);
    EXPECT_EQ(timeText(), "00:00:00");

    // Emptied so that the count means starts caused by this touch. The same count after the later
    // move shows that a drag does not start the level again.
    engine::LogCapture::clear();
    game->down(kMiddle);
    EXPECT_EQ(engine::LogCapture::count("SWLevelUp: Started level with index: 0."), 1);
    EXPECT_EQ(game->audio().music().path, musicPath());
    EXPECT_TRUE(game->audio().music().loop);
    EXPECT_EQ(game->audio().music().state, State::Playing);
    EXPECT_TRUE(marker()->isVisible());
    game->frames(1);
    expectNear(markerCentre(), kMiddle);

    game->seconds(1.0);
    // The last two fields are seconds and hundredths. The single frame above plus 1.0 s comes to a
    // little over 1010 ms, hence 01:01 and not 01:00.
    EXPECT_EQ(timeText(), "00:01:01");
    const std::vector<engine::Vec2> bladesMoving = bladePositions();
    for (std::size_t i = 0; i < bladesMoving.size(); ++i) {
        const engine::Vec2 d(bladesMoving[i].x - bladesAtRest[i].x, bladesMoving[i].y - bladesAtRest[i].y);
        EXPECT_GT(std::hypot(d.x, d.y), 10.0f) << "blade " << i;
    }

    const engine::Vec2 elsewhere(420, 700);
    game->move(elsewhere);
    game->frames(1);
    expectNear(markerCentre(), elsewhere);
    EXPECT_EQ(engine::LogCapture::count("SWLevelUp: Started level with index: 0."), 1);
}

TEST_F(PlayRoadTest, LiftingTheFingerEndsTheRunAFewFramesLater) {
    game->down(kMiddle);
    game->seconds(2.0);
    // The lift does not end the run at once: after two frames the music still plays and "Last" is
    // still zero, and by the fourth the run is over. Code that looks at the result of a lift has
    // to step that far first.
    game->up(kMiddle);
    game->frames(2);
    EXPECT_EQ(game->audio().music().state, State::Playing);
    EXPECT_EQ(labelText("Last: "), "Last: 00:00:00");

    game->frames(2);
    EXPECT_EQ(game->audio().music().state, State::Stopped);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::wrong), 1);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::bloodImpact), 0);
    EXPECT_FALSE(marker()->isVisible());
    // Kept to be compared again a second later, which shows that the clock stopped together with
    // the run.
    const std::string shown = timeText();
    EXPECT_EQ(labelText("Last: "), "Last: " + shown);
    EXPECT_EQ(labelText("Best: "), "Best: " + shown);
    // The first run is the best one, so it reaches the leaderboard.
    const auto submitted = journalOf("NativeUtils.submitScore");
    ASSERT_EQ(submitted.size(), 1u);
    // The leaderboard gets the record in milliseconds, not the shown text, where ten different
    // values share one hundredth.
    const int t = qv::SWLevelUp::shared()->getSlowestPlayTime(0);
    EXPECT_EQ(submitted.front(),
              "NativeUtils.submitScore(String:\"Hx7RmPt2Ld9WnZe5Tq\", long:" + std::to_string(t) + ")");
    game->seconds(1.0);
    EXPECT_EQ(timeText(), shown);
}

TEST_F(PlayRoadTest, ABladeMeetingTheMarkerEndsTheRun) {
    // The touch lands on a blade, so the start and the collision both fit into three frames. The
    // sound tells the two endings apart: bloodImpact here, wrong after a lift.
    game->down(kOnFirstBlade);
    game->frames(3);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::bloodImpact), 1);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::wrong), 0);
    EXPECT_EQ(game->audio().music().state, State::Stopped);
    EXPECT_FALSE(marker()->isVisible());
    EXPECT_EQ(journalOf("NativeUtils.submitScore").size(), 1u);
    EXPECT_EQ(labelText("Last: "), "Last: " + timeText());

    // The finger still down changes nothing now; its lift neither.
    game->move(kMiddle);
    game->up(kMiddle);
    game->seconds(0.5);
    // A second entry would mean that the late lift had ended the finished run once more.
    EXPECT_EQ(journalOf("NativeUtils.submitScore").size(), 1u);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::wrong), 0);
}

TEST_F(PlayRoadTest, OnlyARunReachingTheBestTimeGoesToTheLeaderboard) {
    // The rows build on each other, since the best time carries over. The third ties the record of
    // 3000 ms and is sent again, so the rule is "equal or longer"; the fourth beats it by 10 ms,
    // one step of the display.
    struct Run {
        std::int64_t ms;
        bool submitted;
        const char* last;
        const char* best;
    };
    const Run runs[] = {
        {3000, true, "Last: 00:03:00", "Best: 00:03:00"},
        {2000, false, "Last: 00:02:00", "Best: 00:03:00"},
        {3000, true, "Last: 00:03:00", "Best: 00:03:00"},
        {3010, true, "Last: 00:03:01", "Best: 00:03:01"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.ms);
        // Without this the 2000 ms row would still find the entry of the row before it and fail.
        game->clearJournal();
        playRunEndedByLift(run.ms);
        const auto submitted = journalOf("NativeUtils.submitScore");
        if (run.submitted) {
            EXPECT_EQ(submitted, std::vector<std::string>{
                                     "NativeUtils.submitScore(String:\"Hx7RmPt2Ld9WnZe5Tq\", long:" +
                                     std::to_string(run.ms) + ")"});
        } else {
            EXPECT_TRUE(submitted.empty());
        }
        EXPECT_EQ(labelText("Last: "), run.last);
        EXPECT_EQ(labelText("Best: "), run.best);
        restartAfterGameOver();
        EXPECT_EQ(timeText(), "00:00:00");
    }
}

// The ids in `unlocked` stand in the order in which the calls are expected.
struct AchievementCase {
    std::int64_t ms;
    std::vector<std::string> unlocked;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// AchievementCase.
void PrintTo(const AchievementCase& c, std::ostream* out) { *out << c.ms << " ms"; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class AchievementTest : public PlayRoadTest, public ::testing::WithParamInterface<AchievementCase> {};

TEST_P(AchievementTest, RunsLongerThanEachThresholdUnlockItsAchievement) {
    playRunEndedByLift(GetParam().ms);
    std::vector<std::string> unlocked;
    // The id is cut out from behind the first quote and taken to be 18 characters long; ids of
    // another length need that number changed.
    for (const std::string& entry : journalOf("NativeUtils.unlockAchievement"))
        unlocked.push_back(entry.substr(entry.find('"') + 1, 18));
    EXPECT_EQ(unlocked, GetParam().unlocked);
}

// The lowest threshold must be passed, not just met: 10000 ms unlocks nothing, 10001 ms one id.
// Longer runs unlock the earlier ids again, with the newly reached ones in front: 30000 ms gives
// three ids, and 50001 ms puts two more before those.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, AchievementTest,
    ::testing::Values(AchievementCase{10000, {}}, AchievementCase{10001, {"Hx7RmPt2Ld9WnZe5Dj"}},
                      AchievementCase{30000,
                                      {"Hx7RmPt2Ld9WnZe5Yk", "Hx7RmPt2Ld9WnZe5Bm", "Hx7RmPt2Ld9WnZe5Dj"}},
                      AchievementCase{50001,
                                      {"Hx7RmPt2Ld9WnZe5Uv", "Hx7RmPt2Ld9WnZe5Ws", "Hx7RmPt2Ld9WnZe5Yk",
                                       "Hx7RmPt2Ld9WnZe5Bm", "Hx7RmPt2Ld9WnZe5Dj"}}),
    [](const ::testing::TestParamInfo<AchievementCase>& info) {
        return std::to_string(info.param.ms) + "ms";
    });

TEST_F(PlayRoadTest, PanelButtonsWakeUpAfterThePanelHasSlidIn) {
    playRunEndedByLift(1500);
    // This wait ends just before the buttons wake up and the 0.1 s step below goes past it.
    // Together they bracket the moment, so a change to the slide time has to move both.
    game->seconds(1.0);
    game->clearJournal();
    // Compared as a difference, so clicks recorded earlier do not matter.
    const int clicks = effectsPlayed(Game::SoundEffectNames::buttonClick);
    game->tap(item(kPanelRestart));
    game->tap(item(kLevelMoreGames));
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::buttonClick), clicks);
    EXPECT_TRUE(game->journal().empty());

    game->seconds(0.1);
    game->tap(item(kPanelRestart));
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::buttonClick), clicks + 1);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::servoOut), 1);
    EXPECT_FALSE(item(kLevelMoreGames)->isEnabled());

    // The next run can start once the panel is out of sight, 0.5 s after the press.
    game->seconds(0.4);
    // A touch that comes too early is dropped, not kept for later: the clock still reads zero once
    // the panel has gone, and it takes a new touch to start the run.
    game->tap(kMiddle);
    EXPECT_NE(game->audio().music().state, State::Playing);
    game->seconds(0.1);
    EXPECT_EQ(timeText(), "00:00:00");
    EXPECT_EQ(labelText("Last: "), "Last: 00:01:50");
    game->down(kMiddle);
    EXPECT_EQ(game->audio().music().state, State::Playing);
    EXPECT_TRUE(marker()->isVisible());
}

TEST_F(PlayRoadTest, ShareAndMoreGamesReachTheJavaSide) {
    playRunEndedByLift(1000);
    waitForPanel();
    game->clearJournal();
    game->tap(item(kPanelShare));
    game->tap(item(kLevelMoreGames));
    // The whole journal is compared, so an extra call or a swapped order fails too. Quotes inside
    // a string argument appear in the journal with a backslash, hence the tripled escapes.
    EXPECT_EQ(game->journal(),
              (std::vector<std::string>{
                  "NativeUtils.sharingTweet(String:\"Try to beat my score on ZOLK! "
                  "https://play.google.com/store/apps/details?id=com.plovikam.zolk\")",
                  "Helper.sharedOpenUrl(String:\"market://search?q=pub:\\\"Plovikam\\\"\")"}));
    EXPECT_FALSE(game->inTransition());
}

TEST_F(PlayRoadTest, MenuButtonFadesBackToANewMenuAndTheBladeLoopStops) {
    playRunEndedByLift(1000);
    waitForPanel();
    game->tap(item(kPanelMenu));
    EXPECT_TRUE(game->inTransition());
    // The new menu already exists while the fade runs; the play scene is looked for after the
    // fade, when it must be gone.
    EXPECT_NE(menuScene(), nullptr);
    game->seconds(1.1);
    EXPECT_FALSE(game->inTransition());
    EXPECT_EQ(levelScene(), nullptr);
    // The loop restarted at the game over is stopped with the scene, as is every earlier one.
    const std::string loop = effectPath(Game::SoundEffectNames::bladeSpin);
    // Counted as well as checked, because without a matching effect the loop below would assert
    // nothing and still pass.
    int loops = 0;
    for (const auto& effect : game->audio().effects()) {
        if (effect.path != loop) continue;
        ++loops;
        EXPECT_EQ(effect.state, State::Stopped);
    }
    EXPECT_EQ(loops, 2);
    // The new menu works as at start.
    game->seconds(1.6);
    game->tap(item(kPlay));
    EXPECT_TRUE(game->inTransition());
}

TEST_F(PlayRoadTest, SoundButtonFlipsTheStoredSwitchDuringARun) {
    game->down(kMiddle);
    game->seconds(1.0);
    engine::MenuItemSprite* sound = item(kSoundButton);
    const std::string storeFile = engine::SettingsStore::shared().filePath();
    struct Press {
        bool on;
        Game::TextureNames::names picture;
        float volume;
    };
    // The order matters: the first press turns off a sound that starts on, the second turns it on
    // again.
    for (const Press& press : {Press{false, Game::TextureNames::levelSoundOff, 0.0f},
                               Press{true, Game::TextureNames::levelSoundOn, 1.0f}}) {
        SCOPED_TRACE(press.on);
        // On the first press the click is recorded at 1 and the volume then drops to 0; on the
        // second it is recorded at 0, although that press turns the sound on.
        const float volumeBefore = game->audio().effectsVolume();
        game->tap(sound, 1);
        // The click sounds at the volume before the switch.
        EXPECT_EQ(game->audio().effects().back().path, effectPath(Game::SoundEffectNames::buttonClick));
        EXPECT_EQ(game->audio().effects().back().volume, volumeBefore);
        EXPECT_EQ(Game::SettingsManager::shared()->isSoundOn(), press.on);
        std::map<std::string, std::string> onDisk;
        // The store writes on a thread of its own, so without this wait the file could still hold
        // the value from before the press.
        ASSERT_TRUE(engine::SettingsStore::shared().finishWrites());
        ASSERT_TRUE(engine::parseSettings(zolktest::readText(storeFile), onDisk));
        EXPECT_EQ(onDisk[Game::soundSwitchKey], press.on ? "true" : "false");
        const std::string picture = zolktest::HeadlessGame::picturePath(press.picture);
        EXPECT_EQ(zolktest::HeadlessGame::pictureOf(sound->getNormalImage()), picture);
        EXPECT_EQ(zolktest::HeadlessGame::pictureOf(sound->getSelectedImage()), picture);
        EXPECT_EQ(game->audio().effectsVolume(), press.volume);
        EXPECT_EQ(game->audio().musicVolume(), press.volume);
    }
    // The run went on throughout.
    EXPECT_EQ(game->audio().music().state, State::Playing);
    // Tapping the button lifts a finger too, and that lift must not count as the end of the run.
    EXPECT_EQ(labelText("Last: "), "Last: 00:00:00");
    const std::string before = timeText();
    game->frames(2);
    EXPECT_NE(timeText(), before);
}

}  // namespace
}  // namespace apptest

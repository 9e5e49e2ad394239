// The main menu in use: when its buttons wake up, what each one reaches, and the fade into play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/GameConfig.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

TEST_F(AppTest, PlayWakesUpAtOneAndAHalfSecondsAndFadesIntoThePlayScene) {
    game->seconds(1.4);
    game->tap(item(kPlay));
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::buttonClick), 0);
    EXPECT_FALSE(game->inTransition());

    game->seconds(0.1);
    engine::MenuItemSprite* play = item(kPlay);
    game->tap(play);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::buttonClick), 1);
    EXPECT_TRUE(game->inTransition());
    // The scene faded into is the play scene; the menu still shows under the fade.
    EXPECT_NE(levelScene(), nullptr);

    // Pressed once for good: Play is disabled and the fade lets no touch through.
    EXPECT_FALSE(play->isEnabled());
    game->tap(zolktest::HeadlessGame::centreOf(play));
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::buttonClick), 1);

    game->seconds(1.0);
    EXPECT_FALSE(game->inTransition());
    EXPECT_NE(levelScene(), nullptr);
    EXPECT_EQ(menuScene(), nullptr);
}

TEST_F(AppTest, BoardButtonsWakeUpAtTwoSecondsAndReachTheJavaSide) {
    game->clearJournal();
    game->seconds(1.9);
    game->tap(item(kMenuLeaderboard));
    EXPECT_TRUE(game->journal().empty());
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::buttonClick), 0);

    game->seconds(0.2);
    struct Case {
        int tag;
        std::string journalEntry;
    };
    const Case cases[] = {
        {kMenuLeaderboard, "NativeUtils.showLeaderboard(String:\"Hx7RmPt2Ld9WnZe5Tq\")"},
        {kMenuAchievements, "NativeUtils.showAchievements()"},
        {kMenuTweet,
         "NativeUtils.sharingTweet(String:\"Try to beat my score on ZOLK! "
         "https://play.google.com/store/apps/details?id=com.plovikam.zolk\")"},
        {kMenuMoreGames, "Helper.sharedOpenUrl(String:\"market://search?q=pub:\\\"Plovikam\\\"\")"},
    };
    int clicks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journalEntry);
        game->clearJournal();
        game->tap(item(c.tag));
        EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::buttonClick), ++clicks);
        EXPECT_EQ(game->journal(), std::vector<std::string>{c.journalEntry});
    }
    // The tweet ends with the store page exactly as configured.
    const std::string tweet = cases[2].journalEntry;
    EXPECT_EQ(tweet.substr(tweet.size() - Game::config::storePageLink.size() - 2),
              Game::config::storePageLink + "\")");
    EXPECT_FALSE(game->inTransition());
}

TEST_F(AppTest, MenuPlaysOnlyTheServoAsThingsSlideIn) {
    game->seconds(2.1);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::servoIn), 2);
    EXPECT_EQ(game->audio().music().state, engine::RecordingAudioBackend::State::Stopped);
    ASSERT_EQ(game->audio().effects().size(), 2u);
    for (const auto& effect : game->audio().effects()) EXPECT_FALSE(effect.loop);
}

}  // namespace
}  // namespace apptest

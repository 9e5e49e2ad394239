// The game without its Java side (a JVM lacking the app's classes, or no JVM at all): it plays whole
// runs, and every button that reaches Java does nothing but its click.
#include <gtest/gtest.h>

#include <string>

#include "Classes/LevelScene.h"
#include "Classes/MenuScene.h"
#include "Classes/SoundManager.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "tests/proof/proof_game.h"
#include "tests/support/GameHarness.h"

namespace prooftest {
namespace {

// Buttons that only call Java: the menu's more games, leaderboard, tweet and achievements; the
// panel's share and more games.
constexpr int kMenuJavaButtons[] = {2, 5, 6, 10};
constexpr int kPanelJavaButtons[] = {4, 5};

// Clicks played so far: each pressed button plays one before it acts, so this shows the press landed.
int clicks(const zolktest::HeadlessGame& game) {
    const std::string click = zolktest::HeadlessGame::soundPath(
        Game::SoundManager::shared()->getEffectFileName(Game::SoundEffectNames::buttonClick));
    int n = 0;
    for (const auto& effect : game.audio().effects()) n += effect.path == click;
    return n;
}

TEST(NoJavaTest, WholeRunsPlayAndJavaButtonsDoNothing) {
    zolktest::HeadlessGame game;
    ASSERT_TRUE(game.started());
    Player player(game);
    player.seconds(2.1);  // the board's buttons wake up at 2 s
    for (int tag : kMenuJavaButtons) {
        SCOPED_TRACE("menu button " + std::to_string(tag));
        engine::MenuItemSprite* button = player.item(tag);
        ASSERT_NE(button, nullptr);
        const int before = clicks(game);
        game.tap(button);
        player.seconds(0.5);
        EXPECT_EQ(clicks(game), before + 1);
        EXPECT_NE(game.find<Game::MenuScene>(), nullptr);
        EXPECT_FALSE(game.inTransition());
    }
    engine::MenuItemSprite* play = player.item(kPlay);
    ASSERT_NE(play, nullptr);
    game.tap(play);
    player.seconds(1.1);
    ASSERT_NE(game.find<Game::LevelScene>(), nullptr);

    ASSERT_EQ(player.runLiftedAfter(3210), 3210);
    player.seconds(1.2);
    EXPECT_EQ(player.label("Best: "), "Best: 00:03:21");
    for (int tag : kPanelJavaButtons) {
        SCOPED_TRACE("panel button " + std::to_string(tag));
        engine::MenuItemSprite* button = player.item(tag);
        ASSERT_NE(button, nullptr);
        const int before = clicks(game);
        game.tap(button);
        player.seconds(0.5);
        EXPECT_EQ(clicks(game), before + 1);
        EXPECT_NE(game.find<Game::LevelScene>(), nullptr);
    }
    // The panel still works: a second, longer run becomes the best.
    engine::MenuItemSprite* restart = player.item(kPanelRestart);
    ASSERT_NE(restart, nullptr);
    game.tap(restart);
    player.seconds(0.6);
    ASSERT_EQ(player.runLiftedAfter(5000), 5000);
    player.seconds(1.2);
    EXPECT_EQ(player.label("Best: "), "Best: 00:05:00");
    EXPECT_EQ(engine::LogCapture::count("Assert failed"), 0);
}

}  // namespace
}  // namespace prooftest

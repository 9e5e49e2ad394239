#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/LevelScene.h"
#include "Classes/MenuScene.h"
#include "Classes/SoundManager.h"
#include "platform/engine/base/Geometry.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Sprite.h"
#include "tests/support/GameHarness.h"

namespace apptest {

// Window points on a 720 x 1280 window.
inline const engine::Vec2 kMiddle(360, 640);
// Blade 0 rests at (2, 2) m, which is (144, 144) on a window 720 points wide.
inline const engine::Vec2 kOnFirstBlade(144, 144);

/// One headless game per test, started into the main menu.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { game.reset(); }
    /// Replaces the game with one started with these options.
    void restartWith(const zolktest::GameOptions& options);

    /// Presses Play once it can be pressed and waits out the fade into the play scene.
    void enterPlayScene();
    /// Starts a run at `point`, keeps the finger there for `ms` of run clock (no frames), lifts it and
    /// runs the frames that deliver the lift's end.
    void playRunEndedByLift(std::int64_t ms, engine::Vec2 point = kMiddle);
    /// Waits until the game-over panel's buttons can be pressed.
    void waitForPanel() { game->seconds(1.2); }

    Game::LevelScene* levelScene() const { return game->find<Game::LevelScene>(); }
    Game::MenuScene* menuScene() const { return game->find<Game::MenuScene>(); }
    /// The menu item of that tag in the current scene; fails the test when there is none.
    engine::MenuItemSprite* item(int tag) const;
    /// The label whose text starts with `prefix`; null when none.
    engine::LabelBMFont* labelStartingWith(const std::string& prefix) const;
    std::string labelText(const std::string& prefix) const;
    /// The running time on the time bar.
    std::string timeText() const;
    engine::Sprite* marker() const;
    /// Journal entries that start with `call`.
    std::vector<std::string> journalOf(const std::string& call) const;
    /// Full path of the effect as the audio record holds it.
    static std::string effectPath(Game::SoundEffectNames::names effect);
    /// Effects of that kind played since the start of the audio record.
    int effectsPlayed(Game::SoundEffectNames::names effect) const;

    std::unique_ptr<zolktest::HeadlessGame> game;
};

// Tags of the buttons.
enum MenuTag { kPlay = 1, kMenuMoreGames = 2, kMenuLeaderboard = 5, kMenuTweet = 6, kMenuAchievements = 10 };
enum LevelTag { kPanelMenu = 1, kPanelRestart = 2, kSoundButton = 3, kPanelShare = 4, kLevelMoreGames = 5 };

}  // namespace apptest

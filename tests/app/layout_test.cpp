// Where the menu and the play scene put things, read from the live scene graph with the generated
// pictures.
#include <gtest/gtest.h>

#include <ostream>

#include "Classes/SettingsManager.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "platform/engine/scene/Menu.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

// Edges come out of float arithmetic on scaled sizes, so they are compared within a thousandth of
// a unit.
constexpr float kTolerance = 1e-3f;

// An interval on one axis, lower edge first: left to right, or bottom to top.
struct Span {
    float from;
    float to;
};

void expectHorizontal(const engine::Node* node, Span expected, const char* what) {
    EXPECT_NEAR(node->getLeftEdge(), expected.from, kTolerance) << what;
    EXPECT_NEAR(node->getRightEdge(), expected.to, kTolerance) << what;
}

void expectVertical(const engine::Node* node, Span expected, const char* what) {
    EXPECT_NEAR(node->getBottomEdge(), expected.from, kTolerance) << what;
    EXPECT_NEAR(node->getTopEdge(), expected.to, kTolerance) << what;
}

TEST_F(AppTest, MenuSlidesPlayAndTheBoardInUnderTheLogo) {
    const auto logos = game->spritesOf(Game::TextureNames::menuLogo);
    ASSERT_EQ(logos.size(), 1u);
    // At width 720 the scale is 1, so the logo's bottom is 1280 - 10 - 420 = 850.
    EXPECT_NEAR(logos.front()->getBottomEdge(), 850, kTolerance);

    engine::MenuItemSprite* play = item(kPlay);
    const auto boards = game->spritesOf(Game::TextureNames::menuOptionsBoard);
    ASSERT_EQ(boards.size(), 1u);
    engine::Sprite* board = boards.front();

    // The column keeps gaps of 10: logo bottom 850 to Play's top 840, Play's bottom 689.5 to the
    // board's top 679.5. Both nodes start with their right edge at 0, just outside the window, and
    // slide right by exactly their own width, so only the horizontal spans change.
    expectVertical(play, {689.5f, 840}, "Play");
    expectHorizontal(play, {-419.3f, 0}, "Play before its slide");
    expectVertical(board, {342.8f, 679.5f}, "board");
    expectHorizontal(board, {-459.9f, 0}, "board before its slide");

    game->seconds(2.1);
    expectHorizontal(play, {0, 419.3f}, "Play after its slide");
    expectHorizontal(board, {0, 459.9f}, "board after its slide");
    expectVertical(board, {342.8f, 679.5f}, "board after its slide");
}

TEST_F(AppTest, BoardButtonsSitInTheirRowsWithEmptySlotsBetween) {
    struct Case {
        int tag;
        Span x;
        Span y;
    };
    // These spans are in the board's own unscaled space, not window points: More Games ends at
    // 639.5, while the whole board covers only 459.9 points of the window.
    const Case cases[] = {
        {kMenuMoreGames, {459.5f, 639.5f}, {286, 466}},
        {kMenuLeaderboard, {79.5f, 259.5f}, {286, 466}},
        {kMenuTweet, {436, 597}, {80, 226}},
        {kMenuAchievements, {114, 275}, {80, 226}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        engine::MenuItemSprite* button = item(c.tag);
        ASSERT_NE(button, nullptr);
        expectHorizontal(button, c.x, "board button");
        expectVertical(button, c.y, "board button");
    }

    // Pressing an empty slot does nothing at all.
    game->seconds(2.1);
    // The buttons accept presses by now, so a tap without effect shows that the slot is empty and
    // not that the menu is still asleep.
    engine::Sprite* board = game->spritesOf(Game::TextureNames::menuOptionsBoard).front();
    const int clicksBefore = effectsPlayed(Game::SoundEffectNames::buttonClick);
    game->clearJournal();
    // Each point lies midway between the two buttons of its row. In the upper row the centres are
    // 169.5 and 549.5, which gives 359.5; in the lower row 194.5 and 516.5 give 355.5. The points
    // are in board space and must be converted before they can be tapped on the window.
    for (engine::Vec2 slotCentre : {engine::Vec2(359.5f, 376), engine::Vec2(355.5f, 153)})
        game->tap(board->convertToWorldSpace(slotCentre));
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::buttonClick), clicksBefore);
    EXPECT_TRUE(game->journal().empty());
    EXPECT_FALSE(game->inTransition());
}

// Starts each test in a play scene at rest, with no run begun, so the times still read zero and
// the panel is still hidden.
class PlaySceneLayoutTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        enterPlayScene();
        game->seconds(1.0);  // every slide-in of the scene has ended
    }
};

TEST_F(PlaySceneLayoutTest, HudAndPanelSitWhereTheyBelong) {
    engine::Sprite* bar = game->spritesOf(Game::TextureNames::levelTimeBar).front();
    // The bar ends flush with the right side of the window and hangs 30 points under its top, 1280
    // - 30 = 1250.
    EXPECT_NEAR(bar->getLeftEdge(), 301.4f, kTolerance);
    EXPECT_NEAR(bar->getRightEdge(), 720, kTolerance);
    EXPECT_NEAR(bar->getTopEdge(), 1250, kTolerance);
    const engine::LabelBMFont* time = game->find<engine::LabelBMFont>(bar);
    ASSERT_NE(time, nullptr);
    // Label positions are relative to the picture that holds them, so they stay the same wherever
    // the bar or the panel stands.
    EXPECT_EQ(time->getPosition(), engine::Vec2(50, 92));
    EXPECT_EQ(time->getString(), "00:00:00");

    engine::Sprite* panel = game->spritesOf(Game::TextureNames::levelGameOverPanel).front();
    const engine::LabelBMFont* best = labelStartingWith("Best: ");
    const engine::LabelBMFont* last = labelStartingWith("Last: ");
    ASSERT_NE(best, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(best->getParent(), panel);
    EXPECT_EQ(best->getPosition(), engine::Vec2(130, 399));
    EXPECT_EQ(best->getString(), "Best: 00:00:00");
    EXPECT_EQ(last->getPosition(), engine::Vec2(130, 349));
    EXPECT_EQ(last->getString(), "Last: 00:00:00");

    EXPECT_FLOAT_EQ(item(kPanelShare)->getPositionX(), 359.5f);
    EXPECT_FLOAT_EQ(item(kPanelRestart)->getPositionX(), 634);
    EXPECT_FLOAT_EQ(item(kPanelMenu)->getPositionX(), 85);
    EXPECT_NEAR(item(kLevelMoreGames)->getTopEdge(), 190, kTolerance);

    // Panel buttons show a red copy of their picture while held.
    for (int tag : {kPanelMenu, kPanelShare, kPanelRestart}) {
        SCOPED_TRACE(tag);
        engine::MenuItemSprite* button = item(tag);
        EXPECT_EQ(zolktest::HeadlessGame::pictureOf(button->getSelectedImage()),
                  zolktest::HeadlessGame::pictureOf(button->getNormalImage()));
        EXPECT_EQ(button->getSelectedImage()->getColor(), (engine::Color3B{255, 0, 0}));
        EXPECT_EQ(button->getNormalImage()->getColor(), engine::Color3B::WHITE);
    }

    // Sound button slid in from the left; the panel and its buttons wait out of sight, disabled.
    EXPECT_NEAR(item(kSoundButton)->getLeftEdge(), 0, kTolerance);
    EXPECT_NEAR(item(kSoundButton)->getTopEdge(), 1250, kTolerance);
    // A right edge at 0 puts the node wholly to the left of the window.
    EXPECT_NEAR(panel->getRightEdge(), 0, kTolerance);
    EXPECT_NEAR(item(kLevelMoreGames)->getRightEdge(), 0, kTolerance);
    EXPECT_FALSE(item(kLevelMoreGames)->isEnabled());
    // The panel's buttons are checked through the flag of their common menu, while More Games is
    // checked through its own.
    const auto* panelMenu = game->find<engine::Menu>(panel);
    ASSERT_NE(panelMenu, nullptr);
    EXPECT_FALSE(panelMenu->isEnabled());
}

// One window size with the edges expected on it. Offsets grow with the width: at 1080 the factor
// is 1.5, so the bar's left edge goes from 301.4 to 452.1, its gap under the top from 30 to 45
// (1920 - 45 = 1875), and More Games' top from 190 to 285.
struct WindowCase {
    float width;
    float height;
    float timeBarLeft;
    float timeBarTop;
    float moreGamesTop;
    float playTop;
};

// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.width << " x " << c.height; }

class WindowSizeTest : public AppTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowSizeTest, EverythingScalesWithTheWindowWidth) {
    const WindowCase& c = GetParam();
    // SetUp has already started a game at the default size, which this one replaces.
    restartWith({.width = c.width, .height = c.height});
    // Play has to be measured here, since entering the play scene leaves the menu behind.
    EXPECT_NEAR(item(kPlay)->getTopEdge(), c.playTop, kTolerance);
    enterPlayScene();
    game->seconds(1.0);
    engine::Sprite* bar = game->spritesOf(Game::TextureNames::levelTimeBar).front();
    EXPECT_NEAR(bar->getLeftEdge(), c.timeBarLeft, kTolerance);
    EXPECT_NEAR(bar->getTopEdge(), c.timeBarTop, kTolerance);
    EXPECT_NEAR(item(kLevelMoreGames)->getTopEdge(), c.moreGamesTop, kTolerance);
}

// Play's top: the logo (420 high, scale r) hangs 10 r under the top, Play 10 r under the logo.
INSTANTIATE_TEST_SUITE_P(Windows, WindowSizeTest,
                         ::testing::Values(WindowCase{720, 1280, 301.4f, 1250, 190, 840},
                                           WindowCase{1080, 1920, 452.1f, 1875, 285, 1260},
                                           WindowCase{360, 640, 150.7f, 625, 95, 420}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             // The casts drop the decimals that std::to_string gives a float; test
                             // names may not contain a dot. The first case becomes "720x1280".
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

TEST_F(AppTest, SoundButtonShowsTheSwitchStoredWhenTheSceneIsBuilt) {
    // The menu is already running at this point, so the value has to be picked up on the way into
    // the play scene.
    engine::SettingsStore::shared().setBoolForKey(Game::soundSwitchKey, false);
    enterPlayScene();
    engine::MenuItemSprite* sound = item(kSoundButton);
    const std::string off = zolktest::HeadlessGame::picturePath(Game::TextureNames::levelSoundOff);
    EXPECT_EQ(zolktest::HeadlessGame::pictureOf(sound->getNormalImage()), off);
    // The held picture must match too, or a press would briefly show the wrong state.
    EXPECT_EQ(zolktest::HeadlessGame::pictureOf(sound->getSelectedImage()), off);
}

}  // namespace
}  // namespace apptest

// Which touches drive a run: the first finger only, a quick lift and touch again, nothing during
// the fade, and a run ended once however its two ends meet.
#include <gtest/gtest.h>

#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Sprite.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

using State = engine::RecordingAudioBackend::State;

class TouchRulesTest : public AppTest {
protected:
    engine::Vec2 markerCentre() const { return zolktest::HeadlessGame::centreOf(marker()); }
    bool runGoing() const { return game->audio().music().state == State::Playing; }
    int gameOvers() const { return static_cast<int>(journalOf("NativeUtils.submitScore").size()); }
};

void expectNear(engine::Vec2 actual, engine::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f);
    EXPECT_NEAR(actual.y, expected.y, 0.5f);
}

TEST_F(TouchRulesTest, ASecondFingerChangesNothing) {
    enterPlayScene();
    game->down(kMiddle, 0);
    game->frames(2);
    const engine::Vec2 other(500, 900);
    game->down(other, 1);
    game->frames(1);
    game->move(engine::Vec2(520, 950), 1);
    game->frames(1);
    expectNear(markerCentre(), kMiddle);
    game->up(other, 1);
    game->seconds(0.5);
    EXPECT_TRUE(runGoing());
    EXPECT_EQ(labelText("Last: "), "Last: 00:00:00");

    // The first finger still steers and still ends the run.
    game->move(engine::Vec2(300, 500), 0);
    game->frames(1);
    expectNear(markerCentre(), engine::Vec2(300, 500));
    game->up(engine::Vec2(300, 500), 0);
    game->frames(4);
    EXPECT_FALSE(runGoing());
    EXPECT_EQ(gameOvers(), 1);
}

TEST_F(TouchRulesTest, LiftingAndTouchingAgainWithinTheGraceKeepsTheRunGoing) {
    enterPlayScene();
    game->down(kMiddle);
    game->seconds(0.5);
    const engine::Vec2 again(400, 800);
    engine::LogCapture::clear();
    game->up(kMiddle);
    game->frames(2);
    game->down(again);
    game->seconds(0.5);
    EXPECT_TRUE(runGoing());
    EXPECT_EQ(engine::LogCapture::count("SWLevelUp: Started level"), 0);
    EXPECT_EQ(engine::LogCapture::count("SWLevelUp: Ended level"), 0);
    // The new finger carries the run's id, so it steers; the marker stayed where the first was lifted.
    expectNear(markerCentre(), kMiddle);
    game->move(again);
    game->frames(1);
    expectNear(markerCentre(), again);

    game->up(again);
    game->frames(4);
    EXPECT_FALSE(runGoing());
    EXPECT_EQ(gameOvers(), 1);
}

TEST_F(TouchRulesTest, ATouchDuringTheFadeStartsNothing) {
    game->seconds(1.6);
    game->tap(item(kPlay));
    game->seconds(0.5);
    ASSERT_TRUE(game->inTransition());
    game->down(kMiddle);
    game->seconds(0.6);
    ASSERT_FALSE(game->inTransition());

    // The finger's later moves and its lift reach the scene by id, but start and end nothing.
    game->move(engine::Vec2(400, 700));
    game->frames(1);
    game->up(engine::Vec2(400, 700));
    game->seconds(0.2);
    EXPECT_FALSE(runGoing());
    EXPECT_FALSE(marker()->isVisible());
    EXPECT_EQ(qv::SWLevelUp::shared()->getCurrentPlayTime(0), 0);
    EXPECT_EQ(gameOvers(), 0);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::wrong), 0);
    EXPECT_EQ(timeText(), "00:00:00");

    // A fresh touch then starts the run.
    game->down(kMiddle);
    EXPECT_TRUE(runGoing());
}

TEST_F(TouchRulesTest, ABladeRightAfterTheLiftEndsTheRunOnce) {
    enterPlayScene();
    game->seconds(1.0);  // the HUD's slide-ins are over
    const int servosBefore = effectsPlayed(Game::SoundEffectNames::servoIn);
    game->down(kOnFirstBlade);
    game->up(kOnFirstBlade);
    game->seconds(0.6);

    EXPECT_EQ(gameOvers(), 1);
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::bloodImpact), 1);
    // The lift's end, delivered after the blade, found the run over.
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::wrong), 0);
    // One game-over panel slid in.
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::servoIn), servosBefore + 1);
}

}  // namespace
}  // namespace apptest

// The delegate's life cycle: background and foreground, and interstitials reaching it from Java
// threads while a run is going.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/app/StartGlue.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/scene/Director.h"
#include "platform/java/host/JavaSide.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

using engine::Director;
using State = engine::RecordingAudioBackend::State;

// Leaves the event list and the log empty once the run is going, so the exact lists and counts in
// the tests hold only what the tests themselves cause.
class LifecycleTest : public AppTest {
protected:
    // A run going on, with the music and the blade loop playing.
    void SetUp() override {
        AppTest::SetUp();
        enterPlayScene();
        game->down(kMiddle);
        // Half a second of frames gets the run going, so a later change in the time text can show
        // whether it is still advancing.
        game->seconds(0.5);
        ASSERT_EQ(game->audio().music().state, State::Playing);
        ASSERT_EQ(bladeLoop()->state, State::Playing);
        // Starting the music and the blade loop has to stay out of the lists compared later, so
        // this comes after both are known to play.
        game->audio().clearEvents();
        engine::LogCapture::clear();
    }

    // Returns the newest blade effect, as the record also keeps earlier ones, or null when none
    // has played. The tests call it again after each step to read the current state.
    const engine::RecordingAudioBackend::Effect* bladeLoop() const {
        const std::string path = effectPath(Game::SoundEffectNames::bladeSpin);
        const engine::RecordingAudioBackend::Effect* last = nullptr;
        for (const auto& effect : game->audio().effects())
            if (effect.path == path) last = &effect;
        return last;
    }
};

TEST_F(LifecycleTest, BackgroundStopsTheFrameLoopAndLeavesSoundAlone) {
    const unsigned framesBefore = Director::getInstance()->getTotalFrames();
    const std::string timeBefore = timeText();

    engine::enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    // A second passes without a single frame being drawn, which is what holds the run's time
    // still.
    game->seconds(1.0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), framesBefore);
    EXPECT_EQ(timeText(), timeBefore);

    engine::enterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(Director::getInstance()->isPaused());
    game->frames(1);
    // One frame is enough to move the time again, so the run was only held and not ended.
    EXPECT_NE(timeText(), timeBefore);

    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(game->audio().events().empty()) << game->audio().events().front();
    EXPECT_EQ(game->audio().music().state, State::Playing);
    EXPECT_EQ(bladeLoop()->state, State::Playing);
}

TEST_F(LifecycleTest, InterstitialPausesTheGameAndItsDismissalResumesIt) {
    const std::string timeBefore = timeText();

    ASSERT_TRUE(zolktest::callAdsEntryFromJavaThread("sharedOnWillPresentInterstitial"));
    // No frame is run between the call and these checks, so the pause must have taken effect by
    // the time the call returns.
    EXPECT_EQ(engine::LogCapture::count("GameApp: onWillPresentInterstitial"), 1);
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    // Unlike going to the background, an interstitial also has to silence the music and the blade
    // loop.
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_EQ(game->audio().events(), (std::vector<std::string>{"pauseAllEffects", "pauseMusic"}));
    EXPECT_EQ(bladeLoop()->state, State::Paused);
    EXPECT_EQ(game->audio().music().state, State::Paused);
    game->seconds(1.0);
    EXPECT_EQ(timeText(), timeBefore);

    ASSERT_TRUE(zolktest::callAdsEntryFromJavaThread("sharedOnDidDismissInterstitial"));
    EXPECT_EQ(engine::LogCapture::count("GameApp: onDidDismissInterstitial"), 1);
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(Director::getInstance()->isPaused());
    // The list was not cleared after the first half, so it holds the pause pair followed by the
    // resume pair.
    EXPECT_EQ(game->audio().events(),
              (std::vector<std::string>{"pauseAllEffects", "pauseMusic", "resumeAllEffects", "resumeMusic"}));
    EXPECT_EQ(bladeLoop()->state, State::Playing);
    EXPECT_EQ(game->audio().music().state, State::Playing);
    game->frames(1);
    EXPECT_NE(timeText(), timeBefore);
}

TEST_F(LifecycleTest, InterstitialPresentedByTheJavaAdsClassRunsBothHalvesInOrder) {
    javaside::simulateInterstitial();

    const int presented = zolktest::logLineOf("GameApp: onWillPresentInterstitial");
    const int dismissed = zolktest::logLineOf("GameApp: onDidDismissInterstitial");
    // Rules out a missing announcement, which the comparison below alone could let through.
    ASSERT_GE(presented, 0);
    EXPECT_GT(dismissed, presented);
    EXPECT_EQ(game->audio().events(),
              (std::vector<std::string>{"pauseAllEffects", "pauseMusic", "resumeAllEffects", "resumeMusic"}));
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(Director::getInstance()->isPaused());
}

TEST_F(LifecycleTest, DismissalWithoutAnnouncementStillResumesEverything) {
    // Even after the background stopped the loop.
    engine::enterBackground();
    ASSERT_TRUE(zolktest::callAdsEntryFromJavaThread("sharedOnDidDismissInterstitial"));

    EXPECT_EQ(engine::LogCapture::count("GameApp: onDidDismissInterstitial"), 1);
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(Director::getInstance()->isPaused());
    // Going to the background adds no sound events and nothing was paused before, so the resume
    // pair stands alone. The dismissal resumes without checking that a pause came first.
    EXPECT_EQ(game->audio().events(), (std::vector<std::string>{"resumeAllEffects", "resumeMusic"}));
    EXPECT_EQ(bladeLoop()->state, State::Playing);
}

}  // namespace
}  // namespace apptest

// Long play at random: runs held and steered, ended by blades and by lifts, the panel's restart, trips
// through the menu, relaunches over the same data folder and sound switches. Nothing crashes or
// asserts, the best time is always the longest run played, and memory stays flat.
// ZOLK_SOAK_MINUTES sets the simulated minutes (8 by default; 60 is the hour-long run).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Classes/SettingsManager.h"
#include "Classes/TimeFormat.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "tests/proof/proof_game.h"
#include "tests/support/GameHarness.h"

namespace prooftest {
namespace {

constexpr int kFramesPerMinute = 3600;

int soakMinutes() {
    const char* text = std::getenv("ZOLK_SOAK_MINUTES");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 8;
}

class Soak {
public:
    explicit Soak(int minutes) : minutes_(minutes), random_(216000u) {}

    void run() {
        launch();
        ASSERT_TRUE(player_->enterPlayScene());
        countFrames();
        while (frames_ < std::uint64_t(minutes_) * kFramesPerMinute) {
            ASSERT_NO_FATAL_FAILURE(playOneRun());
            ASSERT_NO_FATAL_FAILURE(afterTheRun());
        }
        sampleMinutes();
        game_.reset();
    }

    const std::vector<long>& residentKbByMinute() const { return resident_; }
    const std::vector<long>& trackedKbByMinute() const { return tracked_; }
    int runs() const { return runs_; }
    int relaunches() const { return relaunches_; }
    int menuTrips() const { return menuTrips_; }
    int switches() const { return switches_; }
    int bladeEnds() const { return bladeEnds_; }
    std::int64_t best() const { return bestMs_; }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }

    void launch() {
        zolktest::GameOptions options;
        options.dataFolder = data_.path();
        options.beforeStart = [this] { audio_ = &QuietAudioBackend::install(); };
        game_ = std::make_unique<zolktest::HeadlessGame>(options);
        ASSERT_TRUE(game_->started());
        player_ = std::make_unique<Player>(*game_);
    }

    // Folds the player's frames into the total and takes a sample at every minute passed.
    void countFrames() {
        frames_ += player_->framesRun() - counted_;
        counted_ = player_->framesRun();
        sampleMinutes();
    }

    void sampleMinutes() {
        while (frames_ >= std::uint64_t(resident_.size() + 1) * kFramesPerMinute) {
            // The capture and the Java journal are the test's own records: emptied each minute.
            asserts_ += engine::LogCapture::count("Assert failed");
            engine::LogCapture::clear();
            game_->clearJournal();
            resident_.push_back(residentKb());
            tracked_.push_back(trackedMemoryKb());
            std::printf("minute %2zu: %ld kB resident (%ld kB tracked), %d runs\n", resident_.size(),
                        resident_.back(), tracked_.back(), runs_);
        }
        ASSERT_EQ(asserts_ + engine::LogCapture::count("Assert failed"), 0);
    }

    // A point on the playfield clear of every button on the window.
    engine::Vec2 somewhere() {
        for (;;) {
            const engine::Vec2 at(float(between(20, 700)), float(between(60, 1220)));
            bool clear = true;
            for (auto* button : game_->findAll<engine::MenuItemSprite>()) {
                const engine::Rect r = zolktest::HeadlessGame::windowRect(button);
                clear = clear && !(at.x >= r.origin.x - 10 && at.x <= r.origin.x + r.size.width + 10 &&
                                   at.y >= r.origin.y - 10 && at.y <= r.origin.y + r.size.height + 10);
            }
            if (clear) return at;
        }
    }

    void toggleSound(bool duringRun) {
        engine::MenuItemSprite* sound = player_->item(kSoundButton);
        ASSERT_NE(sound, nullptr);
        const engine::Vec2 at = zolktest::HeadlessGame::centreOf(sound);
        // A second finger during a run, so the run's own finger stays down.
        const int finger = duringRun ? 1 : 0;
        game_->down(at, finger);
        player_->frames(1);
        game_->up(at, finger);
        player_->frames(1);
        soundOn_ = !soundOn_;
        ++switches_;
        ASSERT_EQ(Game::SettingsManager::shared()->isSoundOn(), soundOn_);
        ASSERT_EQ(audio_->effectsVolume(), soundOn_ ? 1.0f : 0.0f);
        ASSERT_EQ(audio_->musicVolume(), soundOn_ ? 1.0f : 0.0f);
    }

    // Down somewhere, steered at random, lifted after a while unless a blade gets there first.
    void playOneRun() {
        const int endedBefore = engine::LogCapture::count("Ended level with index: 0.");
        auto ended = [&] { return engine::LogCapture::count("Ended level with index: 0.") > endedBefore; };
        engine::Vec2 finger = somewhere();
        const std::int64_t startMs = game_->clockMs();
        game_->down(finger);
        const int liftAt = between(10, 1500);
        const int switchAt = chance(0.1) ? between(1, liftAt) : -1;
        int frame = 0;
        for (; frame < liftAt && !ended(); ++frame) {
            if (frame % 4 == 0) {
                finger.x = std::clamp(finger.x + float(between(-40, 40)), 0.0f, 719.0f);
                finger.y = std::clamp(finger.y + float(between(-40, 40)), 0.0f, 1279.0f);
                game_->move(finger);
            }
            if (frame == switchAt) {
                ASSERT_NO_FATAL_FAILURE(toggleSound(true));
            }
            player_->frames(1);
        }
        const bool byBlade = ended();
        std::int64_t endMs = game_->clockMs();
        game_->up(finger);
        for (int wait = 0; wait < 10 && !ended(); ++wait) {
            player_->frames(1);
            endMs = game_->clockMs();
        }
        ASSERT_TRUE(ended()) << "run " << runs_ << " did not end";
        ++runs_;
        bladeEnds_ += byBlade;
        bestMs_ = std::max(bestMs_, endMs - startMs);
        ASSERT_EQ(Game::ProgressManager::shared()->getBestTime(), bestMs_) << "after run " << runs_;
    }

    void afterTheRun() {
        player_->seconds(1.2);  // the panel slides in
        ASSERT_EQ(player_->label("Best: "), "Best: " + formatTime(std::int32_t(bestMs_)));
        for (int n = chance(0.3) ? between(1, 2) : 0; n > 0; --n) ASSERT_NO_FATAL_FAILURE(toggleSound(false));

        const double what = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
        if (what < 0.75) {
            game_->tap(player_->item(kPanelRestart));
            player_->frames(2);
            player_->seconds(0.6);
        } else if (what < 0.93) {
            ++menuTrips_;
            game_->tap(player_->item(kPanelMenu));
            player_->frames(2);
            player_->seconds(1.1 + between(0, 300) / 60.0);
            ASSERT_TRUE(player_->enterPlayScene()) << "no way back from the menu";
        } else {
            ++relaunches_;
            countFrames();
            player_.reset();
            game_.reset();
            counted_ = 0;
            ASSERT_NO_FATAL_FAILURE(launch());
            ASSERT_TRUE(player_->enterPlayScene()) << "relaunch " << relaunches_;
            // Both outlive the process: the switch shows at once, the best time at the next run's end.
            ASSERT_EQ(Game::SettingsManager::shared()->isSoundOn(), soundOn_);
        }
        countFrames();
    }

    const int minutes_;
    std::mt19937 random_;
    zolktest::TempFolder data_;
    std::unique_ptr<zolktest::HeadlessGame> game_;
    std::unique_ptr<Player> player_;
    QuietAudioBackend* audio_ = nullptr;
    std::uint64_t frames_ = 0;
    std::uint64_t counted_ = 0;
    std::vector<long> resident_;
    std::vector<long> tracked_;
    int asserts_ = 0;
    bool soundOn_ = true;
    std::int64_t bestMs_ = 0;
    int runs_ = 0, relaunches_ = 0, menuTrips_ = 0, switches_ = 0, bladeEnds_ = 0;
};

TEST(SoakTest, LongRandomPlayKeepsTheBestTimeAndFlatMemory) {
    const int minutes = soakMinutes();
    Soak soak(minutes);
    ASSERT_NO_FATAL_FAILURE(soak.run());
    std::printf(
        "%d runs (%d ended by a blade), %d menu trips, %d relaunches, %d sound switches, best %lld ms\n",
        soak.runs(), soak.bladeEnds(), soak.menuTrips(), soak.relaunches(), soak.switches(),
        static_cast<long long>(soak.best()));
    const auto& memory = soak.trackedKbByMinute();
    ASSERT_EQ(memory.size(), std::size_t(minutes));
    // The last ten minutes of the hour; a shorter soak looks at its second half.
    const std::size_t window = std::min<std::size_t>(10, memory.size() / 2);
    ASSERT_GE(window, 1u);
    EXPECT_LT(memory.back() - memory[memory.size() - 1 - window], 1024)
        << "memory grew over the last " << window << " minutes";
    EXPECT_GT(soak.relaunches(), 0);
    EXPECT_GT(soak.menuTrips(), 0);
    EXPECT_GT(soak.bladeEnds(), 0);
}

}  // namespace
}  // namespace prooftest

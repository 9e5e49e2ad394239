// Game::SoundManager on the recording audio backend: sounds by id, preloading, pause and resume.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/SettingsManager.h"
#include "Classes/SoundManager.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/game/game_fixture.h"

namespace {

using Game::MusicTrackNames;
using Game::SoundEffectNames;
using Game::SoundManager;
using State = engine::RecordingAudioBackend::State;

// Checks the sound manager by what reaches the recording audio backend. A test gets the manager
// from SoundManager::shared(), drives it by sound id, then reads the backend's event list or the
// state, path and loop flag recorded for an effect or the music. Effects are tracked by the number
// playEffect returns, while music has a single channel. The sound files must be written before the
// first shared() call, since that call preloads them. Pause, stop and the sound switch are tested
// together because each decides what a later resume may restart.
class SoundServiceTest : public gametest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Runs after the base SetUp and before any test body, so the files exist when the first
        // shared() call starts preloading.
        gametest::writeSoundFiles(assetFolder.path());
    }
    // Backend paths lie under the asset folder, while the manager's own file names are relative to
    // it.
    std::string full(const std::string& stem) const { return assetFolder.file(stem + ".ogg"); }
    // The id must come from a playEffect call on this backend, because the record is dereferenced
    // without a check.
    State effectState(unsigned id) const { return audio->effect(id)->state; }
};

TEST_F(SoundServiceTest, FirstUsePreloadsEveryEffectThenTheTrackOnce) {
    auto sounds = SoundManager::shared();
    // Effects come in ascending id order, 0 to 7, and the one track follows them.
    const std::vector<std::string> expected = {
        "preloadEffect " + full("sound/effects/misc/error"),
        "preloadEffect " + full("sound/effects/high servo2"),
        "preloadEffect " + full("sound/effects/high servo3"),
        "preloadEffect " + full("sound/effects/circular"),
        "preloadEffect " + full("sound/effects/Sword Impact Blood"),
        "preloadEffect " + full("sound/effects/wrong 3"),
        "preloadEffect " + full("sound/effects/Metallic Swoosh and Bash 1"),
        "preloadEffect " + full("sound/effects/MenuItemClick"),
        "preloadMusic " + full("sound/tracks/Fast Agressive Metal Loop"),
    };
    // Comparing the complete list also catches a second load, a changed order or an extra play or
    // volume event.
    EXPECT_EQ(audio->events(), expected);
    // Nothing is played or turned up or down by creating it.
    EXPECT_TRUE(audio->effects().empty());

    // A second shared() call returns the same object and leaves the count at nine events.
    EXPECT_EQ(SoundManager::shared(), sounds);
    EXPECT_EQ(audio->events().size(), expected.size());
}

struct EffectRow {
    int id;
    const char* path;
};

TEST_F(SoundServiceTest, FileNamesByIdWithTheErrorEffectForUnknownIds) {
    auto sounds = SoundManager::shared();
    // Ids 0 to 7 have files of their own; 8 is the first past the end, and -1 and 1000 test both
    // sides further. All three fall back to the file of id 0.
    const EffectRow effects[] = {
        {0, "sound/effects/misc/error.ogg"},
        {1, "sound/effects/high servo2.ogg"},
        {2, "sound/effects/high servo3.ogg"},
        {3, "sound/effects/circular.ogg"},
        {4, "sound/effects/Sword Impact Blood.ogg"},
        {5, "sound/effects/wrong 3.ogg"},
        {6, "sound/effects/Metallic Swoosh and Bash 1.ogg"},
        {7, "sound/effects/MenuItemClick.ogg"},
        {8, "sound/effects/misc/error.ogg"},
        {-1, "sound/effects/misc/error.ogg"},
        {1000, "sound/effects/misc/error.ogg"},
    };
    for (const auto& row : effects)
        EXPECT_EQ(sounds->getEffectFileName(static_cast<SoundEffectNames::names>(row.id)), row.path)
            << row.id;

    // Only track 0 exists. The fallback for other tracks is the error effect's file, not a track.
    const EffectRow tracks[] = {
        {0, "sound/tracks/Fast Agressive Metal Loop.ogg"},
        {1, "sound/effects/misc/error.ogg"},
        {-3, "sound/effects/misc/error.ogg"},
    };
    for (const auto& row : tracks)
        EXPECT_EQ(sounds->getTrackFileName(static_cast<MusicTrackNames::names>(row.id)), row.path) << row.id;
}

TEST_F(SoundServiceTest, EffectsPlayByIdAndStopAlone) {
    auto sounds = SoundManager::shared();
    const unsigned blade = sounds->playEffect(SoundEffectNames::bladeSpin, true);
    const unsigned click = sounds->playEffect(SoundEffectNames::buttonClick, false);
    // These stop the test on failure, because the record looked up with blade is dereferenced
    // next. Distinct ids are what let one effect be stopped alone.
    ASSERT_NE(blade, 0u);
    ASSERT_NE(click, 0u);
    ASSERT_NE(blade, click);
    const auto* played = audio->effect(blade);
    EXPECT_EQ(played->path, full("sound/effects/circular"));
    EXPECT_TRUE(played->loop);
    EXPECT_EQ(played->pitch, 1.0f);
    EXPECT_EQ(played->pan, 0.0f);
    EXPECT_EQ(played->gain, 1.0f);
    EXPECT_FALSE(audio->effect(click)->loop);

    sounds->stopEffect(blade);
    // The looping effect is gone from the list and the click started after it is untouched.
    EXPECT_EQ(audio->playingEffectIds(), std::vector<unsigned>{click});
}

TEST_F(SoundServiceTest, UnknownIdsPlayTheErrorEffect) {
    auto sounds = SoundManager::shared();
    const unsigned id = sounds->playEffect(static_cast<SoundEffectNames::names>(42), false);
    EXPECT_EQ(audio->effect(id)->path, full("sound/effects/misc/error"));

    // An unknown track plays the error effect's file through the music channel, with its loop flag.
    sounds->playTrack(static_cast<MusicTrackNames::names>(9), true);
    EXPECT_EQ(audio->music().path, full("sound/effects/misc/error"));
    EXPECT_TRUE(audio->music().loop);
    EXPECT_EQ(audio->music().state, State::Playing);
}

TEST_F(SoundServiceTest, StoppedTrackStaysStoppedThroughPauseAndResume) {
    auto sounds = SoundManager::shared();
    sounds->playTrack(MusicTrackNames::mainTrack, true);
    const unsigned blade = sounds->playEffect(SoundEffectNames::bladeSpin, true);
    sounds->stopTrack();
    EXPECT_EQ(audio->music().state, State::Stopped);
    // Stopping keeps the music loaded: it is stopped, but not released.
    EXPECT_FALSE(audio->music().released);

    sounds->pauseAll();
    EXPECT_EQ(effectState(blade), State::Paused);
    sounds->resumeAll();
    EXPECT_EQ(effectState(blade), State::Playing);
    EXPECT_EQ(audio->music().state, State::Stopped);
    // The state alone could hide a resume request that had no effect, so the events are searched
    // to show that none was sent.
    EXPECT_EQ(std::count(audio->events().begin(), audio->events().end(), "resumeMusic"), 0);
}

TEST_F(SoundServiceTest, PausedTrackResumesWithTheEffects) {
    auto sounds = SoundManager::shared();
    sounds->playTrack(MusicTrackNames::mainTrack, true);
    const unsigned blade = sounds->playEffect(SoundEffectNames::bladeSpin, true);
    // Unlike the stopped track above, this one is playing when the pause arrives, so resumeAll
    // must bring it back.
    sounds->pauseAll();
    EXPECT_EQ(audio->music().state, State::Paused);
    EXPECT_EQ(effectState(blade), State::Paused);
    sounds->resumeAll();
    EXPECT_EQ(audio->music().state, State::Playing);
    EXPECT_EQ(audio->music().path, full("sound/tracks/Fast Agressive Metal Loop"));
    EXPECT_EQ(effectState(blade), State::Playing);
}

TEST_F(SoundServiceTest, PlayingAgainAfterAStopLetsResumeReachTheMusic) {
    auto sounds = SoundManager::shared();
    sounds->playTrack(MusicTrackNames::mainTrack, true);
    sounds->stopTrack();
    // The second playTrack has to cancel the effect of stopTrack. If the stop were still
    // remembered, resumeAll would skip the music and leave it paused.
    sounds->playTrack(MusicTrackNames::mainTrack, true);
    sounds->pauseAll();
    sounds->resumeAll();
    EXPECT_EQ(audio->music().state, State::Playing);
}

TEST_F(SoundServiceTest, ResumingTheGameWithTheSwitchOffResumesNothing) {
    // Written to the store before the manager is first requested, so the switch is already off
    // when it is created.
    engine::SettingsStore::shared().setBoolForKey(Game::soundSwitchKey, false);
    auto sounds = SoundManager::shared();
    // With the switch off, the track and effect still start: both are found paused below rather
    // than absent.
    sounds->playTrack(MusicTrackNames::mainTrack, true);
    const unsigned blade = sounds->playEffect(SoundEffectNames::bladeSpin, true);
    sounds->onGamePaused();
    // Drops the preload, play and pause events, so the loop below sees only what onGameResumed
    // causes.
    audio->clearEvents();

    sounds->onGameResumed();
    EXPECT_FALSE(Game::SettingsManager::shared()->isSoundOn());
    EXPECT_EQ(effectState(blade), State::Paused);
    EXPECT_EQ(audio->music().state, State::Paused);
    for (const auto& event : audio->events()) EXPECT_EQ(event.find("resume"), std::string::npos) << event;

    // The paused sounds are not lost while the switch is off; the next onGameResumed after turning
    // it on restarts both.
    Game::SettingsManager::shared()->setSoundOn(true);
    sounds->onGameResumed();
    EXPECT_EQ(effectState(blade), State::Playing);
    EXPECT_EQ(audio->music().state, State::Playing);
}

TEST_F(SoundServiceTest, VolumesReachTheEngineUnchanged) {
    auto sounds = SoundManager::shared();
    const unsigned blade = sounds->playEffect(SoundEffectNames::bladeSpin, true);
    sounds->setEffectsVolume(0.0f);
    sounds->setMusicVolume(0.0f);
    EXPECT_EQ(audio->effectsVolume(), 0.0f);
    EXPECT_EQ(audio->musicVolume(), 0.0f);
    EXPECT_EQ(effectState(blade), State::Playing);  // silenced, not stopped
    // 0, 0.25 and 1 are exact in binary floating point, so plain equality can show that no scaling
    // took place.
    sounds->setEffectsVolume(0.25f);
    sounds->setMusicVolume(1.0f);
    EXPECT_EQ(audio->effectsVolume(), 0.25f);
    EXPECT_EQ(audio->musicVolume(), 1.0f);
}

}  // namespace

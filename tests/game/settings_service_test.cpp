// Game::SettingsManager: the sound switch in a real settings file, applied as the two volumes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Classes/SettingsManager.h"
#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/ViewSettings.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/game/game_fixture.h"

namespace {

using Game::SettingsManager;

// Notes, at every volume change, what the settings file on disk holds for the switch at that moment.
class VolumeSpy : public engine::RecordingAudioBackend {
public:
    // `onDisk` is the switch as the file held it when the call arrived, which lets a test prove
    // the order of flush and volume change.
    struct Change {
        std::string what;
        float volume;
        std::string onDisk;
    };
    void setEffectsVolume(float volume) override {
        // The file is read before anything else happens; the call then goes on to the base class,
        // which keeps the recording backend's own state up to date.
        changes.push_back({"effects", volume, gametest::storedOnDisk(Game::soundSwitchKey)});
        RecordingAudioBackend::setEffectsVolume(volume);
    }
    void setMusicVolume(float volume) override {
        changes.push_back({"music", volume, gametest::storedOnDisk(Game::soundSwitchKey)});
        RecordingAudioBackend::setMusicVolume(volume);
    }
    // Kept in call order; tests check effects and music by index.
    std::vector<Change> changes;
};

class SettingsServiceTest : public gametest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Comes after the base SetUp because the files go into its asset folder.
        gametest::writeSoundFiles(assetFolder.path());
    }
    // Puts a spy in as the audio backend; its own installation's volume calls are forgotten.
    VolumeSpy& installSpy() {
        auto spy = std::make_unique<VolumeSpy>();
        // The engine takes ownership of the spy, so the reference is taken before the move and is
        // valid only until the backend is replaced.
        VolumeSpy& installed = *spy;
        engine::AudioEngine::shared().setBackend(std::move(spy));
        installed.changes.clear();
        return installed;
    }
    // ASSERT_TRUE needs a function returning void, and its failure leaves this helper without
    // ending the calling test.
    static void storeSwitch(bool on) {
        engine::SettingsStore::shared().setBoolForKey(Game::soundSwitchKey, on);
        ASSERT_TRUE(engine::SettingsStore::shared().flush());
    }
};

TEST_F(SettingsServiceTest, FirstStartWritesOnAndTurnsBothVolumesUp) {
    // Volumes away from the start value show that creating the service sets them.
    engine::AudioEngine::shared().setEffectsVolume(0.5f);
    engine::AudioEngine::shared().setBackgroundMusicVolume(0.5f);
    // An empty string means that the file holds no value for the switch yet, so the "true" found
    // later was written by creating the service.
    ASSERT_EQ(gametest::storedOnDisk(Game::soundSwitchKey), "");

    auto settings = SettingsManager::shared();
    EXPECT_TRUE(settings->isSoundOn());
    EXPECT_EQ(gametest::storedOnDisk(Game::soundSwitchKey), "true");
    EXPECT_EQ(audio->effectsVolume(), 1.0f);
    EXPECT_EQ(audio->musicVolume(), 1.0f);
    EXPECT_EQ(SettingsManager::shared(), settings);
}

TEST_F(SettingsServiceTest, StoredOffSilencesBothVolumesAtCreation) {
    storeSwitch(false);
    // Drops the in-memory settings, so the service must find the switch in the file.
    restartProgram();
    // Installed before the service is first asked for, because creating it is what sets the
    // volumes.
    VolumeSpy& spy = installSpy();

    auto settings = SettingsManager::shared();
    EXPECT_FALSE(settings->isSoundOn());
    ASSERT_EQ(spy.changes.size(), 2u);
    EXPECT_EQ(spy.changes[0].what, "effects");
    EXPECT_EQ(spy.changes[0].volume, 0.0f);
    EXPECT_EQ(spy.changes[1].what, "music");
    EXPECT_EQ(spy.changes[1].volume, 0.0f);
}

TEST_F(SettingsServiceTest, SwitchIsFlushedBeforeTheVolumesChangeAndSurvivesARestart) {
    // Created before the spy goes in, so the volume calls made at creation don't mix with those of
    // setSoundOn().
    auto settings = SettingsManager::shared();
    VolumeSpy& spy = installSpy();

    settings->setSoundOn(false);
    EXPECT_FALSE(settings->isSoundOn());
    ASSERT_EQ(spy.changes.size(), 2u);
    for (const auto& change : spy.changes) {
        EXPECT_EQ(change.volume, 0.0f) << change.what;
        // Already "false" at both volume calls, so the flush was complete before the first of
        // them.
        EXPECT_EQ(change.onDisk, "false") << change.what;
    }

    restartProgram();
    EXPECT_FALSE(SettingsManager::shared()->isSoundOn());
    EXPECT_EQ(audio->effectsVolume(), 0.0f);

    SettingsManager::shared()->setSoundOn(true);
    restartProgram();
    EXPECT_TRUE(SettingsManager::shared()->isSoundOn());
}

TEST_F(SettingsServiceTest, SettingTheSameValueWritesAndFlushesAllTheSame) {
    auto settings = SettingsManager::shared();
    // Waits for the write still under way; finishing later, it could bring the file back after it
    // has been removed.
    ASSERT_TRUE(engine::SettingsStore::shared().finishWrites());  // the service's own first write
    std::filesystem::remove(engine::SettingsStore::shared().filePath());
    ASSERT_EQ(gametest::storedOnDisk(Game::soundSwitchKey), "");

    // The switch is already on, so a shortcut for unchanged values would leave the file missing.
    settings->setSoundOn(true);
    EXPECT_EQ(gametest::storedOnDisk(Game::soundSwitchKey), "true");
}

// "maybe" is no boolean, so the switch falls back to on, and creating the service replaces the
// damaged text with "true".
TEST_F(SettingsServiceTest, DamagedSwitchValueReadsAsOn) {
    engine::SettingsStore::shared().setStringForKey(Game::soundSwitchKey, "maybe");
    ASSERT_TRUE(engine::SettingsStore::shared().flush());
    restartProgram();
    EXPECT_TRUE(SettingsManager::shared()->isSoundOn());
    EXPECT_EQ(gametest::storedOnDisk(Game::soundSwitchKey), "true");
}

TEST_F(SettingsServiceTest, StartUpCheckCreatesEveryService) {
    Game::Model::shared()->init();
    // The globals are read directly, because a call such as SettingsManager::shared() would create
    // the service itself and prove nothing about init().
    EXPECT_NE(Game::sharedViewSettings, nullptr);
    EXPECT_NE(Game::sharedTextureManager, nullptr);
    EXPECT_NE(Game::sharedSoundManager, nullptr);
    EXPECT_NE(Game::sharedSettingsManager, nullptr);
    EXPECT_EQ(Game::Model::shared(), Game::sharedInstance);
}

}  // namespace

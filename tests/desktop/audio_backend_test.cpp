// SDL_mixer sound on SDL's dummy driver: the dummy device really mixes, so the final mix's peak tells
// whether something sounds.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/desktop/SdlMixerAudioBackend.h"
#include "platform/engine/files/FileUtils.h"
#include "tests/desktop/test_sounds.h"
#include "tests/support/TempFolder.h"

using engine::SdlMixerAudioBackend;

namespace {

class SdlMixerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new zolktest::TempFolder();
        ASSERT_TRUE(zolktest::writeSineOgg(tone(), 440.0, 0.25));
        ASSERT_TRUE(zolktest::writeSineOgg(longTone(), 220.0, 3.0));
        std::ofstream(folder_->file("garbage.ogg")) << "this is not a sound file";
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string tone() { return folder_->file("tone.ogg"); }
    static std::string longTone() { return folder_->file("long.ogg"); }

    void SetUp() override {
        backend_ = SdlMixerAudioBackend::open();
        ASSERT_NE(backend_, nullptr);
    }

    // Lets `buffers` mixer buffers pass after the one in flight, then reads the peak of those alone.
    int peakOver(int buffers = 4) {
        waitBuffers(2);
        backend_->takePeak();
        waitBuffers(buffers);
        return backend_->takePeak();
    }
    void waitBuffers(int buffers) {
        const long target = backend_->mixedBuffers() + buffers;
        for (int i = 0; i < 2000 && backend_->mixedBuffers() < target; ++i) SDL_Delay(2);
        ASSERT_GE(backend_->mixedBuffers(), target) << "the mixer stopped mixing";
    }
    // Waits (a bounded while) for an effect to run out by itself.
    bool waitInactive(unsigned id) {
        for (int i = 0; i < 1000 && backend_->isEffectActive(id); ++i) SDL_Delay(5);
        return !backend_->isEffectActive(id);
    }

    static zolktest::TempFolder* folder_;
    std::unique_ptr<SdlMixerAudioBackend> backend_;
};

zolktest::TempFolder* SdlMixerTest::folder_ = nullptr;

constexpr int kAudible = 2000;  // a half-scale sine peaks near 16000

TEST_F(SdlMixerTest, EffectSoundsUntilItEndsUnlessLooped) {
    ASSERT_TRUE(backend_->preloadEffect(tone()));
    ASSERT_TRUE(backend_->playEffect(1, tone(), false, 1.0f, 0.0f, 1.0f));
    EXPECT_GT(peakOver(2), kAudible);
    ASSERT_TRUE(waitInactive(1));
    EXPECT_EQ(peakOver(), 0) << "a finished effect left sound behind";

    ASSERT_TRUE(backend_->playEffect(2, tone(), true, 1.0f, 0.0f, 1.0f));
    waitBuffers(30);  // well past the effect's own length
    EXPECT_TRUE(backend_->isEffectActive(2));
    EXPECT_GT(peakOver(), kAudible);
}

TEST_F(SdlMixerTest, StopEffectStopsThatEffectAlone) {
    ASSERT_TRUE(backend_->playEffect(1, tone(), true, 1.0f, 0.0f, 1.0f));
    ASSERT_TRUE(backend_->playEffect(2, tone(), true, 1.0f, 0.0f, 1.0f));
    backend_->stopEffect(1);
    EXPECT_FALSE(backend_->isEffectActive(1));
    EXPECT_TRUE(backend_->isEffectActive(2));
    EXPECT_GT(peakOver(), kAudible);

    // An id that ran out must not stop the effect that took its channel afterwards.
    backend_->stopAllEffects();
    ASSERT_TRUE(backend_->playEffect(3, tone(), false, 1.0f, 0.0f, 1.0f));
    ASSERT_TRUE(waitInactive(3));
    ASSERT_TRUE(backend_->playEffect(4, tone(), true, 1.0f, 0.0f, 1.0f));
    backend_->stopEffect(3);
    backend_->stopEffect(0);
    backend_->stopEffect(999);
    EXPECT_TRUE(backend_->isEffectActive(4));
    EXPECT_EQ(backend_->activeEffectCount(), 1);
}

TEST_F(SdlMixerTest, PauseAndResumeAllEffects) {
    ASSERT_TRUE(backend_->playEffect(1, tone(), true, 1.0f, 0.0f, 1.0f));
    ASSERT_TRUE(backend_->playEffect(2, longTone(), false, 1.0f, 0.0f, 1.0f));
    backend_->pauseAllEffects();
    EXPECT_EQ(peakOver(), 0);
    EXPECT_TRUE(backend_->isEffectActive(1));
    EXPECT_TRUE(backend_->isEffectActive(2));
    backend_->resumeAllEffects();
    EXPECT_GT(peakOver(), kAudible);
}

TEST_F(SdlMixerTest, EffectsVolumeAndGainScaleTheMix) {
    ASSERT_TRUE(backend_->playEffect(1, tone(), true, 1.0f, 0.0f, 1.0f));
    const int full = peakOver();
    backend_->setEffectsVolume(0.0f);
    EXPECT_EQ(peakOver(), 0) << "volume 0 must silence an effect that goes on playing";
    EXPECT_TRUE(backend_->isEffectActive(1));
    backend_->setEffectsVolume(1.0f);
    EXPECT_GT(peakOver(), kAudible);

    backend_->stopAllEffects();
    ASSERT_TRUE(backend_->playEffect(2, tone(), true, 1.0f, 0.0f, 0.25f));
    const int quarter = peakOver();
    EXPECT_GT(quarter, full / 8);
    EXPECT_LT(quarter, full / 2);
    // An effect started while the volume is down starts quiet too.
    backend_->stopAllEffects();
    backend_->setEffectsVolume(0.0f);
    ASSERT_TRUE(backend_->playEffect(3, tone(), true, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(peakOver(), 0);
}

TEST_F(SdlMixerTest, MusicPlaysPausesResumesAndStops) {
    ASSERT_TRUE(backend_->preloadMusic(longTone()));
    EXPECT_FALSE(backend_->isMusicPlaying());
    ASSERT_TRUE(backend_->playMusic(longTone(), true));
    EXPECT_TRUE(backend_->isMusicPlaying());
    EXPECT_GT(peakOver(), kAudible);

    backend_->pauseMusic();
    EXPECT_FALSE(backend_->isMusicPlaying());
    EXPECT_EQ(peakOver(), 0);
    backend_->resumeMusic();
    EXPECT_TRUE(backend_->isMusicPlaying());
    EXPECT_GT(peakOver(), kAudible);

    backend_->setMusicVolume(0.0f);
    EXPECT_EQ(peakOver(), 0);
    EXPECT_TRUE(backend_->isMusicPlaying());
    backend_->setMusicVolume(1.0f);

    backend_->stopMusic(false);
    EXPECT_FALSE(backend_->isMusicPlaying());
    backend_->resumeMusic();
    EXPECT_FALSE(backend_->isMusicPlaying()) << "stopped music must stay stopped";
    EXPECT_EQ(peakOver(), 0);
    // Kept data plays again; released data is loaded again.
    ASSERT_TRUE(backend_->playMusic(longTone(), false));
    backend_->stopMusic(true);
    ASSERT_TRUE(backend_->playMusic(longTone(), true));
    EXPECT_TRUE(backend_->isMusicPlaying());
}

TEST_F(SdlMixerTest, UnreadableFilesFailWithALogLine) {
    engine::LogCapture::clear();
    const std::string missing = folder_->file("missing.ogg");
    const std::string garbage = folder_->file("garbage.ogg");
    EXPECT_FALSE(backend_->preloadEffect(missing));
    EXPECT_FALSE(backend_->playEffect(1, garbage, false, 1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(backend_->playMusic(garbage, true));
    EXPECT_FALSE(backend_->isMusicPlaying());
    EXPECT_EQ(engine::LogCapture::count("missing.ogg"), 1);
    EXPECT_EQ(engine::LogCapture::count("garbage.ogg"), 2);
    // Unloading what is playing stops it first.
    ASSERT_TRUE(backend_->playEffect(2, tone(), true, 1.0f, 0.0f, 1.0f));
    backend_->unloadEffect(tone());
    EXPECT_FALSE(backend_->isEffectActive(2));
    EXPECT_EQ(peakOver(), 0);
}

// Several effects handed over at once: each answer in its place, a bad file logged once with the
// mixer's reason, and what loaded plays at once.
TEST_F(SdlMixerTest, EffectsPreloadedTogetherAnswerInOrderAndPlay) {
    engine::LogCapture::clear();
    const std::string garbage = folder_->file("garbage.ogg");
    const std::vector<std::string> paths = {tone(), garbage, longTone(), tone()};
    EXPECT_EQ(backend_->preloadEffects(paths), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(engine::LogCapture::count("audio: cannot load the effect " + garbage), 1)
        << ::testing::PrintToString(engine::LogCapture::lines());
    EXPECT_EQ(engine::LogCapture::count("tone.ogg"), 0);
    ASSERT_TRUE(backend_->playEffect(1, longTone(), false, 1.0f, 0.0f, 1.0f));
    EXPECT_GT(peakOver(2), kAudible);
    // Asked again, the loaded ones are kept and the bad one is not logged twice.
    EXPECT_EQ(backend_->preloadEffects(paths), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(engine::LogCapture::count("garbage.ogg"), 1);
}

// Sounds handed over ahead load on the backend's own thread, one after another, and once each: the
// later calls take them (the files are spoiled meanwhile, so a load of its own would fail), a sound
// asked for before the loader is through waits for it, and a bad one is logged once, when asked for.
TEST_F(SdlMixerTest, SoundsLoadedAheadAreTakenByTheLaterCalls) {
    const std::string effect = folder_->file("ahead.ogg"), music = folder_->file("ahead-music.ogg");
    const std::string garbage = folder_->file("garbage.ogg");
    ASSERT_TRUE(zolktest::writeSineOgg(effect, 440.0, 0.25));
    ASSERT_TRUE(zolktest::writeSineOgg(music, 220.0, 3.0));
    zolktest::SoundGate gate(folder_->file("gate.ogg"), gettid());
    ASSERT_TRUE(gate.made());
    engine::LogCapture::clear();

    backend_->loadAhead({effect, garbage, effect}, {music, gate.path()});
    // The loader is inside the gate, past the others, and none was asked for yet.
    ASSERT_TRUE(gate.waitForLoader());
    ASSERT_EQ(backend_->loadedAheadCount(), 4u);
    gate.allow();  // it opens once this thread waits for it
    EXPECT_FALSE(backend_->preloadMusic(gate.path()));
    EXPECT_TRUE(gate.openedAsAsked()) << "the loading ran on the calling thread";
    EXPECT_EQ(backend_->loadedAheadCount(), 3u);

    // Replaced, not rewritten: the music streams from the file it opened.
    for (const char* name : {"ahead.ogg", "ahead-music.ogg"})
        std::filesystem::rename(folder_->write("spoiled.ogg", "spoiled"), folder_->file(name));
    EXPECT_EQ(backend_->preloadEffects({effect, garbage}), (std::vector<bool>{true, false}));
    ASSERT_TRUE(backend_->playEffect(1, effect, false, 1.0f, 0.0f, 1.0f));
    EXPECT_GT(peakOver(2), kAudible);
    ASSERT_TRUE(backend_->playMusic(music, true));
    EXPECT_TRUE(backend_->isMusicPlaying());
    EXPECT_EQ(backend_->loadedAheadCount(), 0u);

    // Asked again, a bad one loads again (and fails) but is not logged twice.
    EXPECT_FALSE(backend_->playEffect(2, garbage, false, 1.0f, 0.0f, 1.0f));
    const auto lines = engine::LogCapture::lines();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(engine::LogCapture::count("audio: cannot load the music " + gate.path() + ": "), 1);
    EXPECT_EQ(engine::LogCapture::count("audio: cannot load the effect " + garbage + ": "), 1);
    for (const std::string& line : lines) EXPECT_NE(line.back(), ' ') << "no reason given: " << line;
}

// The backend goes while its loader is inside a load (held at the gate until the closing thread waits):
// it waits for that load alone, frees what was loaded and never asked for, and the mixer opens again.
TEST_F(SdlMixerTest, ClosingWhileTheLoaderLoadsWaitsForThatLoadAlone) {
    zolktest::SoundGate gate(folder_->file("closing-gate.ogg"), gettid());
    ASSERT_TRUE(gate.made());
    engine::LogCapture::clear();
    backend_->loadAhead({tone(), gate.path(), longTone()}, {longTone()});
    ASSERT_TRUE(gate.waitForLoader());
    gate.allow();
    backend_.reset();
    EXPECT_TRUE(gate.openedAsAsked()) << "the backend went before its loader reached the gate";
    EXPECT_TRUE(engine::LogCapture::lines().empty()) << ::testing::PrintToString(engine::LogCapture::lines());

    backend_ = SdlMixerAudioBackend::open();
    ASSERT_NE(backend_, nullptr);
    ASSERT_TRUE(backend_->playEffect(1, tone(), true, 1.0f, 0.0f, 1.0f));
    EXPECT_GT(peakOver(), kAudible);
}

// As the game launches: the engine hands the list over from the asset folder before the search paths
// are set, leaving out a missing file (logged once, when asked for); the preloads through the search
// path then take every sound handed over, and they play.
TEST_F(SdlMixerTest, TheEngineHandsOverFromTheAssetFolderAndThePreloadsTakeIt) {
    zolktest::TempFolder root("audio-ahead");
    ASSERT_TRUE(zolktest::writeSineOgg(root.write("assets/sound/a.ogg", ""), 440.0, 0.25));
    ASSERT_TRUE(zolktest::writeSineOgg(root.write("assets/sound/m.ogg", ""), 220.0, 3.0));
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setResourceRoot(root.path());
    files.setSearchPaths({});
    auto& audio = engine::AudioEngine::shared();
    auto* backend = backend_.get();
    audio.setBackend(std::move(backend_));
    engine::LogCapture::clear();

    audio.loadAhead({"sound/a.ogg", "sound/missing.ogg"}, {"sound/m.ogg"}, "assets");
    EXPECT_EQ(backend->loadedAheadCount(), 2u);
    files.setSearchPaths({"assets"});
    for (int i = 0; i < 2; ++i) audio.preloadEffects({"sound/a.ogg", "sound/missing.ogg"});
    audio.preloadBackgroundMusic("sound/m.ogg");
    EXPECT_EQ(backend->loadedAheadCount(), 0u);
    EXPECT_NE(audio.playEffect("sound/a.ogg"), 0u);
    audio.playBackgroundMusic("sound/m.ogg", true);
    EXPECT_TRUE(backend->isMusicPlaying());
    EXPECT_EQ(engine::LogCapture::lines().size(), 1u)
        << ::testing::PrintToString(engine::LogCapture::lines());
    EXPECT_EQ(engine::LogCapture::count("no sound file sound/missing.ogg"), 1);

    audio.setBackend(nullptr);  // closes the mixer
    files.setSearchPaths({});
    files.setResourceRoot(".");
}

TEST_F(SdlMixerTest, AudioEngineIdsReachTheMixer) {
    auto& audio = engine::AudioEngine::shared();
    auto* backend = backend_.get();
    audio.setBackend(std::move(backend_));
    backend_.reset();
    const unsigned loop = audio.playEffect(tone(), true);
    const unsigned other = audio.playEffect(tone(), true);
    ASSERT_NE(loop, 0u);
    EXPECT_TRUE(backend->isEffectActive(loop));
    audio.stopEffect(loop);
    EXPECT_FALSE(backend->isEffectActive(loop));
    EXPECT_TRUE(backend->isEffectActive(other));
    audio.setBackend(nullptr);  // closes the mixer
}

// Through the engine, as the game plays: a file that will not decode is logged once as an effect and
// once as music, by the mixer with its reason, however often it is asked for; mended, it plays.
TEST_F(SdlMixerTest, BadFileIsLoggedOnceThroughTheEngineAndPlaysOnceMended) {
    const std::string file = folder_->file("mended.ogg");
    std::ofstream(file, std::ios::trunc) << "not a sound yet";
    auto& audio = engine::AudioEngine::shared();
    auto* backend = backend_.get();
    audio.setBackend(std::move(backend_));
    engine::LogCapture::clear();
    audio.preloadEffect(file);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(audio.playEffect(file), 0u);
    audio.preloadBackgroundMusic(file);
    for (int i = 0; i < 3; ++i) audio.playBackgroundMusic(file, true);
    EXPECT_EQ(engine::LogCapture::count("mended.ogg"), 2)
        << ::testing::PrintToString(engine::LogCapture::lines());
    EXPECT_EQ(engine::LogCapture::count("audio: cannot load the effect " + file), 1);
    EXPECT_EQ(engine::LogCapture::count("audio: cannot load the music " + file), 1);

    ASSERT_TRUE(zolktest::writeSineOgg(file, 330.0, 0.25));
    const unsigned id = audio.playEffect(file);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(backend->isEffectActive(id));
    audio.playBackgroundMusic(file, true);
    EXPECT_TRUE(backend->isMusicPlaying());
    EXPECT_EQ(engine::LogCapture::count("mended.ogg"), 2);
    audio.setBackend(nullptr);  // closes the mixer
}

TEST(SdlMixerFallback, NoSoundDeviceFallsBackToTheDummyDriver) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-sound-device", 1);
    engine::LogCapture::clear();
    auto backend = SdlMixerAudioBackend::open();
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->driverName(), "dummy");
    EXPECT_EQ(engine::LogCapture::count("falling back to SDL's dummy driver"), 1);
    EXPECT_EQ(engine::LogCapture::lines().size(), 1u);
}

}  // namespace

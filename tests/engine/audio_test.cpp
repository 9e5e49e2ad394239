/*
 * Checks the engine's audio front, which turns sound names into full paths, hands out effect ids,
 * clamps volumes and logs failures, while a recording backend notes what reaches it instead of
 * playing. AudioTest writes small files under a temporary resource root and installs a fresh
 * backend for each test, which then calls audio() and looks at recorder_. Some tests put in
 * another backend that refuses files; from then on recorder_ no longer stands for the one in use.
 * The engine is a single shared object, so its settings outlive a test unless SetUp sets them
 * again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using State = engine::RecordingAudioBackend::State;

// Sound files in a fresh resource root and a fresh recording backend, as the headless game runs.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = temp_.path();
        engine::FileUtils::shared().setResourceRoot(root_.string());
        engine::FileUtils::shared().setSearchPaths({"assets"});
        for (const char* name : {"sound/effects/circular.ogg", "sound/effects/MenuItemClick.ogg",
                                 "sound/effects/wrong 3.ogg", "sound/tracks/Fast Agressive Metal Loop.ogg"}) {
            const fs::path path = root_ / "assets" / name;
            fs::create_directories(path.parent_path());
            // The four bytes that open an Ogg page are enough, because the recording backend
            // accepts a file without decoding it.
            std::ofstream(path, std::ios::binary) << "OggS";
        }
        // The shared engine keeps the volumes of the test before. They are set before the install
        // because a new backend is given the engine's current volumes.
        audio().setEffectsVolume(1.0f);
        audio().setBackgroundMusicVolume(1.0f);
        recorder_ = &engine::RecordingAudioBackend::install();
        // Comes last, so that lines logged during the set-up do not enter a test's counts.
        engine::LogCapture::clear();
    }
    void TearDown() override {
        // The file look-up is shared too, and would otherwise still point into the temporary
        // folder, which goes away with the fixture.
        engine::FileUtils::shared().setResourceRoot(".");
        engine::FileUtils::shared().setSearchPaths({});
    }
    static engine::AudioEngine& audio() { return engine::AudioEngine::shared(); }
    // The path the engine should pass to the backend for a sound name: the resource root, the
    // search path and the name.
    std::string full(const std::string& name) const { return (root_ / "assets" / name).string(); }
    State stateOf(unsigned id) const {
        const auto* effect = recorder_->effect(id);
        // An id the recorder does not know counts as stopped, so this answer alone does not prove
        // that the effect ever played.
        return effect != nullptr ? effect->state : State::Stopped;
    }
    zolktest::TempFolder temp_{"audio"};
    fs::path root_;
    // Not owned here: it points at the backend that install() put into the engine.
    engine::RecordingAudioBackend* recorder_ = nullptr;
};

TEST_F(AudioTest, EffectsPlayByFullPathWithDistinctIds) {
    audio().preloadEffect("sound/effects/circular.ogg");
    const unsigned spin = audio().playEffect("sound/effects/circular.ogg", true);
    const unsigned click = audio().playEffect("sound/effects/MenuItemClick.ogg");
    const unsigned again = audio().playEffect("sound/effects/MenuItemClick.ogg", false, 1.0f, 0.0f, 1.0f);

    EXPECT_NE(spin, 0u);
    EXPECT_NE(click, 0u);
    EXPECT_NE(again, 0u);
    EXPECT_NE(spin, click);
    EXPECT_NE(click, again);
    // The recorder keeps paths, not names, so this also shows that preloading looked the file up.
    EXPECT_EQ(recorder_->preloadedEffects().count(full("sound/effects/circular.ogg")), 1u);
    ASSERT_NE(recorder_->effect(spin), nullptr);
    EXPECT_EQ(recorder_->effect(spin)->path, full("sound/effects/circular.ogg"));
    EXPECT_TRUE(recorder_->effect(spin)->loop);
    EXPECT_FALSE(recorder_->effect(click)->loop);
    // Two plays of one file are two sounds, each with its own id, and the second does not replace
    // the first.
    EXPECT_EQ(recorder_->playingCount(full("sound/effects/MenuItemClick.ogg")), 2);
    EXPECT_EQ(recorder_->events().front(), "preloadEffect " + full("sound/effects/circular.ogg"));
}

// The list is handed over before the search paths are set, from the asset folder: the backend gets
// the full paths the later look-ups through that search path find, without the missing file (which
// is logged once, when it is asked for) and without loading anything yet.
TEST_F(AudioTest, SoundsHandedOverAheadReachTheBackendAsTheLaterLookUpsFindThem) {
    // Takes away the search path from SetUp, so that only the folder given to loadAhead can lead
    // to the files.
    engine::FileUtils::shared().setSearchPaths({});
    // The empty name and the missing file must drop out, which leaves two of the four, in their
    // order.
    const std::vector<std::string> effects = {"sound/effects/circular.ogg", "", "sound/effects/none.ogg",
                                              "sound/effects/wrong 3.ogg"};
    const std::string track = "sound/tracks/Fast Agressive Metal Loop.ogg";
    audio().loadAhead(effects, {track, "sound/tracks/none.ogg"}, "assets");
    EXPECT_EQ(recorder_->effectsAhead(), (std::vector<std::string>{full("sound/effects/circular.ogg"),
                                                                   full("sound/effects/wrong 3.ogg")}));
    EXPECT_EQ(recorder_->musicAhead(), std::vector<std::string>{full(track)});
    // Handing over is noted apart from the events, so an empty list means that no preload or play
    // was asked for yet.
    EXPECT_TRUE(recorder_->events().empty());
    EXPECT_TRUE(engine::LogCapture::lines().empty());

    engine::FileUtils::shared().setSearchPaths({"assets"});
    // Run twice so that the count of 1 below shows the missing file is not logged again on the
    // second pass.
    for (int i = 0; i < 2; ++i) audio().preloadEffects(effects);
    audio().preloadBackgroundMusic(track);
    const auto& ahead = recorder_->effectsAhead();
    // Compared as sets, since the recorder keeps preloaded files without order or repeats: two
    // passes still leave two files.
    EXPECT_EQ(recorder_->preloadedEffects(), std::set<std::string>(ahead.begin(), ahead.end()));
    EXPECT_EQ(recorder_->preloadedMusic(), std::set<std::string>{full(track)});
    EXPECT_EQ(engine::LogCapture::count("AudioEngine: preloadEffect: no sound file sound/effects/none.ogg"),
              1);
}

TEST_F(AudioTest, StoppingOneEffectLeavesTheOthersPlaying) {
    const unsigned spin = audio().playEffect("sound/effects/circular.ogg", true);
    const unsigned click = audio().playEffect("sound/effects/MenuItemClick.ogg");
    const unsigned wrong = audio().playEffect("sound/effects/wrong 3.ogg");
    audio().stopEffect(click);
    // The ids come back in the order the effects were started, with the stopped one left out.
    EXPECT_EQ(recorder_->playingEffectIds(), (std::vector<unsigned>{spin, wrong}));
    audio().stopEffect(click);  // twice: harmless
    audio().stopEffect(0);      // the id of a sound that never played
    audio().stopEffect(12345);
    EXPECT_EQ(recorder_->playingEffectIds(), (std::vector<unsigned>{spin, wrong}));
    audio().stopAllEffects();
    EXPECT_TRUE(recorder_->playingEffectIds().empty());
}

TEST_F(AudioTest, PauseAndResumeActOnAllEffectsAtOnce) {
    const unsigned spin = audio().playEffect("sound/effects/circular.ogg", true);
    const unsigned click = audio().playEffect("sound/effects/MenuItemClick.ogg");
    const unsigned stopped = audio().playEffect("sound/effects/wrong 3.ogg");
    // Stopped before the pause, so that the resume below has an effect it must leave alone.
    audio().stopEffect(stopped);

    audio().pauseAllEffects();
    EXPECT_EQ(stateOf(spin), State::Paused);
    EXPECT_EQ(stateOf(click), State::Paused);
    EXPECT_TRUE(recorder_->playingEffectIds().empty());

    audio().resumeAllEffects();
    EXPECT_EQ(recorder_->playingEffectIds(), (std::vector<unsigned>{spin, click}));
    EXPECT_EQ(stateOf(stopped), State::Stopped);  // a stopped effect is not brought back

    // An effect stopped while paused stays stopped on resume.
    audio().pauseAllEffects();
    audio().stopEffect(spin);
    audio().resumeAllEffects();
    EXPECT_EQ(recorder_->playingEffectIds(), std::vector<unsigned>{click});
}

TEST_F(AudioTest, BackgroundMusicFollowsPlayPauseResumeAndStop) {
    const std::string track = "sound/tracks/Fast Agressive Metal Loop.ogg";
    audio().preloadBackgroundMusic(track);
    EXPECT_EQ(recorder_->preloadedMusic().count(full(track)), 1u);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // The track is only preloaded so far, and that is not enough for a resume to start it.
    audio().resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic(track, true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(recorder_->music().path, full(track));
    EXPECT_TRUE(recorder_->music().loop);

    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(recorder_->music().state, State::Paused);
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // A plain stop keeps the track loaded; only stopBackgroundMusic(true) further down releases
    // it.
    EXPECT_FALSE(recorder_->music().released);
    // The call still reaches the backend, as the resumeMusic event at the start of the tail below
    // shows, but it does not change the state.
    audio().resumeBackgroundMusic();  // stopped music stays stopped
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic(track, false);
    audio().stopBackgroundMusic(true);
    EXPECT_TRUE(recorder_->music().released);
    // Releasing also undoes the preload made at the top of the test.
    EXPECT_EQ(recorder_->preloadedMusic().count(full(track)), 0u);

    // Takes the last three events: the resume after the stop, the second play, now without
    // looping, and the releasing stop.
    const std::vector<std::string> tail(recorder_->events().end() - 3, recorder_->events().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"resumeMusic", "playMusic " + full(track) + " loop=0",
                                              "stopMusic release=1"}));
}

TEST_F(AudioTest, VolumesStartAtOneAreClampedAndReachANewBackend) {
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    // Values outside 0 to 1 go to the nearer end: -0.25 is kept as 0 and 3 as 1. The loop checks
    // both what the engine reports and what the backend was told.
    const struct {
        float given, kept;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {-0.25f, 0.0f}, {3.0f, 1.0f}};
    for (const auto& c : cases) {
        audio().setEffectsVolume(c.given);
        audio().setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(recorder_->effectsVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(recorder_->musicVolume(), c.kept) << c.given;
    }
    audio().setEffectsVolume(0.0f);
    audio().setBackgroundMusicVolume(0.25f);
    // The volumes are set before this backend exists, and differ from each other, so a backend
    // left at its defaults or given them the wrong way round would show. From here on recorder_ is
    // the replaced backend, so the checks use fresh.
    engine::RecordingAudioBackend& fresh = engine::RecordingAudioBackend::install();
    EXPECT_FLOAT_EQ(fresh.effectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(fresh.musicVolume(), 0.25f);
    // Sounds still play at volume 0; the switch only silences them.
    const unsigned silent = audio().playEffect("sound/effects/circular.ogg");
    ASSERT_NE(fresh.effect(silent), nullptr);
    EXPECT_FLOAT_EQ(fresh.effect(silent)->volume, 0.0f);
    audio().setEffectsVolume(1.0f);
    EXPECT_FLOAT_EQ(fresh.effect(audio().playEffect("sound/effects/circular.ogg"))->volume, 1.0f);
}

TEST_F(AudioTest, MissingSoundFilesAreLoggedOnceAndPlayNothing) {
    engine::LogCapture::clear();
    EXPECT_EQ(audio().playEffect("sound/effects/misc/error.ogg"), 0u);
    EXPECT_EQ(
        engine::LogCapture::count("AudioEngine: playEffect: no sound file sound/effects/misc/error.ogg"), 1);
    audio().preloadEffect("absent.ogg");
    audio().playBackgroundMusic("absent.ogg", true);
    audio().preloadBackgroundMusic("");
    // One line for each call: absent.ogg is logged twice, once as an effect and once as music, and
    // the empty name gets a line of its own.
    EXPECT_EQ(engine::LogCapture::lines().size(), 4u);
    EXPECT_TRUE(recorder_->effects().empty());
    // No path was recorded, so the failed look-up stopped the music before it reached the backend.
    EXPECT_TRUE(recorder_->music().path.empty());
    EXPECT_TRUE(recorder_->preloadedEffects().empty());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

// A backend that cannot play: the engine reports it and hands out no id.
struct FailingBackend : engine::RecordingAudioBackend {
    // Does not call the base class, so a refused effect leaves no entry in the recording.
    bool playEffect(unsigned, const std::string&, bool, float, float, float) override { return false; }
};

TEST_F(AudioTest, BackendFailureGivesIdZeroAndALogLine) {
    audio().setBackend(std::make_unique<FailingBackend>());
    engine::LogCapture::clear();
    // The file exists and is found, so the 0 comes from the backend's refusal and not from the
    // look-up.
    EXPECT_EQ(audio().playEffect("sound/effects/circular.ogg"), 0u);
    EXPECT_EQ(engine::LogCapture::count("AudioEngine: playEffect: cannot play"), 1);
}

// A backend that will not load one file, as an effect or as music.
struct RefusingBackend : engine::RecordingAudioBackend {
    explicit RefusingBackend(std::string file) : refused(std::move(file)) {}
    bool preloadEffect(const std::string& p) override {
        // Compares full paths, as that is what the engine passes on. An empty `refused` matches
        // none of them, so clearing it lets every file through. A refused call stops here and is
        // not recorded by the base class.
        return p != refused && RecordingAudioBackend::preloadEffect(p);
    }
    bool playEffect(unsigned id, const std::string& p, bool loop, float pitch, float pan,
                    float gain) override {
        return p != refused && RecordingAudioBackend::playEffect(id, p, loop, pitch, pan, gain);
    }
    bool preloadMusic(const std::string& p) override {
        return p != refused && RecordingAudioBackend::preloadMusic(p);
    }
    bool playMusic(const std::string& p, bool loop) override {
        return p != refused && RecordingAudioBackend::playMusic(p, loop);
    }
    std::string refused;
};

// The game plays a sound at every wall touch: a bad file is tried each time but logged once as an
// effect and once as music, until it plays or the backend is replaced.
TEST_F(AudioTest, EachBadSoundIsLoggedOnceUntilItPlays) {
    const std::string spin = "sound/effects/circular.ogg";
    const std::string missing = "sound/effects/misc/error.ogg";
    auto owned = std::make_unique<RefusingBackend>(full(spin));
    // Kept because the engine takes over ownership on the next line. The pointer may be used only
    // until the backend is replaced at the end of the test.
    RefusingBackend* backend = owned.get();
    audio().setBackend(std::move(owned));
    engine::LogCapture::clear();
    audio().preloadEffect(spin);
    audio().preloadEffect(missing);
    // The preloads above have already logged both files, so these ten failed plays must add no
    // line, yet each is still tried and returns 0.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(audio().playEffect(spin), 0u);
        EXPECT_EQ(audio().playEffect(missing), 0u);
    }
    audio().preloadBackgroundMusic(spin);
    for (int i = 0; i < 3; ++i) audio().playBackgroundMusic(spin, true);
    // Two lines for one file: one for its failed preload as an effect, one for its failed preload
    // as music. The plays after them are silent.
    EXPECT_EQ(engine::LogCapture::count("circular.ogg"), 2)
        << ::testing::PrintToString(engine::LogCapture::lines());
    EXPECT_EQ(engine::LogCapture::count("AudioEngine: preloadEffect: cannot load " + full(spin)), 1);
    EXPECT_EQ(engine::LogCapture::count("AudioEngine: preloadBackgroundMusic: cannot load " + full(spin)), 1);
    // The preload logged the missing file, and the five plays after it did not.
    EXPECT_EQ(engine::LogCapture::count("error.ogg"), 1);

    // It plays at last, then fails again: that is news again.
    backend->refused.clear();
    // A successful play wipes the record of the earlier failure, so the next refusal is logged
    // again.
    EXPECT_NE(audio().playEffect(spin), 0u);
    backend->refused = full(spin);
    EXPECT_EQ(audio().playEffect(spin), 0u);
    EXPECT_EQ(audio().playEffect(spin), 0u);
    // The first failure was reported as "cannot load" by the preload, so this is the only "cannot
    // play" line in the test although two plays were just refused.
    EXPECT_EQ(engine::LogCapture::count("AudioEngine: playEffect: cannot play " + full(spin)), 1);
    // The missing file appears, and plays.
    fs::create_directories((root_ / "assets" / missing).parent_path());
    std::ofstream(root_ / "assets" / missing, std::ios::binary) << "OggS";
    // Shows that a failed look-up is not remembered: the file is searched for again on each play
    // and found once it exists.
    EXPECT_NE(audio().playEffect(missing), 0u);
    // Still the one line from the start, since a play that works logs nothing.
    EXPECT_EQ(engine::LogCapture::count("error.ogg"), 1);

    // A new backend starts with no record.
    audio().setBackend(std::make_unique<RefusingBackend>(full(spin)));
    // Empties the log, so that the line counted below can only come from the new backend.
    engine::LogCapture::clear();
    EXPECT_EQ(audio().playEffect(spin), 0u);
    EXPECT_EQ(audio().playEffect(spin), 0u);
    EXPECT_EQ(engine::LogCapture::count("circular.ogg"), 1);
}

// The desktop mixer logs why a file will not load, with its own reason: the engine adds no second line.
TEST_F(AudioTest, BackendThatLogsItsOwnFailuresGetsNoEngineLine) {
    // Claims to log its failures but writes nothing itself, so a count of 0 below means that the
    // engine kept silent.
    struct SelfLogging : RefusingBackend {
        using RefusingBackend::RefusingBackend;
        bool logsOwnFailures() const override { return true; }
    };
    audio().setBackend(std::make_unique<SelfLogging>(full("sound/effects/circular.ogg")));
    engine::LogCapture::clear();
    audio().preloadEffect("sound/effects/circular.ogg");
    EXPECT_EQ(audio().playEffect("sound/effects/circular.ogg"), 0u);
    audio().playBackgroundMusic("sound/effects/circular.ogg");
    EXPECT_EQ(engine::LogCapture::count("circular.ogg"), 0);
    // A file that is not there never reaches the backend, so the engine still says so.
    EXPECT_EQ(audio().playEffect("absent.ogg"), 0u);
    EXPECT_EQ(engine::LogCapture::count("AudioEngine: playEffect: no sound file absent.ogg"), 1);
}

TEST_F(AudioTest, AnotherThreadCanPauseAndResumeWhileTheMainThreadPlays) {
    // The lambda needs no capture, because audio() is static and returns the one shared engine
    // that both threads use.
    std::thread javaThread([] {
        for (int i = 0; i < 200; ++i) {
            audio().pauseAllEffects();
            audio().pauseBackgroundMusic();
            audio().resumeAllEffects();
            audio().resumeBackgroundMusic();
        }
    });
    // Each effect is stopped right after it starts. However the other thread's calls fall between,
    // none may be playing at the end, since a resume must not bring back an effect stopped while
    // paused.
    for (int i = 0; i < 200; ++i) audio().stopEffect(audio().playEffect("sound/effects/MenuItemClick.ogg"));
    // The recorder is read only after the join, when no pause or resume can still be changing it.
    javaThread.join();
    // All 200 plays must be recorded, so none was lost to a call from the other thread.
    EXPECT_EQ(recorder_->effects().size(), 200u);
    EXPECT_TRUE(recorder_->playingEffectIds().empty());
}

}  // namespace

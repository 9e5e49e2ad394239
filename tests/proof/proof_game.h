#pragma once

// Playing the whole headless game as a person would, for the proof tests: menus, runs, the panel,
// the sound switch, relaunches; bounded-memory sound; asset folders with damage; resident memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/base/Geometry.h"
#include "tests/support/GameHarness.h"

namespace engine {
class MenuItemSprite;
}

namespace prooftest {

// Button tags: the menu's Play; the play scene's panel and sound button.
enum Tag { kPlay = 1, kPanelMenu = 1, kPanelRestart = 2, kSoundButton = 3 };

/// A sound backend that keeps only what sounds now, so hours of play hold no growing record.
class QuietAudioBackend : public engine::AudioBackend {
public:
    /// Puts a fresh one into the audio engine and returns it (valid until the next setBackend()).
    static QuietAudioBackend& install();

    bool preloadEffect(const std::string&) override { return true; }
    void unloadEffect(const std::string&) override {}
    bool playEffect(unsigned id, const std::string& path, bool loop, float, float, float) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override { looping_.clear(); }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    bool preloadMusic(const std::string&) override { return true; }
    bool playMusic(const std::string&, bool) override;
    void stopMusic(bool) override { musicPlaying_ = false; }
    void pauseMusic() override { musicPlaying_ = false; }
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override { musicVolume_ = volume; }

    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }
    std::uint64_t effectsPlayed() const { return played_; }
    /// Looping effects not stopped yet.
    std::size_t loopingEffects() const { return looping_.size(); }

private:
    std::vector<unsigned> looping_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    bool musicPlaying_ = false;
    std::uint64_t played_ = 0;
};

/// Drives one headless game through its scenes. Every wait is in frames, counted in frames().
class Player {
public:
    explicit Player(zolktest::HeadlessGame& game) : game_(game) {}

    /// The button of that tag in the current scene; null when there is none.
    engine::MenuItemSprite* item(int tag) const;
    /// From a freshly started menu into a play scene ready for its first run. False when it did not get
    /// there.
    bool enterPlayScene();
    /// Whether the playfield's marker shows (it does from the first touch until the run ends).
    bool markerVisible() const;
    /// The "Best: ..." and "Last: ..." labels of the panel; empty when absent.
    std::string label(const std::string& prefix) const;

    void frames(int count);
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }
    std::uint64_t framesRun() const { return frames_; }

    /// A run held at one point until it is lifted after `holdMs` of run clock (the clock frozen), so
    /// its time is known exactly. Returns the run's time as the level clock measured it, or -1 when
    /// no run ended.
    std::int64_t runLiftedAfter(std::int64_t holdMs, engine::Vec2 at = engine::Vec2(360, 640));

    /// A run held at `at` for up to `frames` frames of play, then lifted (a blade may end it first).
    /// Whether it ended.
    bool runHeldFor(int frames, engine::Vec2 at = engine::Vec2(360, 640));

    zolktest::HeadlessGame& game() const { return game_; }

private:
    zolktest::HeadlessGame& game_;
    std::uint64_t frames_ = 0;
};

/// Resident memory of this process in kilobytes.
long residentKb();
/// The memory whose growth the soak bounds, in kilobytes: resident memory, except under AddressSanitizer,
/// whose quarantine keeps freed blocks resident by design; there, the bytes of live heap blocks.
long trackedMemoryKb();

/// The generated assets copied into `root`/assets (the game's search path below its resource root).
bool copyAssets(const std::string& root);
/// Files under `root`/assets whose names end with `suffix`, as paths relative to `root`/assets.
std::vector<std::string> assetFiles(const std::string& root, const std::string& suffix);

/// Log lines captured since the last clear that contain `text`.
std::vector<std::string> logLinesWith(const std::string& text);

}  // namespace prooftest

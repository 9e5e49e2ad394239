#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Game {

// Fixed underlying types, so any int is a valid id to look up.
struct SoundEffectNames {
    enum names : int {
        error = 0,
        servoIn = 1,
        servoOut = 2,
        bladeSpin = 3,
        bloodImpact = 4,
        wrong = 5,
        wallHit = 6,
        buttonClick = 7,
    };
};

struct MusicTrackNames {
    enum names : int {
        mainTrack = 0,
    };
};

/// The game's sounds by id, played through the engine's audio. Creating it preloads every effect and the
/// track. An id without a file plays the error effect. Main thread.
class SoundManager {
public:
    /// The one instance, created (and every sound preloaded) on the first call.
    static std::shared_ptr<SoundManager> shared();

    SoundManager();
    /// The asset paths of the effects' rows, ascending by id, and of the tracks' (what creating it
    /// preloads).
    static std::vector<std::string> effectPaths();
    static std::vector<std::string> trackPaths();

    /// Plays an effect at pitch 1, pan 0, gain 1; returns the engine's effect id for stopEffect().
    unsigned int playEffect(SoundEffectNames::names name, bool loop) const;
    /// Replaces the background music with the track.
    void playTrack(MusicTrackNames::names name, bool loop);
    void stopEffect(unsigned int effectId);
    /// Stops the music but keeps it loaded; resumeAll() leaves it stopped until the next playTrack().
    void stopTrack();
    /// Pauses every effect and, when it plays, the music.
    void pauseAll();
    /// Resumes every effect and the music unless it was stopped.
    void resumeAll() const;
    void setEffectsVolume(float volume) const;
    void setMusicVolume(float volume) const;
    void onGamePaused();
    /// resumeAll() when the sound switch is on; nothing otherwise.
    void onGameResumed();

    /// Asset path of the effect; the error effect's for an id without a row.
    std::string getEffectFileName(SoundEffectNames::names name) const;
    /// Asset path of the track; the error effect's for an id without a row.
    std::string getTrackFileName(MusicTrackNames::names name) const;

private:
    // The tables alone, nothing preloaded.
    struct RowsOnly {};
    explicit SoundManager(RowsOnly);

    std::map<SoundEffectNames::names, std::string> effects;
    std::map<MusicTrackNames::names, std::string> tracks;
    bool trackStopped = false;
};

extern std::shared_ptr<SoundManager> sharedSoundManager;

}  // namespace Game

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What plays the sounds behind AudioEngine. Paths are full paths of files that exist; effect ids are
/// chosen by AudioEngine and never 0. Volumes are 0 (silent) to 1 (full). The engine serialises every
/// call, so a backend needs no lock of its own against it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Loads an effect so that playing it needs no decoding. False when it cannot be loaded.
    virtual bool preloadEffect(const std::string& path) = 0;
    /// Loads several effects; one answer per path, in order.
    virtual std::vector<bool> preloadEffects(const std::vector<std::string>& paths) {
        std::vector<bool> loaded;
        for (const std::string& path : paths) loaded.push_back(preloadEffect(path));
        return loaded;
    }
    /// Starts loading these effects and music tracks away from the calling thread and returns at once,
    /// so that a later preload or play of the same path only takes what was loaded (waiting for it if it
    /// is not ready yet). A file that does not load is reported then, as a load of its own reports it.
    /// The default loads nothing ahead: each file loads when it is asked for.
    virtual void loadAhead(const std::vector<std::string>& /*effectPaths*/,
                           const std::vector<std::string>& /*musicPaths*/) {}
    virtual void unloadEffect(const std::string& path) = 0;
    /// Starts an effect; pitch 1 is unchanged, pan -1 left to 1 right, gain 0 to 1 on top of the effects
    /// volume. False when it cannot be played.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    /// Stops one effect; an id that is not playing is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    /// Resumes the effects that pauseAllEffects() paused.
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual bool preloadMusic(const std::string& path) = 0;
    /// Replaces whatever music was playing. False when it cannot be played.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    /// `releaseData` also frees the loaded track.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    /// Resumes paused music; stopped music stays stopped.
    virtual void resumeMusic() = 0;
    /// True while music plays and is not paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    /// True when the backend logs why a file would not load (once per file); AudioEngine then adds no
    /// line of its own for a failed load or play.
    virtual bool logsOwnFailures() const { return false; }
};

/// The backend a fresh AudioEngine starts with, and the one setBackend(nullptr) puts back. Defined by
/// the backend set the engine library is built with (headless/: a RecordingAudioBackend).
std::unique_ptr<AudioBackend> createDefaultAudioBackend();

}  // namespace engine

#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/base/FailedFiles.h"

namespace engine {

/// The process's sound: effects (many at once, each stopped by the id play returns) and one background
/// music channel. Paths are resolved through FileUtils::fullPathForFilename. A file that does not exist
/// or cannot be loaded plays nothing (playEffect then returns 0, which stopEffect ignores); it is tried
/// again on every call but logged only the first time as an effect and the first time as music, until
/// it loads or the backend is replaced. Volumes start at 1.0 and are kept within 0..1. Any thread: calls
/// are serialised (the app pauses sound from a Java thread around interstitials).
class AudioEngine {
public:
    static AudioEngine& shared();

    /// Replaces the backend (the default is createDefaultAudioBackend()'s) and hands it the current
    /// volumes; which files failed is forgotten. Null puts a fresh default backend back.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// The backend in use; valid until the next setBackend().
    AudioBackend& getBackend();

    /// Hands these sounds to the backend to load in the background and returns at once; a later preload
    /// or play of the same file takes what was loaded. A file that is missing now is skipped here and
    /// logged when it is asked for, as always. `folder`, when given, is looked in as a search path would
    /// be before the search paths are set, so a later look-up through that search path finds the same
    /// file.
    void loadAhead(const std::vector<std::string>& effectPaths, const std::vector<std::string>& musicPaths,
                   const std::string& folder = "");
    void preloadEffect(const std::string& path);
    /// The same for several paths at once; returns when all are loaded (or failed, each logged as
    /// preloadEffect logs it, in order).
    void preloadEffects(const std::vector<std::string>& paths);
    void unloadEffect(const std::string& path);
    /// Starts an effect; returns its id (never 0), or 0 when nothing could be played.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    void preloadBackgroundMusic(const std::string& path);
    /// Replaces the current track.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// True while music plays and is not paused.
    bool isBackgroundMusicPlaying();

    void setEffectsVolume(float volume);
    float getEffectsVolume();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume();

private:
    AudioEngine();
    // Both with mutex_ held.
    bool resolve(const char* what, const std::string& path, FailedFiles& failed, std::string& fullPath);
    void reportFailure(const char* what, const char* verb, const std::string& fullPath, FailedFiles& failed);

    std::mutex mutex_;
    std::unique_ptr<AudioBackend> backend_;
    unsigned nextEffectId_ = 1;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    // By full path; a file may be a good effect and bad music (or the other way round).
    FailedFiles failedEffects_;
    FailedFiles failedMusic_;
};

}  // namespace engine

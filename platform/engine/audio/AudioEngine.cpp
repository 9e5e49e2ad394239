/*
 * Puts one lock and one set of rules in front of whichever backend plays the sound. Load and play
 * calls first resolve a path to an existing file, then ask the backend, and note the outcome in
 * the failed-file record for effects or for music, which decides whether a failure is logged.
 * Volumes are kept here as well as in the backend, so that a replacement can be given them.
 * resolve() and reportFailure() rely on the caller's lock and must not take it again, since
 * std::mutex is not recursive.
 */
#include "platform/engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"

namespace engine {

namespace {

float clampVolume(float volume) {
    // NaN is caught first because std::clamp would hand it back unchanged: its comparisons are all
    // false. Other values are limited, so 1.5 gives 1 and -0.2 gives 0.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

AudioEngine& AudioEngine::shared() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : backend_(createDefaultAudioBackend()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard lock(mutex_);
    if (!backend) backend = createDefaultAudioBackend();
    backend_ = std::move(backend);
    // A new backend knows nothing of earlier volume calls, so the stored values are passed on
    // before anyone can play through it; the lock is still held here.
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
    // The new backend may load what the old one could not, so a failure under it counts as a first
    // one.
    failedEffects_.clear();
    failedMusic_.clear();
}

AudioBackend& AudioEngine::getBackend() {
    std::lock_guard lock(mutex_);
    return *backend_;
}

// Puts the resolved path in fullPath and returns true only when that file exists; an empty path
// skips the look-up and fails. Success does not clear an earlier failure, because a file can exist
// and still not load. The callers clear it once the backend has accepted the file.
bool AudioEngine::resolve(const char* what, const std::string& path, FailedFiles& failed,
                          std::string& fullPath) {
    const FileUtils& files = FileUtils::shared();
    fullPath = path.empty() ? path : files.fullPathForFilename(path);
    if (!fullPath.empty() && files.isFileExist(fullPath)) return true;
    if (failed.firstFailure(fullPath)) log("AudioEngine: %s: no sound file %s", what, path.c_str());
    return false;
}

void AudioEngine::reportFailure(const char* what, const char* verb, const std::string& fullPath,
                                FailedFiles& failed) {
    // firstFailure() stands on the left so that the failure is recorded even when the backend does
    // its own logging.
    if (failed.firstFailure(fullPath) && !backend_->logsOwnFailures())
        log("AudioEngine: %s: cannot %s %s", what, verb, fullPath.c_str());
}

void AudioEngine::loadAhead(const std::vector<std::string>& effectPaths,
                            const std::vector<std::string>& musicPaths, const std::string& folder) {
    const FileUtils& files = FileUtils::shared();
    auto existing = [&](const std::vector<std::string>& paths) {
        std::vector<std::string> found;
        for (const std::string& path : paths) {
            if (path.empty()) continue;
            // A folder "sfx" with path "hit.ogg" looks up "sfx/hit.ogg"; without a folder the path
            // is looked up as given.
            const std::string fullPath =
                files.fullPathForFilename(folder.empty() ? path : folder + "/" + path);
            if (files.isFileExist(fullPath)) found.push_back(fullPath);
        }
        return found;
    };
    const std::vector<std::string> effects = existing(effectPaths), music = existing(musicPaths);
    // The lock is taken only after all look-ups are done, so other threads' sound calls do not
    // wait for them.
    std::lock_guard lock(mutex_);
    backend_->loadAhead(effects, music);
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::string fullPath;
    if (!resolve("preloadEffect", path, failedEffects_, fullPath)) return;
    if (backend_->preloadEffect(fullPath))
        failedEffects_.loaded(fullPath);
    else
        reportFailure("preloadEffect", "load", fullPath, failedEffects_);
}

void AudioEngine::preloadEffects(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const std::string& path : paths) {
        std::string fullPath;
        if (resolve("preloadEffect", path, failedEffects_, fullPath)) found.push_back(fullPath);
    }
    // Only files that exist are passed on, so answer i belongs to found[i], not to paths[i].
    const std::vector<bool> loaded = backend_->preloadEffects(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        // An answer list shorter than found counts as failure for the files it leaves out, and the
        // size test keeps the index in range.
        if (i < loaded.size() && loaded[i])
            failedEffects_.loaded(found[i]);
        else
            reportFailure("preloadEffect", "load", found[i], failedEffects_);
    }
}

void AudioEngine::unloadEffect(const std::string& path) {
    // The backend knows effects by full path, so the name goes through the same look-up as when it
    // was loaded. Existence is not checked and the failure record stays as it is.
    const std::string fullPath = FileUtils::shared().fullPathForFilename(path);
    std::lock_guard lock(mutex_);
    backend_->unloadEffect(fullPath);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::lock_guard lock(mutex_);
    std::string fullPath;
    if (!resolve("playEffect", path, failedEffects_, fullPath)) return 0;
    const unsigned id = nextEffectId_;
    // After the largest unsigned value the next id is 1, which keeps 0 free to mean that nothing
    // played. An id is used up even when the backend then refuses the effect.
    nextEffectId_ = nextEffectId_ == ~0u ? 1 : nextEffectId_ + 1;
    if (!backend_->playEffect(id, fullPath, loop, pitch, std::clamp(pan, -1.0f, 1.0f), clampVolume(gain))) {
        reportFailure("playEffect", "play", fullPath, failedEffects_);
        return 0;
    }
    failedEffects_.loaded(fullPath);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    // 0 is what a failed playEffect() returns, so callers can pass its result here unchecked.
    if (id == 0) return;
    std::lock_guard lock(mutex_);
    backend_->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    backend_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    std::lock_guard lock(mutex_);
    backend_->stopAllEffects();
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::string fullPath;
    if (!resolve("preloadBackgroundMusic", path, failedMusic_, fullPath)) return;
    if (backend_->preloadMusic(fullPath))
        failedMusic_.loaded(fullPath);
    else
        reportFailure("preloadBackgroundMusic", "load", fullPath, failedMusic_);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::lock_guard lock(mutex_);
    std::string fullPath;
    // A missing file returns before the backend is asked, so the track already playing is left
    // alone.
    if (!resolve("playBackgroundMusic", path, failedMusic_, fullPath)) return;
    if (backend_->playMusic(fullPath, loop))
        failedMusic_.loaded(fullPath);
    else
        reportFailure("playBackgroundMusic", "play", fullPath, failedMusic_);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    std::lock_guard lock(mutex_);
    backend_->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard lock(mutex_);
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard lock(mutex_);
    backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    std::lock_guard lock(mutex_);
    return backend_->isMusicPlaying();
}

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    // The limited value is what gets stored, so after a call with 3 the getter returns 1.
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

float AudioEngine::getEffectsVolume() {
    std::lock_guard lock(mutex_);
    return effectsVolume_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

float AudioEngine::getBackgroundMusicVolume() {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

}  // namespace engine

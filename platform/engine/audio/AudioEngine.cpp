#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

float clampVolume(float volume) {
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

AudioEngine& AudioEngine::shared() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard lock(mutex_);
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    backend_ = std::move(backend);
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

AudioBackend& AudioEngine::getBackend() {
    std::lock_guard lock(mutex_);
    return *backend_;
}

bool AudioEngine::resolve(const char* what, const std::string& path, std::string& fullPath) const {
    const FileUtils& files = FileUtils::shared();
    fullPath = path.empty() ? path : files.fullPathForFilename(path);
    if (!fullPath.empty() && files.isFileExist(fullPath)) return true;
    log("AudioEngine: %s: no sound file %s", what, path.c_str());
    return false;
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string fullPath;
    if (!resolve("preloadEffect", path, fullPath)) return;
    std::lock_guard lock(mutex_);
    if (!backend_->preloadEffect(fullPath))
        log("AudioEngine: preloadEffect: cannot load %s", fullPath.c_str());
}

void AudioEngine::unloadEffect(const std::string& path) {
    const std::string fullPath = FileUtils::shared().fullPathForFilename(path);
    std::lock_guard lock(mutex_);
    backend_->unloadEffect(fullPath);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::string fullPath;
    if (!resolve("playEffect", path, fullPath)) return 0;
    std::lock_guard lock(mutex_);
    const unsigned id = nextEffectId_;
    nextEffectId_ = nextEffectId_ == ~0u ? 1 : nextEffectId_ + 1;
    if (!backend_->playEffect(id, fullPath, loop, pitch, std::clamp(pan, -1.0f, 1.0f), clampVolume(gain))) {
        log("AudioEngine: playEffect: cannot play %s", fullPath.c_str());
        return 0;
    }
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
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
    std::string fullPath;
    if (!resolve("preloadBackgroundMusic", path, fullPath)) return;
    std::lock_guard lock(mutex_);
    if (!backend_->preloadMusic(fullPath))
        log("AudioEngine: preloadBackgroundMusic: cannot load %s", fullPath.c_str());
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string fullPath;
    if (!resolve("playBackgroundMusic", path, fullPath)) return;
    std::lock_guard lock(mutex_);
    if (!backend_->playMusic(fullPath, loop))
        log("AudioEngine: playBackgroundMusic: cannot play %s", fullPath.c_str());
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

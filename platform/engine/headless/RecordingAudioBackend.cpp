/*
 * Stands in for a sound device by turning each playback request into state changes and, for most
 * calls, a line of text in the event log. Effects stay in one growing list and move between
 * playing, paused and stopped, while music has a single slot that the next track overwrites.
 * Queries read that state and leave the log alone.
 */
#include "platform/engine/headless/RecordingAudioBackend.h"

#include <cstdio>
#include <memory>

#include "platform/engine/audio/AudioEngine.h"

namespace engine {

namespace {

// %g drops trailing zeros, so 0.5 gives "effectsVolume 0.5" and 0 gives "effectsVolume 0".
std::string formatVolume(const char* what, float volume) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %g", what, double(volume));
    return line;
}

}  // namespace

RecordingAudioBackend& RecordingAudioBackend::install() {
    auto backend = std::make_unique<RecordingAudioBackend>();
    // The reference is taken before the move, which leaves `backend` null.
    RecordingAudioBackend& installed = *backend;
    AudioEngine::shared().setBackend(std::move(backend));
    // Drops whatever setBackend() itself made the new backend record, so the log starts empty for
    // the caller. Other state set by those calls stays.
    installed.clearEvents();
    return installed;
}

// Searches from the oldest entry, so if an id was played twice the first one is found. The pointer
// is good only until the next playEffect(), which may move the list's storage.
RecordingAudioBackend::Effect* RecordingAudioBackend::find(unsigned id) {
    for (auto& effect : effects_)
        if (effect.id == id) return &effect;
    return nullptr;
}

const RecordingAudioBackend::Effect* RecordingAudioBackend::effect(unsigned id) const {
    for (const auto& effect : effects_)
        if (effect.id == id) return &effect;
    return nullptr;
}

// Adds no event; the paths can be read back through effectsAhead() and musicAhead().
void RecordingAudioBackend::loadAhead(const std::vector<std::string>& effectPaths,
                                      const std::vector<std::string>& musicPaths) {
    effectsAhead_.insert(effectsAhead_.end(), effectPaths.begin(), effectPaths.end());
    musicAhead_.insert(musicAhead_.end(), musicPaths.begin(), musicPaths.end());
}

bool RecordingAudioBackend::preloadEffect(const std::string& path) {
    // A set, so preloading the same path twice keeps one entry while the log shows both calls.
    preloadedEffects_.insert(path);
    events_.push_back("preloadEffect " + path);
    return true;
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    preloadedEffects_.erase(path);
    events_.push_back("unloadEffect " + path);
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch,
                                       float pan, float gain) {
    // Copies the effects volume of this moment; a later setEffectsVolume() does not alter entries
    // already in the list.
    effects_.push_back(Effect{id, path, loop, pitch, pan, gain, effectsVolume_, State::Playing});
    events_.push_back("playEffect " + path + " id=" + std::to_string(id) + " loop=" + (loop ? "1" : "0"));
    return true;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    // Logged before the lookup, so a stop for an unknown id still shows up in the log.
    events_.push_back("stopEffect id=" + std::to_string(id));
    if (Effect* effect = find(id)) effect->state = State::Stopped;
}

// Leaves no event, because the engine did not ask for this end.
void RecordingAudioBackend::finishEffect(unsigned id) {
    if (Effect* effect = find(id)) effect->state = State::Stopped;
}

void RecordingAudioBackend::pauseAllEffects() {
    events_.push_back("pauseAllEffects");
    // Stopped effects are skipped here, so a later resumeAllEffects() cannot bring them back to
    // life.
    for (auto& effect : effects_)
        if (effect.state == State::Playing) effect.state = State::Paused;
}

void RecordingAudioBackend::resumeAllEffects() {
    events_.push_back("resumeAllEffects");
    for (auto& effect : effects_)
        if (effect.state == State::Paused) effect.state = State::Playing;
}

void RecordingAudioBackend::stopAllEffects() {
    events_.push_back("stopAllEffects");
    for (auto& effect : effects_) effect.state = State::Stopped;
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    events_.push_back(formatVolume("effectsVolume", volume));
}

bool RecordingAudioBackend::preloadMusic(const std::string& path) {
    preloadedMusic_.insert(path);
    events_.push_back("preloadMusic " + path);
    return true;
}

bool RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    // Replaces the whole slot, so a new track starts with `released` false whatever happened to
    // the previous one.
    music_ = Music{path, loop, State::Playing, false};
    events_.push_back("playMusic " + path + " loop=" + (loop ? "1" : "0"));
    return true;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    events_.push_back(std::string("stopMusic release=") + (releaseData ? "1" : "0"));
    music_.state = State::Stopped;
    if (releaseData) {
        music_.released = true;
        // The path itself stays in music_, so the last track can still be identified after its
        // release.
        preloadedMusic_.erase(music_.path);
    }
}

void RecordingAudioBackend::pauseMusic() {
    events_.push_back("pauseMusic");
    // Pausing stopped music changes nothing but the log, and resumeMusic() then leaves it stopped.
    if (music_.state == State::Playing) music_.state = State::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    events_.push_back("resumeMusic");
    if (music_.state == State::Paused) music_.state = State::Playing;
}

bool RecordingAudioBackend::isMusicPlaying() const { return music_.state == State::Playing; }

void RecordingAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    events_.push_back(formatVolume("musicVolume", volume));
}

std::vector<unsigned> RecordingAudioBackend::playingEffectIds() const {
    std::vector<unsigned> ids;
    for (const auto& effect : effects_)
        if (effect.state == State::Playing) ids.push_back(effect.id);
    return ids;
}

int RecordingAudioBackend::playingCount(const std::string& path) const {
    int count = 0;
    for (const auto& effect : effects_)
        if (effect.state == State::Playing && effect.path == path) ++count;
    return count;
}

}  // namespace engine

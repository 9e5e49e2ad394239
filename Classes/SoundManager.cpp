/*
 * Maps effect and track ids to sound files and plays them through the engine's AudioEngine. The
 * constructor fills both tables and then preloads their files; playing looks an id up, resolves
 * the full path and hands it over. trackStopped records a deliberate stop, so that resuming the
 * game does not bring back music that was ended on purpose.
 */
#include "Classes/SoundManager.h"

#include <vector>

#include "Classes/SettingsManager.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/files/FileUtils.h"

namespace Game {

std::shared_ptr<SoundManager> sharedSoundManager;

namespace {

// A std::string, so that a literal can be joined to it with +. It is built during static
// initialisation, so no other file's static initialiser may create a SoundManager.
const std::string soundExtension = ".ogg";

engine::AudioEngine& audio() { return engine::AudioEngine::shared(); }

std::string fullPath(const std::string& path) {
    return engine::FileUtils::shared().fullPathForFilename(path);
}

// The paths of a table's rows, ascending by id.
template <typename Rows>
std::vector<std::string> pathsOf(const Rows& rows) {
    std::vector<std::string> paths;
    for (const auto& [name, path] : rows) paths.push_back(path);
    return paths;
}

}  // namespace

std::shared_ptr<SoundManager> SoundManager::shared() {
    if (!sharedSoundManager) sharedSoundManager = std::make_shared<SoundManager>();
    return sharedSoundManager;
}

// The delegated constructor has filled both tables by the time this body runs, so the preloading
// sees all rows.
SoundManager::SoundManager() : SoundManager(RowsOnly{}) {
    // Handed over together: the engine loads them as one batch.
    audio().preloadEffects(pathsOf(effects));
    for (const auto& [name, path] : tracks) audio().preloadBackgroundMusic(path);
}

// Fills the tables without touching the audio engine, which lets effectPaths() and trackPaths()
// list the files from a temporary object. An id without a row here plays the error sound.
SoundManager::SoundManager(RowsOnly) {
    effects[SoundEffectNames::error] = "sound/effects/misc/error" + soundExtension;
    effects[SoundEffectNames::servoIn] = "sound/effects/high servo2" + soundExtension;
    effects[SoundEffectNames::servoOut] = "sound/effects/high servo3" + soundExtension;
    effects[SoundEffectNames::bladeSpin] = "sound/effects/circular" + soundExtension;
    effects[SoundEffectNames::bloodImpact] = "sound/effects/Sword Impact Blood" + soundExtension;
    effects[SoundEffectNames::wrong] = "sound/effects/wrong 3" + soundExtension;
    effects[SoundEffectNames::wallHit] = "sound/effects/Metallic Swoosh and Bash 1" + soundExtension;
    effects[SoundEffectNames::buttonClick] = "sound/effects/MenuItemClick" + soundExtension;

    tracks[MusicTrackNames::mainTrack] = "sound/tracks/Fast Agressive Metal Loop" + soundExtension;
}

std::vector<std::string> SoundManager::effectPaths() { return pathsOf(SoundManager(RowsOnly{}).effects); }

std::vector<std::string> SoundManager::trackPaths() { return pathsOf(SoundManager(RowsOnly{}).tracks); }

// The returned id is what stopEffect() takes, so a caller that starts a looping effect has to keep
// it.
unsigned int SoundManager::playEffect(SoundEffectNames::names name, bool loop) const {
    return audio().playEffect(fullPath(getEffectFileName(name)), loop, 1.0f, 0.0f, 1.0f);
}

void SoundManager::playTrack(MusicTrackNames::names name, bool loop) {
    audio().playBackgroundMusic(fullPath(getTrackFileName(name)), loop);
    trackStopped = false;
}

void SoundManager::stopEffect(unsigned int effectId) { audio().stopEffect(effectId); }

void SoundManager::stopTrack() {
    audio().stopBackgroundMusic(false);
    trackStopped = true;
}

void SoundManager::pauseAll() {
    audio().pauseAllEffects();
    // Music that is not playing is left alone and trackStopped keeps its value: after stopTrack()
    // it stays true, and resumeAll() then resumes the effects only.
    if (audio().isBackgroundMusicPlaying()) {
        audio().pauseBackgroundMusic();
        trackStopped = false;
    }
}

void SoundManager::resumeAll() const {
    audio().resumeAllEffects();
    if (!trackStopped) audio().resumeBackgroundMusic();
}

void SoundManager::setEffectsVolume(float volume) const { audio().setEffectsVolume(volume); }
void SoundManager::setMusicVolume(float volume) const { audio().setBackgroundMusicVolume(volume); }

void SoundManager::onGamePaused() { pauseAll(); }

void SoundManager::onGameResumed() {
    // With the switch off, effects and music both stay paused. Asking for the switch may create
    // SettingsManager, which sets the volumes before anything resumes.
    if (SettingsManager::shared()->isSoundOn()) resumeAll();
}

std::string SoundManager::getEffectFileName(SoundEffectNames::names name) const {
    // find() is used because operator[] would insert an empty row and is not allowed in a const
    // method. The error row must stay in the table: at() throws without it.
    const auto found = effects.find(name);
    return found != effects.end() ? found->second : effects.at(SoundEffectNames::error);
}

std::string SoundManager::getTrackFileName(MusicTrackNames::names name) const {
    const auto found = tracks.find(name);
    // The track table has no error row, so an unknown track falls back to the error effect's file.
    return found != tracks.end() ? found->second : effects.at(SoundEffectNames::error);
}

}  // namespace Game

/*
 * Holds three lazily created services: the sound switch, the run records and a start-up check.
 * SettingsManager sends a change to the settings store first and then to SoundManager as volumes.
 * ProgressManager keeps no times itself but passes them to and from qv::SWLevelUp, and loads and
 * saves two stores of its own.
 */
#include "Classes/SettingsManager.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/ViewSettings.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/settings/SettingsStore.h"

namespace Game {

std::shared_ptr<SettingsManager> sharedSettingsManager;
std::shared_ptr<ProgressManager> sharedProgressManager;
std::shared_ptr<Model> sharedInstance;

std::shared_ptr<SettingsManager> SettingsManager::shared() {
    // The pointer is still empty while the constructor runs, so nothing the constructor calls may
    // ask for shared(), or it would construct again without end.
    if (!sharedSettingsManager) sharedSettingsManager = std::make_shared<SettingsManager>();
    return sharedSettingsManager;
}

SettingsManager::SettingsManager() {
    soundOn = engine::SettingsStore::shared().getBoolForKey(soundSwitchKey, true);
    // Only the switch is stored, not the volumes, so they have to be set from it at each start.
    setSoundOn(soundOn);
}

void SettingsManager::setSoundOn(bool on) {
    soundOn = on;
    // save() writes the field, not the argument, so the field must be assigned first.
    save();
    const float volume = soundOn ? 1.0f : 0.0f;
    SoundManager::shared()->setEffectsVolume(volume);
    SoundManager::shared()->setMusicVolume(volume);
}

void SettingsManager::save() {
    engine::SettingsStore::shared().setBoolForKey(soundSwitchKey, soundOn);
    // Made, and switched, inside a frame: the disk is left to the store's writer.
    engine::SettingsStore::shared().flushInBackground();
}

std::shared_ptr<ProgressManager> ProgressManager::shared() {
    if (!sharedProgressManager) sharedProgressManager = std::make_shared<ProgressManager>();
    return sharedProgressManager;
}

ProgressManager::ProgressManager() {
    firstStore.arlsdfefjfr(firstStoreBaseName);
    secondStore.arlsdfefjfr(secondStoreBaseName);
}

void ProgressManager::submitHiScores(long ms) {
    qv::SWLevelUp::shared()->setGlobalLastScore(static_cast<double>(ms), false);
}

// Score is time survived, so the slowest run is the best one.
long ProgressManager::getBestTime() { return qv::SWLevelUp::shared()->getSlowestPlayTime(0); }

long ProgressManager::getLastTime() { return qv::SWLevelUp::shared()->getCurrentPlayTime(0); }

void ProgressManager::save() {
    // Only the second call passes true, so the one flush comes after both stores are written. The
    // base names must match those loaded in the constructor.
    firstStore.alsdfefjfr(firstStoreBaseName, false);
    secondStore.alsdfefjfr(secondStoreBaseName, true);
}

std::shared_ptr<Model> Model::shared() {
    if (!sharedInstance) sharedInstance = std::make_shared<Model>();
    return sharedInstance;
}

namespace {

// Fatal even in release builds, reported in the C library's assertion format.
[[noreturn]] void failCheck(const char* message, const char* file, int line, const char* function) {
    std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, message);
    std::abort();
}

}  // namespace

// A macro, so that the file, line and function reported are those of the failing check and not of
// failCheck().
#define MODEL_CHECK(cond, message) \
    ((cond) ? void(0) : failCheck(message, __FILE__, __LINE__, __PRETTY_FUNCTION__))

void Model::init() {
    MODEL_CHECK(ViewSettings::shared() != nullptr, "Model: failed to create ViewSettings.");
    MODEL_CHECK(TextureManager::shared() != nullptr, "Model: failed to create TextureManager.");
    MODEL_CHECK(SoundManager::shared() != nullptr, "Model: failed to create SoundManager.");
    // Comes after the sound check because creating SettingsManager already uses SoundManager to
    // set the volumes.
    MODEL_CHECK(SettingsManager::shared() != nullptr, "Model: failed to create SettingsManager.");
}

}  // namespace Game

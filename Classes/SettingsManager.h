#pragma once

#include <memory>

#include "Classes/adf.h"

namespace Game {

/// The sound switch, kept in the engine's settings store under "lnvxvlbo7s3gjrb" (missing reads as on)
/// and applied to the sound service as its effects and music volumes (1.0 on, 0.0 off). Creating the
/// service writes the stored value back, flushes and sets both volumes. Main thread.
class SettingsManager {
public:
    /// The one instance, created on the first call.
    static std::shared_ptr<SettingsManager> shared();

    SettingsManager();

    bool isSoundOn() const { return soundOn; }
    /// Stores and flushes the switch, then sets both volumes; writes even when the value is unchanged.
    void setSoundOn(bool on);
    /// Writes the switch to the settings store and flushes it.
    void save();

private:
    bool soundOn = true;
};

/// The game's face of its run records in the level bookkeeping (level 0), and the owner of two scrambled
/// stores loaded when it is created. Times in milliseconds. Main thread.
class ProgressManager {
public:
    /// The one instance, created (and both stores loaded) on the first call.
    static std::shared_ptr<ProgressManager> shared();

    ProgressManager();

    /// Hands the time to the level bookkeeping as the global score's pending value, not committed.
    void submitHiScores(long ms);
    /// Longest completed run of level 0; 0 before the first.
    long getBestTime();
    /// Play time of level 0's current run.
    long getLastTime();
    /// Saves both stores and flushes the settings store once.
    void save();

    const adf::asdfefdfeadfe& getFirstStore() const { return firstStore; }
    const adf::asdfefdfeadfe& getSecondStore() const { return secondStore; }

private:
    adf::asdfefdfeadfe firstStore;
    adf::asdfefdfeadfe secondStore;
};

/// A start-up check that every service can be created; nothing calls it.
class Model {
public:
    static std::shared_ptr<Model> shared();
    /// Creates the view settings, picture, sound and settings services; stops the process when one fails.
    void init();
};

extern std::shared_ptr<SettingsManager> sharedSettingsManager;
extern std::shared_ptr<ProgressManager> sharedProgressManager;
extern std::shared_ptr<Model> sharedInstance;

/// Settings-store key of the sound switch.
inline constexpr const char* soundSwitchKey = "lnvxvlbo7s3gjrb";
/// Base names of the progress service's two stores.
inline constexpr const char* firstStoreBaseName = "fctyhoakszaadeilr";
inline constexpr const char* secondStoreBaseName = "re20z7jyg";

}  // namespace Game

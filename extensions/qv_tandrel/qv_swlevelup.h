#pragma once

#include <map>

namespace qv {

/// Observer of the level bookkeeping; registered and removed, not called yet.
class SWLevelUpObserver {
public:
    virtual ~SWLevelUpObserver() = default;
};

/// Level bookkeeping over the levels-and-scores package: one world ("GlobalWorld") of levels, the run
/// clock of each level and the world's score. Bad level indices are logged and answered with 0 or
/// ignored. Main thread.
class SWLevelUp {
public:
    /// The process's instance, created on the first call.
    static SWLevelUp* shared();
    /// Clears the shared pointer and deletes the instance; the package keeps its world.
    void releaseShared();

    /// Builds the world and `levelsCount` levels, each with its own always-openable gate and score.
    /// A count of 0 stops the process.
    void init(unsigned levelsCount);

    void addObserver(SWLevelUpObserver* observer);
    void removeObserver(SWLevelUpObserver* observer);

    /// Record and latest value of the world's score; 0.0 when it is missing.
    double getGlobalBestScore();
    double getGlobalLastScore();
    /// Sets the world score's pending value; `save` commits it as the latest value (and the record
    /// when it reaches the record).
    void setGlobalLastScore(double value, bool save);

    /// Forces every level's gate open.
    void forceOpenAllLevels();
    void openLevel(unsigned index);

    /// Starts a run of the level; refused while it runs or while its gate is closed.
    void onLevelStarted(unsigned index);
    /// Ends the level's run; a completed run updates the slowest and fastest durations.
    void onLevelEnded(unsigned index, bool completed);
    /// The same, recording `playTimeMs`, the caller's own reading of getCurrentPlayTime(index) for this
    /// run, as its duration, so the time shown and the time stored are one reading of the clock.
    void onLevelEnded(unsigned index, bool completed, int playTimeMs);

    double getLevelBestScore(unsigned index);
    double getLevelLastScore(unsigned index);
    void setLevelLastScore(unsigned index, double value, bool save);

    /// Shortest completed run, ms; 0 before the first.
    int getFastestPlayTime(int index);
    /// Duration of the current run, ms; 0 when no run goes on.
    int getCurrentPlayTime(int index);
    /// Longest completed run, ms; 0 before the first.
    int getSlowestPlayTime(int index);

    unsigned getLevelsCount() const { return levelsCount; }

protected:
    SWLevelUp() = default;
    virtual ~SWLevelUp() = default;

private:
    bool isValidIndex(unsigned index) const { return index < levelsCount; }

    std::map<SWLevelUpObserver*, SWLevelUpObserver*> observers;
    unsigned levelsCount = 0;
};

}  // namespace qv

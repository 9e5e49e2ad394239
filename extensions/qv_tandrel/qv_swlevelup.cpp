/*
 * Keeps the progress of a game's levels in the levels package, as one world whose inner worlds are
 * the levels. init() builds that world and must run first, because it sets the level count that
 * the index checks rely on. Later calls hold no package pointers: they look up the world, level or
 * score again by id or position and accept a null result. Scores, gates and run clocks live in the
 * package; the singleton itself holds just the count and the observers.
 */
#include "extensions/qv_tandrel/qv_swlevelup.h"

#include <limits>
#include <string>

#include "extensions/qv_tandrel/qv_fatal.h"
#include "platform/engine/base/Log.h"
#include "platform/packages/levels/LevelUp.h"

namespace qv {
namespace {

const std::string kWorldId = "GlobalWorld";
const std::string kWorldScoreId = "Score";
const std::string kLevelScoreId = "Score";
const std::string kLevelGateId = "LevelGate";
const char* const kTag = "SWLevelUp:";

SWLevelUp* sharedInstance = nullptr;

// Derives the display name from the id: "Score" gives "Score (name)".
std::string displayName(const std::string& scoreId) { return scoreId + " (name)"; }

levels::World* globalWorld() { return levels::LevelUp::shared().getWorld(kWorldId); }

levels::Score* globalScore() {
    levels::World* world = globalWorld();
    return world != nullptr ? world->getScore(kWorldScoreId) : nullptr;
}

// Null when the world is missing or when the inner world at that position is not a Level, in which
// case the cast fails.
levels::Level* levelAt(unsigned index) {
    levels::World* world = globalWorld();
    return world != nullptr ? dynamic_cast<levels::Level*>(world->getInnerWorldAt(index)) : nullptr;
}

// A level's only score is the copy of the template that init gave it.
levels::Score* levelScore(unsigned index) {
    levels::Level* level = levelAt(index);
    return level != nullptr && !level->getScores().empty() ? level->getScores().front() : nullptr;
}

// Logs a call with an index outside the levels; true when the index is valid.
bool checkIndex(bool valid, const char* call) {
    if (!valid) engine::log("%s %s call with incorrect level index.", kTag, call);
    return valid;
}

// Two steps: the value is first only pending, and commit() makes it count. A null score is
// ignored, so callers can pass a lookup result unchecked.
void setScore(levels::Score* score, double value, bool save) {
    if (score == nullptr) return;
    score->setTempScore(value);
    if (save) score->commit();
}

}  // namespace

SWLevelUp* SWLevelUp::shared() {
    if (sharedInstance == nullptr) sharedInstance = new SWLevelUp;
    return sharedInstance;
}

void SWLevelUp::releaseShared() {
    // Cleared before the delete, so shared() cannot hand out the deleted object. Pointers fetched
    // earlier become dangling, and no member may be used after this.
    sharedInstance = nullptr;
    delete this;
}

void SWLevelUp::init(unsigned levelsCount) {
    // Checked before any package call, so a count of 0 stops the process before a world exists.
    QV_FATAL_ASSERT(levelsCount != 0, "SWLevelUp: there should be at least 1 level.");
    // The bound for isValidIndex: with a count of 10, indices 0 to 9 pass and 10 is refused. Until
    // this is set the count is 0 and every index is refused.
    this->levelsCount = levelsCount;

    levels::World* world = levels::World::create(kWorldId);
    world->addScore(levels::Score::create(kWorldScoreId, displayName(kWorldScoreId), true));

    levels::LevelUp& service = levels::LevelUp::shared();
    service.startService();
    // The world already carries its score when it is handed over. It must be the one created with
    // kWorldId, since globalWorld() finds it again by that id.
    service.initialize(world, nullptr);

    levels::Score* scoreTemplate = levels::Score::create(kLevelScoreId, displayName(kLevelScoreId), true);
    levels::ScheduleGate* gateTemplate =
        levels::ScheduleGate::create(kLevelGateId, levels::Schedule::anyTimeUnlimited());
    // The levels are added to the world after the package has taken it. levelAt() later reaches
    // them by position, and levelScore() takes a level's first score without using its id.
    world->batchAddLevels(static_cast<int>(levelsCount), gateTemplate, scoreTemplate);
}

void SWLevelUp::addObserver(SWLevelUpObserver* observer) { observers[observer] = observer; }

void SWLevelUp::removeObserver(SWLevelUpObserver* observer) { observers.erase(observer); }

double SWLevelUp::getGlobalBestScore() {
    levels::Score* score = globalScore();
    return score != nullptr ? score->getRecord() : 0.0;
}

double SWLevelUp::getGlobalLastScore() {
    levels::Score* score = globalScore();
    return score != nullptr ? score->getLatest() : 0.0;
}

void SWLevelUp::setGlobalLastScore(double value, bool save) { setScore(globalScore(), value, save); }

// Needs no index check because the loop stays below levelsCount; a level or gate that is not found
// is skipped.
void SWLevelUp::forceOpenAllLevels() {
    for (unsigned i = 0; i < levelsCount; ++i) {
        levels::Level* level = levelAt(i);
        if (level != nullptr && level->getGate() != nullptr) level->getGate()->forceOpen(true);
    }
    engine::log("%s All levels are force opened.", kTag);
}

void SWLevelUp::openLevel(unsigned index) {
    if (!checkIndex(isValidIndex(index), "openLevel")) return;
    levels::Level* level = levelAt(index);
    if (level != nullptr && level->getGate() != nullptr) level->getGate()->forceOpen(true);
}

void SWLevelUp::onLevelStarted(unsigned index) {
    if (!checkIndex(isValidIndex(index), "onLevelStarted")) return;
    levels::Level* level = levelAt(index);
    // A level that is not found is logged as a failed start, just like a start the package
    // refuses.
    if (level != nullptr && level->start())
        engine::log("%s Started level with index: %d.", kTag, static_cast<int>(index));
    else
        engine::log("%s Failed to start level with index: %d.", kTag, static_cast<int>(index));
}

void SWLevelUp::onLevelEnded(unsigned index, bool completed) {
    // There is no reading from the caller here, so the largest int is passed in the place of the
    // play time.
    onLevelEnded(index, completed, std::numeric_limits<int>::max());
}

void SWLevelUp::onLevelEnded(unsigned index, bool completed, int playTimeMs) {
    if (!checkIndex(isValidIndex(index), "onLevelEnded")) return;
    if (levels::Level* level = levelAt(index)) level->end(completed, playTimeMs);
    engine::log("%s Ended level with index: %d.", kTag, static_cast<int>(index));
}

double SWLevelUp::getLevelBestScore(unsigned index) {
    // A result of 0.0 can mean a bad index, a missing score or a real zero; of these, just the bad
    // index is logged.
    if (!checkIndex(isValidIndex(index), "getLevelBestScore")) return 0.0;
    levels::Score* score = levelScore(index);
    return score != nullptr ? score->getRecord() : 0.0;
}

double SWLevelUp::getLevelLastScore(unsigned index) {
    if (!checkIndex(isValidIndex(index), "getLevelLastScore")) return 0.0;
    levels::Score* score = levelScore(index);
    return score != nullptr ? score->getLatest() : 0.0;
}

void SWLevelUp::setLevelLastScore(unsigned index, double value, bool save) {
    if (!checkIndex(isValidIndex(index), "setLevelLastScore")) return;
    setScore(levelScore(index), value, save);
}

int SWLevelUp::getFastestPlayTime(int index) {
    // The cast also catches negative values: -1 becomes 4294967295 with a 32-bit unsigned, which
    // is not below the count, so it is logged and answered with 0.
    if (!checkIndex(isValidIndex(static_cast<unsigned>(index)), "getFastestTime")) return 0;
    levels::Level* level = levelAt(static_cast<unsigned>(index));
    return level != nullptr ? level->getFastestDuration() : 0;
}

int SWLevelUp::getCurrentPlayTime(int index) {
    // A refused call shows up in the log as getLastTime, not under this method's name.
    if (!checkIndex(isValidIndex(static_cast<unsigned>(index)), "getLastTime")) return 0;
    levels::Level* level = levelAt(static_cast<unsigned>(index));
    return level != nullptr ? level->getPlayDuration() : 0;
}

int SWLevelUp::getSlowestPlayTime(int index) {
    // Negative indices are refused by the same cast as in getFastestPlayTime, and the log calls
    // this getSlowestTime.
    if (!checkIndex(isValidIndex(static_cast<unsigned>(index)), "getSlowestTime")) return 0;
    levels::Level* level = levelAt(static_cast<unsigned>(index));
    return level != nullptr ? level->getSlowestDuration() : 0;
}

}  // namespace qv

/*
 * Keeps a running score in memory and, on commit(), moves it to storage as the latest value and
 * perhaps the record. Stored values are keyed by the score's id.
 */
#include "platform/packages/levels/Score.h"

#include "platform/packages/levels/Storage.h"

namespace levels {

Score::Score(std::string id, std::string name, bool higherBetter)
    : id_(std::move(id)), name_(std::move(name)), higherBetter_(higherBetter) {}

Score* Score::create(const std::string& id, const std::string& name, bool higherBetter) {
    return engine::autoreleased(new Score(id, name, higherBetter));
}

Score* Score::clone(const std::string& newId) const {
    Score* copy = create(newId, name_, higherBetter_);
    copy->startValue_ = startValue_;
    // The copy begins at the start value, not at the running score of the original.
    copy->tempScore_ = startValue_;
    return copy;
}

double Score::getLatest() const {
    double value = 0.0;
    storage::getDouble(storage::key("score", id_, "latest"), value);
    return value;
}

bool Score::hasRecord() const {
    double value = 0.0;
    return storage::getDouble(storage::key("score", id_, "record"), value);
}

double Score::getRecord() const {
    double value = 0.0;
    storage::getDouble(storage::key("score", id_, "record"), value);
    return value;
}

void Score::commit() {
    storage::setDouble(storage::key("score", id_, "latest"), tempScore_);
    double record = 0.0;
    // The first commit always sets the record, and a tie counts as reaching it. Against a record
    // of 50, a score of 40 replaces it only when lower is better.
    bool reached = !storage::getDouble(storage::key("score", id_, "record"), record) ||
                   (higherBetter_ ? tempScore_ >= record : tempScore_ <= record);
    if (reached) storage::setDouble(storage::key("score", id_, "record"), tempScore_);
    tempScore_ = startValue_;
    storage::flush();
}

}  // namespace levels

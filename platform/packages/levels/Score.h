#pragma once

#include <string>

#include "platform/engine/base/Ref.h"

namespace levels {

/// A score: a pending (temporary) value and, in storage, the latest committed value and the record.
class Score : public engine::Ref {
public:
    /// New score, autoreleased; start value 0.
    static Score* create(const std::string& id, const std::string& name, bool higherBetter);
    /// A copy with another id (and so its own records), autoreleased.
    Score* clone(const std::string& newId) const;

    const std::string& getId() const { return id_; }
    const std::string& getName() const { return name_; }
    bool isHigherBetter() const { return higherBetter_; }
    double getStartValue() const { return startValue_; }
    void setStartValue(double value) { startValue_ = value; }

    double getTempScore() const { return tempScore_; }
    void setTempScore(double value) { tempScore_ = value; }
    /// Latest committed value; 0.0 before the first commit.
    double getLatest() const;
    /// Best committed value; 0.0 before the first commit.
    double getRecord() const;
    bool hasRecord() const;
    /// Stores the pending value as the latest, and as the record when it reaches it, then puts the
    /// pending value back to the start value. Flushed at once.
    void commit();

private:
    Score(std::string id, std::string name, bool higherBetter);

    std::string id_;
    std::string name_;
    bool higherBetter_;
    double startValue_ = 0.0;
    double tempScore_ = 0.0;
};

}  // namespace levels

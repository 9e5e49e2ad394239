#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"
#include "platform/packages/levels/Gate.h"
#include "platform/packages/levels/Score.h"

namespace levels {

/// A world of the model: an id, an optional gate, its scores and its inner worlds (levels), in order
/// of addition. Holds one reference to each.
class World : public engine::Ref {
public:
    /// New world, autoreleased.
    static World* create(const std::string& id);
    ~World() override;

    const std::string& getId() const { return id_; }
    ScheduleGate* getGate() const { return gate_; }
    void setGate(ScheduleGate* gate);

    /// Adds a score; a score with the same id replaces the earlier one.
    void addScore(Score* score);
    /// Null when the world has no score of that id.
    Score* getScore(const std::string& id) const;
    const std::vector<Score*>& getScores() const { return scores_; }

    void addInnerWorld(World* world);
    std::size_t getInnerWorldCount() const { return innerWorlds_.size(); }
    /// Null past the end.
    World* getInnerWorldAt(std::size_t index) const;
    /// This world or one below it with that id; null when none.
    World* findWorld(const std::string& id);

    /// Adds `count` levels named "<world>_level<i>", each with a copy of the gate template
    /// ("<level>_gate", none when the template is null) and of the score template ("<level>_score0").
    void batchAddLevels(int count, const ScheduleGate* gateTemplate, const Score* scoreTemplate);

    /// One line naming the world, its gate, its scores and its inner worlds, as the model is stored.
    std::string describe() const;

protected:
    explicit World(std::string id) : id_(std::move(id)) {}

private:
    std::string id_;
    ScheduleGate* gate_ = nullptr;
    std::vector<Score*> scores_;
    std::vector<World*> innerWorlds_;
};

}  // namespace levels

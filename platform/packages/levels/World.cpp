/*
 * Builds and searches a tree of worlds, each owning references to its gate, scores and inner
 * worlds. Adding an object takes a reference, which the destructor gives back. Searching and
 * describing walk down the tree recursively, so a world must not be placed below itself.
 */
#include "platform/packages/levels/World.h"

#include <cstdio>

#include "platform/packages/levels/Level.h"

namespace levels {

World* World::create(const std::string& id) { return engine::autoreleased(new World(id)); }

World::~World() {
    for (World* world : innerWorlds_) world->release();
    for (Score* score : scores_) score->release();
    if (gate_ != nullptr) gate_->release();
}

void World::setGate(ScheduleGate* gate) { engine::assignRetained(gate_, gate); }

void World::addScore(Score* score) {
    if (score == nullptr) return;
    // A score with a known id takes over the earlier one's slot, so the order of the list stays as
    // it was.
    for (Score*& existing : scores_) {
        if (existing->getId() == score->getId()) {
            engine::assignRetained(existing, score);
            return;
        }
    }
    score->retain();
    scores_.push_back(score);
}

Score* World::getScore(const std::string& id) const {
    for (Score* score : scores_)
        if (score->getId() == id) return score;
    return nullptr;
}

void World::addInnerWorld(World* world) {
    if (world == nullptr) return;
    world->retain();
    innerWorlds_.push_back(world);
}

World* World::getInnerWorldAt(std::size_t index) const {
    return index < innerWorlds_.size() ? innerWorlds_[index] : nullptr;
}

// Searches depth first and tests this world before its inner ones; when ids repeat, the first
// match in that order wins.
World* World::findWorld(const std::string& id) {
    if (id_ == id) return this;
    for (World* world : innerWorlds_)
        if (World* found = world->findWorld(id)) return found;
    return nullptr;
}

// For world "w" and count 2 this adds "w_level0" and "w_level1", the first with gate
// "w_level0_gate" and score "w_level0_score0". Numbering restarts at 0 on each call, so a second
// call repeats the ids.
void World::batchAddLevels(int count, const ScheduleGate* gateTemplate, const Score* scoreTemplate) {
    char text[512];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%s_level%d", id_.c_str(), i);
        Level* level = Level::create(text);
        if (gateTemplate != nullptr) {
            std::snprintf(text, sizeof text, "%s_gate", level->getId().c_str());
            level->setGate(gateTemplate->clone(text));
        }
        if (scoreTemplate != nullptr) {
            std::snprintf(text, sizeof text, "%s_score%d", level->getId().c_str(), 0);
            level->addScore(scoreTemplate->clone(text));
        }
        addInnerWorld(level);
    }
}

// A world "w" with scores "a" and "b" and nothing else gives "w{gate=;scores=a,b;worlds=}"; inner
// worlds nest in the same form.
std::string World::describe() const {
    std::string text = id_ + "{gate=" + (gate_ != nullptr ? gate_->getId() : std::string()) + ";scores=";
    for (std::size_t i = 0; i < scores_.size(); ++i) text += (i ? "," : "") + scores_[i]->getId();
    text += ";worlds=";
    for (std::size_t i = 0; i < innerWorlds_.size(); ++i)
        text += (i ? "," : "") + innerWorlds_[i]->describe();
    return text + "}";
}

}  // namespace levels

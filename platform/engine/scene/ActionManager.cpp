#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target) {
    if (action == nullptr || target == nullptr) return;
    if (std::find(actions_.begin(), actions_.end(), action) != actions_.end()) return;
    action->retain();
    actions_.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::detach(std::size_t index) {
    Action* action = actions_[index];
    actions_.erase(actions_.begin() + std::ptrdiff_t(index));
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it != actions_.end()) detach(std::size_t(it - actions_.begin()));
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i]->getTarget() == target && actions_[i]->getTag() == tag) {
            detach(i);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (std::size_t i = actions_.size(); i-- > 0;)
        if (i < actions_.size() && actions_[i]->getTarget() == target) detach(i);
}

void ActionManager::removeAllActions() {
    while (!actions_.empty()) detach(actions_.size() - 1);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (Action* action : actions_)
        if (action->getTarget() == target && action->getTag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return std::size_t(std::count_if(actions_.begin(), actions_.end(),
                                     [target](const Action* a) { return a->getTarget() == target; }));
}

void ActionManager::update(float dt) {
    // Snapshot, each action and target retained: a step may run game code that stops actions or frees
    // nodes (a call-function, a remove-self).
    std::vector<Action*> snapshot = actions_;
    std::vector<Node*> targets;
    targets.reserve(snapshot.size());
    for (Action* action : snapshot) {
        action->retain();
        Node* target = action->getTarget();
        if (target != nullptr) target->retain();
        targets.push_back(target);
    }
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Action* action = snapshot[i];
        auto live = [&] { return std::find(actions_.begin(), actions_.end(), action) != actions_.end(); };
        if (!live() || targets[i] == nullptr || !targets[i]->isRunning()) continue;
        action->step(dt);
        if (action->isDone()) removeAction(action);
    }
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        if (targets[i] != nullptr) targets[i]->release();
        snapshot[i]->release();
    }
}

}  // namespace engine

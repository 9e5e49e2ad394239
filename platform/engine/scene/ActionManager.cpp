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
    if (updating_ > 0) {
        actions_[index] = nullptr;
        removedWhileUpdating_ = true;
    } else {
        actions_.erase(actions_.begin() + std::ptrdiff_t(index));
    }
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;  // would match a slot emptied during the update
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it != actions_.end()) detach(std::size_t(it - actions_.begin()));
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i] != nullptr && actions_[i]->getTarget() == target && actions_[i]->getTag() == tag) {
            detach(i);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    // From the back, re-checking the size: an action's stop may remove others.
    for (std::size_t i = actions_.size(); i-- > 0;)
        if (i < actions_.size() && actions_[i] != nullptr && actions_[i]->getTarget() == target) detach(i);
}

void ActionManager::removeAllActions() {
    for (std::size_t i = actions_.size(); i-- > 0;)
        if (i < actions_.size() && actions_[i] != nullptr) detach(i);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (Action* action : actions_)
        if (action != nullptr && action->getTarget() == target && action->getTag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return std::size_t(std::count_if(actions_.begin(), actions_.end(), [target](const Action* a) {
        return a != nullptr && a->getTarget() == target;
    }));
}

void ActionManager::update(float dt) {
    ++updating_;
    // Actions added during this step sit past `count` and start with the next one.
    const std::size_t count = actions_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Action* action = actions_[i];
        if (action == nullptr) continue;  // removed earlier in this step
        Node* target = action->getTarget();
        if (target == nullptr || !target->isRunning()) continue;
        // Held across the step: it may run game code that stops this action or frees its node.
        action->retain();
        target->retain();
        action->step(dt);
        if (actions_[i] == action && action->isDone()) detach(i);
        target->release();
        action->release();
    }
    if (--updating_ == 0 && removedWhileUpdating_) {
        std::erase(actions_, nullptr);
        removedWhileUpdating_ = false;
    }
}

}  // namespace engine

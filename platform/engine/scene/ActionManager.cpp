#include "platform/engine/scene/ActionManager.h"

#include <algorithm>

#include "platform/engine/scene/Action.h"
#include "platform/engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

std::size_t ActionManager::indexOf(const Action* action) const {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].action == action) return i;
    return actions_.size();
}

void ActionManager::addAction(Action* action, Node* target) {
    if (action == nullptr || target == nullptr) return;
    if (indexOf(action) != actions_.size()) return;
    action->retain();
    actions_.push_back({action, frame_});
    action->startWithTarget(target);
}

void ActionManager::detach(std::size_t index) {
    Action* action = actions_[index].action;
    if (updating_ > 0) {
        actions_[index].action = nullptr;
        removedWhileUpdating_ = true;
    } else {
        actions_.erase(actions_.begin() + std::ptrdiff_t(index));
    }
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;  // would match a slot emptied during the update
    const std::size_t index = indexOf(action);
    if (index != actions_.size()) detach(index);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const Action* action = actions_[i].action;
        if (action != nullptr && action->getTarget() == target && action->getTag() == tag) {
            detach(i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    // From the back, re-checking the size: an action's stop may remove others.
    for (std::size_t i = actions_.size(); i-- > 0;)
        if (i < actions_.size() && actions_[i].action != nullptr && actions_[i].action->getTarget() == target)
            detach(i);
}

void ActionManager::removeAllActions() {
    for (std::size_t i = actions_.size(); i-- > 0;)
        if (i < actions_.size() && actions_[i].action != nullptr) detach(i);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : actions_)
        if (entry.action != nullptr && entry.action->getTarget() == target && entry.action->getTag() == tag)
            return entry.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return std::size_t(std::count_if(actions_.begin(), actions_.end(), [target](const Entry& e) {
        return e.action != nullptr && e.action->getTarget() == target;
    }));
}

void ActionManager::update(float dt) {
    ++updating_;
    // Actions added during this step sit past `count` and start with the next one.
    const std::size_t count = actions_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Action* action = actions_[i].action;
        if (action == nullptr) continue;  // removed earlier in this step
        Node* target = action->getTarget();
        if (target == nullptr || !target->isRunning()) continue;
        // Held across the step: it may run game code that stops this action or frees its node.
        action->retain();
        target->retain();
        // Started in this frame (or just before it, between frames): it takes its start values and
        // does what takes no time, and its time begins with the next frame.
        action->step(actions_[i].madeInFrame == frame_ ? 0.0f : dt);
        if (actions_[i].action == action && action->isDone()) detach(i);
        target->release();
        action->release();
    }
    if (--updating_ == 0 && removedWhileUpdating_) {
        std::erase_if(actions_, [](const Entry& e) { return e.action == nullptr; });
        removedWhileUpdating_ = false;
    }
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

/// Keeps the running actions of every node and steps them once a frame. An action of a node that is
/// not running does not advance. Actions started during a step run from the next step on; an action
/// stopped during a step is not stepped again. Main thread.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Retains the action and starts it on `target`.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    /// Steps every action of a running target by `dt` seconds and drops those that are done.
    void update(float dt);

private:
    void detach(std::size_t index);
    // In order of arrival. During update() a removed action leaves a null in its place, so indices
    // stay put while the step runs; the nulls are swept once at its end.
    std::vector<Action*> actions_;
    int updating_ = 0;  // depth: an action's game code may step the manager again
    bool removedWhileUpdating_ = false;
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

/// Keeps the running actions of every node and steps them once a frame. An action of a node that is
/// not running does not advance. An action counts from the first frame after the one it was started
/// in: one started between two frames (a touch handler) belongs to the frame that follows, and one
/// started inside a frame (an update, a timer, another action's call) waits for the next. An action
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
    /// Closes the director's frame: actions started from now on wait for the frame after the next one.
    void endFrame() { ++frame_; }

private:
    void detach(std::size_t index);
    std::size_t indexOf(const Action* action) const;
    struct Entry {
        Action* action;
        std::uint64_t madeInFrame;
    };
    // In order of arrival. During update() a removed action leaves a null in its place, so indices
    // stay put while the step runs; the nulls are swept once at its end.
    std::vector<Entry> actions_;
    std::uint64_t frame_ = 0;  // the frame running, or the next one between frames
    int updating_ = 0;         // depth: an action's game code may step the manager again
    bool removedWhileUpdating_ = false;
};

}  // namespace engine

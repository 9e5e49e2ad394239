#pragma once

#include "platform/engine/base/Ref.h"

namespace engine {

class Node;

/// Something a node does over time. Started on a target by Node::runAction, stepped each frame with
/// the frame's time step while the target runs, dropped when done. Main thread.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// Binds the action to `target` and takes its start values from it.
    virtual void startWithTarget(Node* target);
    /// Called when the action is done or removed; the target is no longer touched.
    virtual void stop();
    /// Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    /// Applies progress `t` (0..1) to the target.
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    int tag_ = INVALID_TAG;
};

/// An action of known length, which sequences can line up.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    /// Puts the action at `seconds` into its run (0..duration). Sequences drive their steps through
    /// this, so time left over by one step goes to the next.
    virtual void advanceTo(double seconds);

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_;
};

/// An action spread over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }
    void advanceTo(double seconds) override;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    double elapsed_ = 0.0;
};

/// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void advanceTo(double seconds) override;

protected:
    ActionInstant() : FiniteTimeAction(0.0f) {}
    bool done_ = false;
};

}  // namespace engine

#pragma once

#include "platform/engine/scene/Action.h"

namespace engine {

/// Runs an inner action with its progress reshaped by an easing curve.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    explicit ActionEase(ActionInterval* inner);
    virtual float ease(float t) const = 0;
    ActionInterval* inner_;
};

/// Slow start: 2^(10 (t - 1)), 0 at t = 0.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* inner);

protected:
    float ease(float t) const override;

private:
    using ActionEase::ActionEase;
};

/// Slow end: 1 - 2^(-10 t), 1 at t = 1.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* inner);

protected:
    float ease(float t) const override;

private:
    using ActionEase::ActionEase;
};

}  // namespace engine

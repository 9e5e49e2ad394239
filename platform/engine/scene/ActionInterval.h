#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/scene/Action.h"

namespace engine {

/// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    void update(float t) override;

private:
    using ActionInterval::ActionInterval;
};

/// Moves by a vector over the duration. Moves made meanwhile by others add to it.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float seconds, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float seconds, const Vec2& delta) : ActionInterval(seconds), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

/// Moves to a position over the duration.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    MoveTo(float seconds, const Vec2& position) : MoveBy(seconds, Vec2()), end_(position) {}
    Vec2 end_;
};

/// Turns by an angle in degrees (clockwise positive) over the duration.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float seconds, float degrees) : ActionInterval(seconds), delta_(degrees) {}
    float delta_;
    float start_ = 0.0f;
};

/// Changes the opacity to a value over the duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float seconds, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float seconds, std::uint8_t opacity) : ActionInterval(seconds), to_(opacity) {}
    std::uint8_t to_;
    std::uint8_t from_ = 255;
};

/// Fades to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);

private:
    using FadeTo::FadeTo;
};

/// Fades to transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);

private:
    using FadeTo::FadeTo;
};

/// Runs its steps one after another; the time a step leaves over goes to the next one in the same
/// frame. Null steps are skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> steps);
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double seconds) override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& steps);
    std::vector<FiniteTimeAction*> steps_;
    std::size_t current_ = 0;
    double currentStart_ = 0.0;
    bool currentStarted_ = false;
    bool stopped_ = false;
};

/// Runs an action again and again, without end. Zero-length inner actions run once a frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    explicit RepeatForever(ActionInterval* inner);
    ActionInterval* inner_;
    double time_ = 0.0;
    bool stopped_ = false;
};

}  // namespace engine

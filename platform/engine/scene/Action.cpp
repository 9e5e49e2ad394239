#include "platform/engine/scene/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Frame steps arrive as floats, so elapsed time is kept in double and a step that lands within this
// much of the end counts as the end: a 1 s delay ends on frame 60 of a 60 Hz loop, not frame 61.
constexpr double kEndSlack = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() {}
void Action::update(float) {}

void FiniteTimeAction::advanceTo(double seconds) {
    const double t = duration_ > 0.0f ? std::clamp(seconds / double(duration_), 0.0, 1.0) : 1.0;
    update(float(t));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    advanceTo(elapsed_ + kEndSlack >= double(duration_) ? double(duration_) : elapsed_);
}

bool ActionInterval::isDone() const { return elapsed_ + kEndSlack >= double(duration_); }

void ActionInterval::advanceTo(double seconds) { FiniteTimeAction::advanceTo(seconds); }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) { advanceTo(0.0); }

void ActionInstant::advanceTo(double) {
    if (done_) return;
    done_ = true;
    update(1.0f);
}

}  // namespace engine

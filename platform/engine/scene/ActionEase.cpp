/*
 * Reshapes the progress of a retained inner action. The wrapper keeps the clock: its step() ends
 * in update(), which hands the eased progress straight to the inner action's update(), so the
 * inner action's own elapsed time does not advance.
 */
#include "platform/engine/scene/ActionEase.h"

#include <cmath>

#include "platform/engine/base/Log.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), inner_(inner) {
    inner_->retain();
}
ActionEase::~ActionEase() { inner_->release(); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() { inner_->stop(); }

void ActionEase::update(float t) { inner_->update(ease(t)); }

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
    ENGINE_ASSERT(inner != nullptr, "ease needs an action");
    if (inner == nullptr) return nullptr;
    return autoreleased(new EaseExponentialIn(inner));
}

// The curve alone would give 2^-10, about 0.001, at t = 0; the check makes the start exact.
float EaseExponentialIn::ease(float t) const { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    ENGINE_ASSERT(inner != nullptr, "ease needs an action");
    if (inner == nullptr) return nullptr;
    return autoreleased(new EaseExponentialOut(inner));
}

float EaseExponentialOut::ease(float t) const { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

}  // namespace engine

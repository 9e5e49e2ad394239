/*
 * Waits, moves, turns and fades a target by working out its state from start values and progress,
 * and chains or loops other actions. The simple actions read their start values in
 * startWithTarget(), so that has to come before update(). Sequence and RepeatForever retain their
 * inner actions and drive them through advanceTo() on a clock of their own. Both keep a stopped_
 * flag, since an inner action may run code that stops the one driving it.
 */
#include "platform/engine/scene/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/scene/Node.h"

namespace engine {

namespace {
constexpr double kEndSlack = 1e-6;  // see Action.cpp
}  // namespace

DelayTime* DelayTime::create(float seconds) { return autoreleased(new DelayTime(std::max(0.0f, seconds))); }
void DelayTime::update(float) {}

MoveBy* MoveBy::create(float seconds, const Vec2& delta) {
    return autoreleased(new MoveBy(std::max(0.0f, seconds), delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Equal at the start, so the first update sees only shifts made after this point.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_ == nullptr) return;
    // Moves made by others since our last update shift our path too, so moves stack.
    const Vec2 current = target_->getPosition();
    // With delta 100 from 0, t = 0.5 sets 50; if another move then makes it 60, start_ becomes 10
    // and t = 0.6 gives 70.
    start_ += current - previous_;
    const Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float seconds, const Vec2& position) {
    return autoreleased(new MoveTo(std::max(0.0f, seconds), position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Measured at start, so a reused action aims at end_ from wherever the target is then.
    delta_ = end_ - target->getPosition();
}

RotateBy* RotateBy::create(float seconds, float degrees) {
    return autoreleased(new RotateBy(std::max(0.0f, seconds), degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Set from start_, not added to the current angle, so a rotation set by others meanwhile is
    // overwritten.
    if (target_ != nullptr) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity) {
    return autoreleased(new FadeTo(std::max(0.0f, seconds), opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_ == nullptr) return;
    const float value = float(from_) + (float(to_) - float(from_)) * t;
    // Rounds before narrowing: 255 to 0 at t = 0.5 is 127.5 and becomes 128. The clamp keeps the
    // narrowing from wrapping.
    target_->setOpacity(std::uint8_t(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float seconds) {
    return autoreleased(new FadeIn(std::max(0.0f, seconds), std::uint8_t(255)));
}
FadeOut* FadeOut::create(float seconds) {
    return autoreleased(new FadeOut(std::max(0.0f, seconds), std::uint8_t(0)));
}

namespace {
float totalDuration(const std::vector<FiniteTimeAction*>& steps) {
    double total = 0.0;
    for (const FiniteTimeAction* s : steps) total += s->getDuration();
    return float(total);
}

// The other Sequence methods dereference steps unchecked and rely on this filter.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& steps) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* s : steps)
        if (s != nullptr) out.push_back(s);
    if (out.size() != steps.size()) log("Sequence: %zu null steps left out", steps.size() - out.size());
    return out;
}
}  // namespace

Sequence::Sequence(const std::vector<FiniteTimeAction*>& steps)
    : ActionInterval(totalDuration(steps)), steps_(steps) {
    // One reference per entry, so a step listed twice is retained twice and released twice.
    for (FiniteTimeAction* s : steps_) s->retain();
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> steps) {
    return create(std::vector<FiniteTimeAction*>(steps));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) {
    return autoreleased(new Sequence(withoutNulls(steps)));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* s : steps_) s->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Rewinding here lets the same sequence run again, as it does inside RepeatForever.
    current_ = 0;
    currentStart_ = 0.0;
    currentStarted_ = false;
    stopped_ = false;
}

void Sequence::stop() {
    // Only the step in progress needs stopping; advanceTo() has already stopped the finished ones.
    if (currentStarted_ && current_ < steps_.size()) steps_[current_]->stop();
    currentStarted_ = false;
    stopped_ = true;
}

// Turns progress back into seconds for callers such as an ease. Steps already finished are not
// replayed if t falls.
void Sequence::update(float t) { advanceTo(double(t) * double(duration_)); }

void Sequence::advanceTo(double seconds) {
    // Steps run back to back on one clock: a step ends exactly at its end time and the rest of the
    // time goes to the steps after it, so a call after a delay lands on the frame it belongs to.
    while (current_ < steps_.size() && !stopped_) {
        FiniteTimeAction* s = steps_[current_];
        if (seconds + kEndSlack < currentStart_) break;
        if (!currentStarted_) {
            s->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double duration = s->getDuration();
        const double local = seconds - currentStart_;
        // With steps of 1 s, 0 s and 0.5 s, a call at 1.2 s finishes the first two and puts the
        // third at 0.2 s.
        if (local + kEndSlack >= duration) {
            s->advanceTo(duration);
            // stop() has already stopped this step, so going on would stop it twice and start the
            // next one.
            if (stopped_) return;  // the step's own call stopped this sequence
            s->stop();
            currentStarted_ = false;
            currentStart_ += duration;
            ++current_;
            continue;
        }
        s->advanceTo(local);
        break;
    }
}

RepeatForever::RepeatForever(ActionInterval* inner) : ActionInterval(inner->getDuration()), inner_(inner) {
    inner_->retain();
}

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    ENGINE_ASSERT(inner != nullptr, "RepeatForever needs an action");
    if (inner == nullptr) return nullptr;
    return autoreleased(new RepeatForever(inner));
}

RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    time_ = 0.0;
    stopped_ = false;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    stopped_ = true;
    inner_->stop();
}

void RepeatForever::step(float dt) {
    const double duration = inner_->getDuration();
    // With no length to subtract, the loop below would never end, so one round is run per frame.
    if (duration <= 0.0) {
        inner_->advanceTo(0.0);
        if (stopped_) return;
        inner_->stop();
        inner_->startWithTarget(target_);
        return;
    }
    time_ += dt;
    // A long frame may span several rounds; past a bound the extra whole rounds are skipped.
    if (time_ > duration * 64.0) time_ = std::fmod(time_, duration) + duration;
    // For a 0.5 s inner action, a 1.2 s frame from time 0 completes two rounds and leaves 0.2 s
    // for the third.
    while (time_ + kEndSlack >= duration) {
        inner_->advanceTo(duration);
        // Restarting now would bind the inner action to the target again after it was stopped.
        if (stopped_) return;
        inner_->stop();
        // The slack can end a round slightly early, which would leave a tiny negative time.
        time_ = std::max(0.0, time_ - duration);
        inner_->startWithTarget(target_);
    }
    inner_->advanceTo(time_);
}

}  // namespace engine

/*
 * Runs a timed fade as a scene of its own, holding a reference to the new scene, and to the old
 * one if there is one, until it is destroyed. Each update adds to the elapsed time, from which
 * visit() picks the scene to draw and the strength of the black laid over it. Once the time is up,
 * the director is asked to put the new scene in this one's place.
 */
#include "platform/engine/scene/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Renderer.h"

namespace engine {

TransitionFade::TransitionFade(float seconds, Scene* in, Scene* out)
    : duration_(std::max(0.0f, seconds)), in_(in), out_(out) {
    in_->retain();
    if (out_ != nullptr) out_->retain();
}

TransitionFade* TransitionFade::create(float seconds, Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "Argument scene must be non-nil");
    if (scene == nullptr) return nullptr;
    Scene* out = Director::getInstance()->getRunningScene();
    if (out == scene) out = nullptr;
    auto* transition = new TransitionFade(seconds, scene, out);
    return autoreleaseIfInitialised(transition, transition->init());
}

TransitionFade::~TransitionFade() {
    in_->release();
    if (out_ != nullptr) out_->release();
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
    if (!in_->isRunning()) in_->onEnter();
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (out_ != nullptr && out_->isRunning()) out_->onExit();
    // Cut short (the director reset or replaced it): the new scene goes too.
    if (!finished_ && in_->isRunning()) in_->onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (out_ != nullptr) out_->cleanup();
    if (!finished_) in_->cleanup();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (elapsed_ + 1e-6 >= double(duration_)) {
        // Set before the replacement, so that onExit() and cleanup() leave the new scene running
        // instead of shutting it down with the fade.
        finished_ = true;
        Director::getInstance()->replaceScene(in_);
    }
}

std::uint8_t TransitionFade::blackOpacity() const {
    if (duration_ <= 0.0f) return 255;
    const double half = duration_ / 2.0;
    const double e = std::min(elapsed_, double(duration_));
    // Rises to 1 at the middle and falls back to 0: with a duration of 2, both 0.5 and 1.5 seconds
    // give level 0.5, which rounds to opacity 128.
    const double level = e < half ? e / half : 1.0 - (e - half) / half;
    return std::uint8_t(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
}

void TransitionFade::visit(Renderer& renderer, const DrawState& parentState) {
    const bool firstHalf = elapsed_ < duration_ / 2.0;
    Scene* shown = firstHalf ? out_ : in_;
    if (shown != nullptr) shown->visit(renderer, parentState);
    const Size win = Director::getInstance()->getWinSize();
    renderer.drawSolidRect(Rect(0, 0, win.width, win.height), Color4B{0, 0, 0, blackOpacity()});
}

}  // namespace engine

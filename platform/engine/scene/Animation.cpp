/*
 * Plays a list of pictures on a sprite by swapping its texture as an interval action progresses.
 * The animation owns one reference to each picture, and the action retains the animation for its
 * whole life. Starting saves the sprite's texture, each update picks a picture from the progress,
 * and stopping may put the saved texture back.
 */
#include "platform/engine/scene/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Sprite.h"

namespace engine {

Animation* Animation::create() { return autoreleased(new Animation()); }

Animation::~Animation() {
    for (Texture2D* frame : frames_) frame->release();
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    addSpriteFrameWithTexture(TextureCache::shared().addImage(filename));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture) {
    if (texture == nullptr) return;
    texture->retain();
    frames_.push_back(texture);
}

// The duration is read once, here: frames added or a delay changed afterwards do not alter the
// length of this action.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {
    animation_->retain();
}

Animate* Animate::create(Animation* animation) {
    ENGINE_ASSERT(animation != nullptr, "Animate: argument Animation must be non-nullptr");
    if (animation == nullptr) return nullptr;
    return autoreleased(new Animate(animation));
}

Animate::~Animate() {
    animation_->release();
    if (original_ != nullptr) original_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update after a restart sets a picture even if it is the
    // one shown last.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    ENGINE_ASSERT(sprite != nullptr, "Animate runs on sprites only");
    assignRetained(original_, sprite != nullptr ? sprite->getTexture() : nullptr);
}

// The picture goes back before the base class stops, because this step still needs target_.
void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && original_ != nullptr)
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(original_);
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (sprite == nullptr || frames.empty()) return;
    // Frame i shows from i * delay on; the last one stays to the end.
    const int count = int(frames.size());
    // With 4 frames, t = 0.5 gives index 2, while t = 1 gives 4, clamped to 3. The small addend
    // lets a product such as 1.9999999 count as 2.
    const int index = std::clamp(int(std::floor(double(t) * count + 1e-6)), 0, count - 1);
    if (index == shown_) return;
    shown_ = index;
    sprite->setTexture(frames[std::size_t(index)]);
}

}  // namespace engine

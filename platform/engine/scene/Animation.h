#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"
#include "platform/engine/scene/Action.h"

namespace engine {

class Texture2D;

/// Pictures shown one after another, each for the same delay.
class Animation : public Ref {
public:
    static Animation* create();
    ~Animation() override;

    /// Adds a frame from a picture file (through the texture cache, which logs a bad file); a picture
    /// that cannot be loaded is left out.
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture);
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    /// Frames x delay.
    float getDuration() const { return delay_ * float(frames_.size()); }
    const std::vector<Texture2D*>& getFrames() const { return frames_; }
    /// Put the first picture back when the animation stops.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }

private:
    Animation() = default;
    std::vector<Texture2D*> frames_;  // one reference each
    float delay_ = 0.0f;
    bool restore_ = false;
};

/// Shows an animation's pictures on a sprite over the animation's duration.
class Animate : public ActionInterval {
public:
    /// Null for a null animation.
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

private:
    explicit Animate(Animation* animation);
    Animation* animation_;
    Texture2D* original_ = nullptr;
    int shown_ = -1;
};

}  // namespace engine

#pragma once

#include "platform/engine/scene/Scene.h"

namespace engine {

/// Replaces the running scene through black: the old scene fades to black in the first half, the new
/// one fades in from black in the second. The new scene is entered when the transition starts; the
/// old one is left, and released, when it ends.
class TransitionFade : public Scene {
public:
    /// Fade of `seconds` into `scene`, from the scene running now. Null when `scene` is null.
    static TransitionFade* create(float seconds, Scene* scene);
    ~TransitionFade() override;

    bool isTransition() const override { return true; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const DrawState& parentState) override;

    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    /// Opacity of the black layer now (0..255).
    std::uint8_t blackOpacity() const;

private:
    TransitionFade(float seconds, Scene* in, Scene* out);
    float duration_;
    double elapsed_ = 0.0;
    bool finished_ = false;
    Scene* in_;
    Scene* out_;
};

}  // namespace engine

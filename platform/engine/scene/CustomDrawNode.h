#pragma once

#include <functional>

#include "platform/engine/scene/Node.h"

namespace engine {

class Renderer;

/// A node whose drawing is a callback, run through Renderer::drawCustom with the node's map into
/// window points as the model-view matrix (e.g. the physics debug drawing, in the node's space).
class CustomDrawNode : public Node {
public:
    using Callback = std::function<void(Renderer&)>;
    static CustomDrawNode* create(const Callback& callback);
    void setCallback(const Callback& callback) { callback_ = callback; }
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    CustomDrawNode() = default;
    Callback callback_;
};

}  // namespace engine

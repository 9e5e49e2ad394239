#pragma once

#include "platform/engine/scene/Node.h"

namespace engine {

/// Shows its children only where its stencil is drawn with alpha above the threshold. The stencil is
/// not a child: it is drawn in the clipping node's space and runs with it. Content size: empty.
class ClippingNode : public Node {
public:
    /// Autoreleased; a null stencil clips everything away.
    static ClippingNode* create(Node* stencil);
    static ClippingNode* create();
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    /// 0..1; below 1, content shows only where the stencil's alpha is above it. At 1 (the default) no
    /// alpha test is made: the stencil's whole drawn area lets content through.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const DrawState& parentState) override;

private:
    ClippingNode() = default;
    Node* stencil_ = nullptr;
    float alphaThreshold_ = 1.0f;
};

}  // namespace engine

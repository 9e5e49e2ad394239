/*
 * Draws a stencil and then the children between the renderer's clip calls, so the stencil decides
 * where they show. Since the stencil is no child, this class retains it and passes enter, exit and
 * cleanup on to it by hand.
 */
#include "platform/engine/scene/ClippingNode.h"

#include "platform/engine/scene/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { ENGINE_CREATE_BODY(ClippingNode); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    if (node != nullptr) node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() {
    if (stencil_ != nullptr) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
}

// The old stencil leaves before its reference is dropped, as that may destroy it. The new one
// enters only if this node is already running; otherwise onEnter does it later.
void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    if (stencil_ != nullptr && stencil_->isRunning()) stencil_->onExit();
    assignRetained(stencil_, stencil);
    if (stencil_ != nullptr && running_) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ != nullptr && !stencil_->isRunning()) stencil_->onEnter();
}

// Mirrors onEnter: the stencil leaves before the node itself does.
void ClippingNode::onExit() {
    if (stencil_ != nullptr && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_ != nullptr) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const DrawState& parentState) {
    if (!visible_) return;
    const DrawState state = childState(parentState);
    renderer.beginClip(alphaThreshold_);
    // The stencil is drawn in our space but takes none of our colour: only its alpha matters.
    if (stencil_ != nullptr) stencil_->visit(renderer, DrawState{state.transform, Color3B::WHITE, 255});
    renderer.beginClipContent();
    // A channel that does not cascade is passed on as white or 255, so the children keep their own
    // value.
    DrawState forChildren{state.transform, cascadeColor_ ? state.color : Color3B::WHITE,
                          cascadeOpacity_ ? state.opacity : std::uint8_t(255)};
    for (Node* child : getSortedChildren()) child->visit(renderer, forChildren);
    renderer.endClip();
}

}  // namespace engine

/*
 * Turns a callback into a drawable node: the affine transform becomes a 4x4 matrix for the
 * renderer, and an empty callback draws nothing.
 */
#include "platform/engine/scene/CustomDrawNode.h"

#include "platform/engine/scene/Renderer.h"

namespace engine {

CustomDrawNode* CustomDrawNode::create(const Callback& callback) {
    auto* node = autoreleased(new CustomDrawNode());
    node->callback_ = callback;
    return node;
}

void CustomDrawNode::draw(Renderer& renderer, const DrawState& state) {
    if (callback_) renderer.drawCustom(Mat4::fromAffine(state.transform), callback_);
}

}  // namespace engine

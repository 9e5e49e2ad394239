/*
 * Gives a layer the window's size at init, which depends on the Director already knowing that
 * size.
 */
#include "platform/engine/scene/Layer.h"

#include "platform/engine/scene/Director.h"

namespace engine {

Layer::Layer() = default;

Layer* Layer::create() { ENGINE_CREATE_BODY(Layer); }

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine

/*
 * Sizes a new scene from the director's window size, read once at init, after Node::init has
 * succeeded.
 */
#include "platform/engine/scene/Scene.h"

#include "platform/engine/scene/Director.h"

namespace engine {

Scene::Scene() = default;

Scene* Scene::create() { ENGINE_CREATE_BODY(Scene); }

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine

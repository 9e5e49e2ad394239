#pragma once

#include <string>

#include "Classes/TextureManager.h"
#include "platform/engine/base/Geometry.h"

namespace engine {
class Layer;
class Node;
class Scene;
class Sprite;
}  // namespace engine

namespace Game {

/// What the menu and the play scene both build with.
namespace scenery {
/// The text a tweet from either scene carries; it ends with the store page.
std::string challengeTweet();
/// A sprite of the picture (autoreleased). A picture that does not load leaves an empty sprite of the
/// picture table's size, so layout, touch areas and body sizes stay as designed; one line per picture
/// and table says so.
engine::Sprite* pictureSprite(TextureNames::names name);
/// A sprite of the picture tinted red: a button while it is held.
engine::Sprite* heldPictureSprite(TextureNames::names name);
/// A new scene holding `layer`; when the layer could not be made (null) the scene stays empty and a
/// line naming `sceneName` says so.
engine::Scene* sceneHolding(engine::Layer* layer, const char* sceneName);
/// Adds the background (returned) and the four border lines along the window's edges to `layer`,
/// scaled by the window width / 720 ratio `r`.
engine::Sprite* addBackgroundAndBorders(engine::Node* layer, engine::Size window, float r);
}  // namespace scenery

}  // namespace Game

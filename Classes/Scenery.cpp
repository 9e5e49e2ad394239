/*
 * Supplies the sprites, background and scene wrapper that the game's scenes are built from.
 * Pictures go through pictureSprite(), which asks TextureManager for the texture and falls back to
 * an empty sprite of the listed size. The fallback is logged by reportStandIn(), whose memory of
 * reported pictures lasts as long as the current TextureManager.
 */
#include "Classes/Scenery.h"

#include <memory>
#include <set>
#include <string>

#include "Classes/GameConfig.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"

namespace Game {
namespace {

// Once per picture and picture table: a stand-in is made at every use (each blood drop), and the
// cache has already named the file.
void reportStandIn(TextureNames::names name, engine::Size size) {
    // Weak, so that remembering the table does not keep a replaced TextureManager alive.
    static std::weak_ptr<TextureManager> table;
    static std::set<int> reported;
    const std::shared_ptr<TextureManager> current = TextureManager::shared();
    // A different or expired table means the pictures were set up anew, so each failure may be
    // reported once more.
    if (table.lock() != current) {
        table = current;
        reported.clear();
    }
    // insert() gives false in second when the picture is already in the set, which ends the repeat
    // calls here.
    if (!reported.insert(name).second) return;
    engine::log("Scenes: picture %d did not load; an empty %gx%g sprite stands in", static_cast<int>(name),
                size.width, size.height);
}

}  // namespace

namespace scenery {

std::string challengeTweet() { return "Try to beat my score on ZOLK! " + config::storePageLink; }

engine::Sprite* pictureSprite(TextureNames::names name) {
    auto textures = TextureManager::shared();
    // Through the cache, which names a bad file itself.
    if (engine::Sprite* sprite = engine::Sprite::createWithTexture(textures->getTexture(name))) return sprite;
    const engine::Size size = textures->getRect(name).size;
    reportStandIn(name, size);
    engine::Sprite* sprite = engine::Sprite::create();
    if (sprite != nullptr) sprite->setContentSize(size);
    return sprite;
}

// Makes a new sprite on each call, so the tint never touches the sprite used for the button's
// normal state.
engine::Sprite* heldPictureSprite(TextureNames::names name) {
    engine::Sprite* sprite = pictureSprite(name);
    sprite->setColor(engine::Color3B{255, 0, 0});
    return sprite;
}

engine::Scene* sceneHolding(engine::Layer* layer, const char* sceneName) {
    // Made before the layer is checked, so a failed layer still leaves the caller a scene to show.
    engine::Scene* scene = engine::Scene::create();
    if (layer == nullptr) {
        engine::log("%s: the layer could not be created; the scene stays empty", sceneName);
        return scene;
    }
    scene->addChild(layer);
    return scene;
}

engine::Sprite* addBackgroundAndBorders(engine::Node* layer, engine::Size window, float r) {
    const float W = window.width;
    const float H = window.height;
    engine::Sprite* background = pictureSprite(TextureNames::background);
    background->setScale(r);
    background->setPosition(W / 2, H / 2);
    layer->addChild(background);

    struct Line {
        TextureNames::names picture;
        engine::Vec2 anchor;
        engine::Vec2 position;
    };
    // Each anchor is the middle of the picture's outer edge, so the line lies inside the window.
    // In a 720 x 1280 window the top line hangs from (360, 1280) and the right one ends at (720,
    // 640).
    const Line lines[] = {
        {TextureNames::borderHorizontal, {0.5f, 1.0f}, {W / 2, H}},
        {TextureNames::borderHorizontal, {0.5f, 0.0f}, {W / 2, 0.0f}},
        {TextureNames::borderVertical, {0.0f, 0.5f}, {0.0f, H / 2}},
        {TextureNames::borderVertical, {1.0f, 0.5f}, {W, H / 2}},
    };
    for (const Line& line : lines) {
        engine::Sprite* sprite = pictureSprite(line.picture);
        sprite->setScale(r);
        sprite->setAnchorPoint(line.anchor);
        sprite->setPosition(line.position);
        layer->addChild(sprite);
    }
    return background;
}

}  // namespace scenery

}  // namespace Game

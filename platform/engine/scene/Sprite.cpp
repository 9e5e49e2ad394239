/*
 * Draws one picture, or a rectangle of it, as a single quad. Setting a picture by file or texture
 * ends in setTexture(Texture2D*), which takes the reference and shows the whole picture;
 * setTextureRect then selects a part and makes the content size follow it.
 */
#include "platform/engine/scene/Sprite.h"

#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace engine {

Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
    if (texture_ != nullptr) texture_->release();
}

Sprite* Sprite::create() { ENGINE_CREATE_BODY(Sprite); }

Sprite* Sprite::create(const std::string& filename) {
    auto* sprite = new Sprite();
    return autoreleaseIfInitialised(sprite, sprite->initWithFile(filename));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    return autoreleaseIfInitialised(sprite, sprite->initWithTexture(texture));
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& filename) {
    // A file that fails is logged by the cache, once.
    Texture2D* texture = TextureCache::shared().addImage(filename);
    if (texture == nullptr) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Node::init runs before setTexture, which already changes the content size.
    if (texture == nullptr || !Node::init()) return false;
    setTexture(texture);
    return true;
}

// Resets any earlier texture rectangle, so a partial one must be set after the texture. Null
// clears the picture and makes the size zero.
void Sprite::setTexture(Texture2D* texture) {
    assignRetained(texture_, texture);
    if (texture_ != nullptr) {
        setTextureRect(Rect(Vec2(), texture_->getContentSize()));
    } else {
        textureRect_ = Rect();
        setContentSize(Size());
    }
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::shared().addImage(filename);
    // On failure the sprite keeps its present picture and rectangle.
    if (texture == nullptr) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (texture_ == nullptr || contentSize_.width <= 0.0f || contentSize_.height <= 0.0f) return;
    QuadCommand quad;
    quad.texture = texture_;
    quad.textureRect = textureRect_;
    quad.rect = Rect(Vec2(), contentSize_);
    quad.transform = state.transform;
    if (flippedX_) {
        // Mirror the content inside its own rectangle.
        AffineTransform flip{-1, 0, 0, 1, contentSize_.width, 0};
        // The flip acts first, in content space, mapping x to width - x: at width 40, 10 becomes
        // 30, so the sprite stays in place.
        quad.transform = state.transform * flip;
    }
    quad.color = Color4B{state.color.r, state.color.g, state.color.b, state.opacity};
    quad.blend = blend_;
    quad.node = this;
    renderer.drawQuad(quad);
}

}  // namespace engine

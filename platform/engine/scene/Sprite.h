#pragma once

#include <string>

#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Renderer.h"

namespace engine {

class Texture2D;

/// A picture on a quad. Its content size is the picture's size in points (one point a pixel); its
/// default anchor is its centre.
class Sprite : public Node {
public:
    /// Sprite of the picture file `filename` (through the texture cache and the search paths),
    /// autoreleased; null when the picture cannot be loaded (the texture cache logs the file).
    static Sprite* create(const std::string& filename);
    /// Sprite of a texture already loaded; null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    /// Sprite with no picture (draws nothing, content size 0 x 0).
    static Sprite* create();
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithTexture(Texture2D* texture);

    /// Replaces the picture: the whole texture is shown and the content size becomes its size.
    /// Null shows nothing.
    virtual void setTexture(Texture2D* texture);
    /// Same, by file; false when it cannot be loaded (the texture cache logs the file), and the sprite
    /// keeps its picture.
    bool setTexture(const std::string& filename);
    Texture2D* getTexture() const { return texture_; }
    /// Part of the texture to show (pixels, origin top left); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }

    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    Sprite();
    Texture2D* texture_ = nullptr;
    Rect textureRect_;
    BlendFunc blend_;
    bool flippedX_ = false;
};

}  // namespace engine

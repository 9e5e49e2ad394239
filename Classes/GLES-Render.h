#pragma once

#include <box2d/box2d.h>

namespace engine {
class Renderer;
}

/// Box2D debug renderer that draws through the engine's renderer with its position-and-uniform-colour
/// program. Coordinates are multiplied by the ratio of points per metre. Draw calls are valid only
/// inside a custom drawing pass of the engine's renderer (see Game::Level::debugDraw()).
class GLESDebugDraw : public b2Draw {
public:
    /// `ratio`: points per metre.
    explicit GLESDebugDraw(float ratio);

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    /// Filled at half the colour's strength with alpha 0.5, then outlined.
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    /// 16 segments.
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    /// 16 segments, filled like a solid polygon, with its axis drawn.
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    /// The two axes of the transform, red and green.
    void DrawTransform(const b2Transform& xf) override;
    /// One point; `size` is not used (the renderer draws points at its own size).
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
    /// Outline of an axis-aligned box.
    void DrawAABB(b2AABB* aabb, const b2Color& color);

    float getRatio() const { return mRatio; }
    /// Renderer to draw through (not owned); null: the director's.
    void setRenderer(engine::Renderer* renderer) { mRenderer = renderer; }

private:
    engine::Renderer* target() const;

    float mRatio;
    engine::Renderer* mRenderer = nullptr;
};

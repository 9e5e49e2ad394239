/*
 * Draws Box2D's debug shapes through the engine's renderer. Box2D hands over metres; each shape is
 * scaled by the ratio given at construction and sent as lines, fans or points. Outlines are
 * opaque, and solid shapes get a dimmed, half-transparent fill beneath them. When no renderer is
 * available, drawing calls do nothing.
 */
#include "Classes/GLES-Render.h"

#include <cmath>
#include <vector>

#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Renderer.h"

namespace {

constexpr int kCircleSegments = 16;
constexpr float kAxisLength = 0.4f;  // metres, for transforms

// The alpha of Box2D's colour is ignored in both helpers. (1, 0.5, 0) gives an opaque outline of
// the same colour and a fill of (0.5, 0.25, 0) at alpha 0.5.
engine::Color4F solid(const b2Color& color) { return {color.r, color.g, color.b, 1.0f}; }
engine::Color4F fill(const b2Color& color) { return {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f}; }

}  // namespace

GLESDebugDraw::GLESDebugDraw(float ratio) : mRatio(ratio) {}

// A renderer set on this object wins over the director's. It is looked up at every call, so a
// change takes effect with the next shape.
engine::Renderer* GLESDebugDraw::target() const {
    return mRenderer != nullptr ? mRenderer : engine::Director::getInstance()->getRenderer();
}

namespace {

std::vector<engine::Vec2> scaled(const b2Vec2* vertices, int32 count, float ratio) {
    std::vector<engine::Vec2> points;
    // A negative count would turn into a huge size in the cast, so it reserves nothing; the loop
    // then adds nothing either.
    points.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
    for (int32 i = 0; i < count; ++i) points.emplace_back(vertices[i].x * ratio, vertices[i].y * ratio);
    return points;
}

std::vector<engine::Vec2> circle(const b2Vec2& center, float radius, float ratio) {
    std::vector<engine::Vec2> points;
    points.reserve(kCircleSegments);
    // 16 steps of 22.5 degrees. The starting point is not repeated at the end, because a line loop
    // closes itself. With radius 1 around the origin and ratio 32, point 0 is (32, 0) and point 4
    // is (0, 32).
    const float increment = 2.0f * b2_pi / kCircleSegments;
    for (int i = 0; i < kCircleSegments; ++i) {
        const float theta = increment * static_cast<float>(i);
        points.emplace_back((center.x + radius * std::cos(theta)) * ratio,
                            (center.y + radius * std::sin(theta)) * ratio);
    }
    return points;
}

}  // namespace

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    engine::Renderer* renderer = target();
    if (renderer == nullptr || vertexCount <= 0) return;
    renderer->drawVertices(engine::PrimitiveMode::LineLoop, scaled(vertices, vertexCount, mRatio),
                           solid(color));
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    engine::Renderer* renderer = target();
    if (renderer == nullptr || vertexCount <= 0) return;
    const std::vector<engine::Vec2> points = scaled(vertices, vertexCount, mRatio);
    // Fill first, so the outline stays visible on top. A fan from the first corner covers the
    // shape because Box2D polygons are convex.
    renderer->drawVertices(engine::PrimitiveMode::TriangleFan, points, fill(color));
    renderer->drawVertices(engine::PrimitiveMode::LineLoop, points, solid(color));
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    engine::Renderer* renderer = target();
    if (renderer == nullptr) return;
    renderer->drawVertices(engine::PrimitiveMode::LineLoop, circle(center, radius, mRatio), solid(color));
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                    const b2Color& color) {
    engine::Renderer* renderer = target();
    if (renderer == nullptr) return;
    const std::vector<engine::Vec2> points = circle(center, radius, mRatio);
    renderer->drawVertices(engine::PrimitiveMode::TriangleFan, points, fill(color));
    renderer->drawVertices(engine::PrimitiveMode::LineLoop, points, solid(color));
    // The axis is a unit vector that turns with the body, so this line shows its rotation. It
    // stays in metres, since DrawSegment does the scaling; scaling here as well would apply the
    // ratio twice.
    const b2Vec2 rim = center + radius * axis;
    DrawSegment(center, rim, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    engine::Renderer* renderer = target();
    if (renderer == nullptr) return;
    renderer->drawVertices(
        engine::PrimitiveMode::Lines,
        {engine::Vec2(p1.x * mRatio, p1.y * mRatio), engine::Vec2(p2.x * mRatio, p2.y * mRatio)},
        solid(color));
}

// The x axis is red and the y axis green. DrawSegment checks for the renderer, so no check is
// needed here.
void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    const b2Vec2 origin = xf.p;
    DrawSegment(origin, origin + kAxisLength * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
    DrawSegment(origin, origin + kAxisLength * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

// The requested point size is not used.
void GLESDebugDraw::DrawPoint(const b2Vec2& p, float, const b2Color& color) {
    engine::Renderer* renderer = target();
    if (renderer == nullptr) return;
    renderer->drawVertices(engine::PrimitiveMode::Points, {engine::Vec2(p.x * mRatio, p.y * mRatio)},
                           solid(color));
}

void GLESDebugDraw::DrawAABB(b2AABB* aabb, const b2Color& color) {
    if (aabb == nullptr) return;
    // Goes round the box so that neighbours share an edge: lower (1, 2) and upper (3, 5) give (1,
    // 2), (3, 2), (3, 5), (1, 5). Another order would draw the diagonals.
    const b2Vec2 corners[4] = {aabb->lowerBound, b2Vec2(aabb->upperBound.x, aabb->lowerBound.y),
                               aabb->upperBound, b2Vec2(aabb->lowerBound.x, aabb->upperBound.y)};
    DrawPolygon(corners, 4, color);
}

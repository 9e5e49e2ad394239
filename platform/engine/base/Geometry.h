/*
 * Supplies the small value types for positions, sizes, rectangles and colours that other engine
 * code passes around. They own nothing and copy freely; Rect is built from a Vec2 and a Size and
 * derives its far edges from them on each call. Comparisons are exact, float members included, so
 * results of different calculations may differ by a rounding error and compare unequal.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

/// Two floats: a point or a vector, in whatever space the caller names (window points, model points...).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    // The length of the difference vector: from (1, 1) to (4, 5) it is (-3, -4), which gives 5.
    float distance(const Vec2& o) const { return (*this - o).length(); }
};

/// Width and height.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

/// Origin (bottom left) and size.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    // Derived, not stored, so changing origin moves this edge too: x 10 with width 5 gives 15.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    /// Edges included.
    bool containsPoint(const Vec2& p) const {
        // With both edges included, a rect of zero size still contains its own origin, and two
        // rects side by side both contain a point on their shared edge. A negative width or height
        // puts the maximum below the minimum, so no point matches.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

/// 8-bit colour without alpha.
struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    // Only declared here, because Color3B is still incomplete inside its own body and cannot be
    // constructed yet; the values follow the struct.
    static const Color3B WHITE;
    static const Color3B BLACK;
};
// inline lets each source file that includes this header carry the definition without a duplicate
// symbol at link time.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

/// 8-bit colour with alpha.
struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// Float colour, each channel 0..1.
struct Color4F {
    // Nothing here enforces the range; values outside 0..1 are stored as given.
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace engine

#pragma once

#include <cmath>

#include "platform/engine/base/Geometry.h"

namespace engine {

/// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty. Maps a node's content space into its
/// parent's (or, composed, into window points).
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This map after `inner`: (this * inner)(p) == this(inner(p)).
    AffineTransform operator*(const AffineTransform& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    /// Inverse map; the identity when this map is singular (a node scaled to 0).
    AffineTransform inverse() const {
        const float det = a * d - b * c;
        if (det == 0.0f) return {};
        const float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

/// Column-major 4x4 matrix, the model-view matrix handed to custom drawing.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 fromAffine(const AffineTransform& t) {
        Mat4 r;
        r.m[0] = t.a;
        r.m[1] = t.b;
        r.m[4] = t.c;
        r.m[5] = t.d;
        r.m[12] = t.tx;
        r.m[13] = t.ty;
        return r;
    }
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[col * 4 + k];
                r.m[col * 4 + row] = s;
            }
        return r;
    }
    /// Maps a point of the z = 0 plane.
    Vec2 apply(const Vec2& p) const {
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }
};

}  // namespace engine

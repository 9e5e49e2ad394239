#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/scene/Transform.h"

namespace engine {

class Node;
class Texture2D;

/// GL blend factors (GL enum values), so a GL renderer can use them as they are. The default suits
/// the texture cache's pictures, whose alpha is straight.
struct BlendFunc {
    unsigned src = 0x0302;  // GL_SRC_ALPHA
    unsigned dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    /// For pictures with premultiplied alpha.
    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
    /// For straight alpha: GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
    static constexpr BlendFunc alphaNonPremultiplied() { return {0x0302, 0x0303}; }
    /// GL_SRC_ALPHA, GL_ONE.
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
};

/// One textured quad. The quad covers `rect` of the node's content space (points) and shows the pixels
/// `textureRect` of the texture (pixels, origin at the picture's top left). `transform` maps content
/// space into window points (origin bottom left). `color` is the displayed tint, alpha the displayed
/// opacity; the GL renderer multiplies it into the texel.
struct QuadCommand {
    const Texture2D* texture = nullptr;
    Rect textureRect;
    Rect rect;
    AffineTransform transform;
    Color4B color;
    BlendFunc blend;
    /// The node that drew it (for recording and debugging; renderers need not read it).
    const Node* node = nullptr;
};

/// How drawVertices joins its points (GL primitive modes).
enum class PrimitiveMode : unsigned {
    Points = 0,
    Lines = 1,
    LineLoop = 2,
    LineStrip = 3,
    Triangles = 4,
    TriangleStrip = 5,
    TriangleFan = 6
};

/// The back end that the frame's draw traversal hands its drawing to. Calls arrive in drawing order,
/// between beginFrame and endFrame, on the main thread. Implemented headless (RecordingRenderer) and on
/// GLES2 by the desktop host.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame of the window size in points; it starts black (the GL renderer clears the colour
    /// unless the first drawing covers the whole window with an opaque picture).
    virtual void beginFrame(const Size& windowSize) = 0;
    virtual void drawQuad(const QuadCommand& quad) = 0;
    /// Starts a clipped region: the draws until beginClipContent() are the stencil, and only their
    /// pixels whose alpha is above `alphaThreshold` (0..1) mark where the content shows. Regions nest.
    virtual void beginClip(float alphaThreshold) = 0;
    /// Switches from the stencil's draws to the clipped content.
    virtual void beginClipContent() = 0;
    /// Ends the innermost clipped region.
    virtual void endClip() = 0;
    /// A filled rectangle in window points, e.g. the fade transition's black layer.
    virtual void drawSolidRect(const Rect& rect, const Color4B& color) = 0;
    /// Untextured points, lines or triangles in the current model-view space (see matrixStack()),
    /// one uniform colour: the position-and-uniform-colour program. Used by the physics debug drawing.
    virtual void drawVertices(PrimitiveMode mode, const std::vector<Vec2>& points, const Color4F& color) = 0;
    /// Runs a node's own drawing callback with `modelView` pushed on the matrix stack.
    virtual void drawCustom(const Mat4& modelView, const std::function<void(Renderer&)>& callback);
    virtual void endFrame() = 0;

    /// The model-view matrix stack (window points). drawCustom pushes onto it; custom drawing may push,
    /// multiply and pop its own.
    void pushMatrix() { stack_.push_back(stack_.empty() ? Mat4() : stack_.back()); }
    void popMatrix() {
        if (stack_.size() > 1) stack_.pop_back();
    }
    void loadMatrix(const Mat4& m) {
        if (stack_.empty())
            stack_.push_back(m);
        else
            stack_.back() = m;
    }
    void multiplyMatrix(const Mat4& m) { loadMatrix(currentMatrix() * m); }
    Mat4 currentMatrix() const { return stack_.empty() ? Mat4() : stack_.back(); }
    std::size_t matrixDepth() const { return stack_.size(); }

private:
    std::vector<Mat4> stack_{Mat4()};
};

inline void Renderer::drawCustom(const Mat4& modelView, const std::function<void(Renderer&)>& callback) {
    pushMatrix();
    loadMatrix(modelView);
    if (callback) callback(*this);
    popMatrix();
}

}  // namespace engine

#pragma once

#include <string>
#include <vector>

#include "platform/engine/scene/Renderer.h"

namespace engine {

/// The headless renderer: draws nothing and records what each frame asked for, so tests can read what
/// a frame would show. Keeps the last frame only.
class RecordingRenderer : public Renderer {
public:
    enum class Kind { Quad, BeginClip, BeginClipContent, EndClip, SolidRect, Vertices };
    struct Command {
        Kind kind = Kind::Quad;
        QuadCommand quad;                            // Quad
        float alphaThreshold = 0.0f;                 // BeginClip
        Rect rect;                                   // SolidRect
        Color4B color;                               // SolidRect
        PrimitiveMode mode = PrimitiveMode::Points;  // Vertices
        std::vector<Vec2> points;                    // Vertices, already mapped by the model-view matrix
        Color4F vertexColor;                         // Vertices
    };

    void beginFrame(const Size& windowSize) override;
    void drawQuad(const QuadCommand& quad) override;
    void beginClip(float alphaThreshold) override;
    void beginClipContent() override;
    void endClip() override;
    void drawSolidRect(const Rect& rect, const Color4B& color) override;
    void drawVertices(PrimitiveMode mode, const std::vector<Vec2>& points, const Color4F& color) override;
    void endFrame() override;

    /// Commands of the frame being drawn or, once it has ended, of the last frame.
    const std::vector<Command>& commands() const { return frame_; }
    /// Quads of the last frame, in drawing order.
    std::vector<QuadCommand> quads() const;
    const Size& frameSize() const { return size_; }
    int framesDrawn() const { return frames_; }
    /// Clip regions begun and not ended: non-zero after a frame means unbalanced drawing.
    int openClips() const { return openClips_; }

private:
    std::vector<Command> frame_;
    Size size_;
    int frames_ = 0;
    int openClips_ = 0;
};

}  // namespace engine

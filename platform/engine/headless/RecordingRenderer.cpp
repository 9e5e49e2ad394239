/*
 * Stores each drawing call as a command in call order, between beginFrame, which empties the list,
 * and endFrame, which just counts the frame. The list therefore stays readable until the next
 * frame begins.
 */
#include "platform/engine/headless/RecordingRenderer.h"

namespace engine {

void RecordingRenderer::beginFrame(const Size& windowSize) {
    frame_.clear();
    size_ = windowSize;
    // Restarts the balance, so an unclosed clip in one frame does not carry over into the next.
    openClips_ = 0;
}

void RecordingRenderer::drawQuad(const QuadCommand& quad) {
    Command c;
    c.kind = Kind::Quad;
    c.quad = quad;
    frame_.push_back(c);
}

void RecordingRenderer::beginClip(float alphaThreshold) {
    Command c;
    c.kind = Kind::BeginClip;
    c.alphaThreshold = alphaThreshold;
    frame_.push_back(c);
    ++openClips_;
}

void RecordingRenderer::beginClipContent() {
    Command c;
    c.kind = Kind::BeginClipContent;
    frame_.push_back(c);
}

void RecordingRenderer::endClip() {
    Command c;
    c.kind = Kind::EndClip;
    frame_.push_back(c);
    // Goes below zero when a clip is ended without having begun.
    --openClips_;
}

void RecordingRenderer::drawSolidRect(const Rect& rect, const Color4B& color) {
    Command c;
    c.kind = Kind::SolidRect;
    c.rect = rect;
    c.color = color;
    frame_.push_back(c);
}

void RecordingRenderer::drawVertices(PrimitiveMode mode, const std::vector<Vec2>& points,
                                     const Color4F& color) {
    Command c;
    c.kind = Kind::Vertices;
    c.mode = mode;
    // The matrix is applied while recording, since the current one may have changed by the time
    // the command is read.
    const Mat4 mv = currentMatrix();
    for (const Vec2& p : points) c.points.push_back(mv.apply(p));
    c.vertexColor = color;
    frame_.push_back(c);
}

void RecordingRenderer::endFrame() { ++frames_; }

// Returns copies, so the result outlives the next beginFrame.
std::vector<QuadCommand> RecordingRenderer::quads() const {
    std::vector<QuadCommand> out;
    for (const Command& c : frame_)
        if (c.kind == Kind::Quad) out.push_back(c.quad);
    return out;
}

}  // namespace engine

#include "platform/engine/desktop/GlesRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/base/Log.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace engine {

namespace {

constexpr std::size_t kMaxBatchVertices = 65532;  // 16-bit indices
constexpr int kMaxClipLevels = 8;                 // one stencil bit each
// Pictures uploaded between two frames: a millisecond or so of llvmpipe's copying.
constexpr std::size_t kUploadBytesBetweenFrames = 1u << 20;
// Warm-up pieces drawn when the warm-up starts (the ones a menu of untinted pictures needs).
constexpr int kWarmUpPiecesAtStart = 3;

unsigned glModeOf(PrimitiveMode mode) {
    switch (mode) {
        case PrimitiveMode::Points:
            return GL_POINTS;
        case PrimitiveMode::Lines:
            return GL_LINES;
        case PrimitiveMode::LineLoop:
            return GL_LINE_LOOP;
        case PrimitiveMode::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveMode::Triangles:
            return GL_TRIANGLES;
        case PrimitiveMode::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveMode::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

}  // namespace

GlesRenderer::GlesRenderer(const GlesApi& api)
    : gl_(api),
      programs_(gl_),
      textures_(gl_, {[this] { flush(); }, [this] { return stepBetweenFrames(); }}) {}

GlesRenderer::~GlesRenderer() {
    for (Texture2D* texture : warmUpTextures_) texture->release();
    // While every member is alive: detaching reads textures back, flushing the batch first. The
    // programs go after, with their member.
    textures_.detach();
}

void GlesRenderer::startWarmUp() {
    // The window's colour buffer is fresh memory: the first frame would fault in every page of it in
    // the middle of its drawing. A clear flushed now has the driver's threads do that while the game
    // launches.
    gl_.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl_.glClear(GL_COLOR_BUFFER_BIT);
    gl_.glFlush();
    // llvmpipe builds other code for a picture whose sides are powers of two: the game's pictures are
    // not (3 x 3 here), its font page and its spark are (2 x 2).
    const auto picture = [](int side, unsigned char alpha) {
        std::vector<unsigned char> texel(std::size_t(side * side * 4), 255);
        for (std::size_t i = 3; i < texel.size(); i += 4) texel[i] = alpha;
        return Texture2D::createWithPixels("warm-up", side, side, texel);
    };
    Texture2D* opaque = picture(3, 255);
    Texture2D* translucent = picture(3, 128);
    Texture2D* powerOfTwo = picture(2, 128);
    warmUpTextures_ = {opaque, translucent, powerOfTwo};
    if (opaque == nullptr || translucent == nullptr || powerOfTwo == nullptr) {
        for (Texture2D* texture : warmUpTextures_)
            if (texture != nullptr) texture->release();
        warmUpTextures_.clear();
        return;
    }
    // `texel`: the quad shows the picture texel for texel (nearest); else it is shrunk (filtered).
    const auto quad = [this](Texture2D* texture, BlendFunc blend, Color4B colour, bool texel) {
        QuadCommand q;
        q.texture = texture;
        const float side = float(texture->getPixelsWide());
        q.textureRect = Rect(0, 0, side, side);
        q.rect = Rect(0, 0, texel ? side : 1.0f, texel ? side : 1.0f);
        q.blend = blend;
        q.color = colour;
        drawQuad(q);
        flush();
    };
    const BlendFunc blends[] = {BlendFunc::alphaNonPremultiplied(), BlendFunc::additive(),
                                BlendFunc::premultiplied()};
    const Color4B white{255, 255, 255, 255}, tint{255, 0, 0, 200};
    const BlendFunc over = BlendFunc::alphaNonPremultiplied();
    struct Piece {
        Texture2D* texture;
        BlendFunc blend;
        Color4B colour;
        bool texel;
    };
    // First what a menu of untinted pictures draws: an opaque background shown texel for texel, then
    // translucent pictures filtered and not.
    std::vector<Piece> pieces = {
        {opaque, over, white, true}, {translucent, over, white, false}, {translucent, over, white, true}};
    for (bool texel : {false, true}) {
        // Labels, and sparks (tinted, added).
        pieces.push_back({powerOfTwo, over, white, texel});
        pieces.push_back({powerOfTwo, BlendFunc::additive(), tint, texel});
        for (Color4B colour : {white, tint}) {
            pieces.push_back({opaque, over, colour, texel});
            for (BlendFunc blend : blends) pieces.push_back({translucent, blend, colour, texel});
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece p = pieces[i];
        const auto same = [&](const Piece& o) {
            return o.texture == p.texture && o.blend == p.blend && o.colour == p.colour && o.texel == p.texel;
        };
        if (std::none_of(pieces.begin(), pieces.begin() + std::ptrdiff_t(i), same))
            warmUpSteps_.push_back([=] { quad(p.texture, p.blend, p.colour, p.texel); });
    }
    // Each program's first drawing builds its vertex stage too, some milliseconds: one to a piece.
    warmUpSteps_.push_back([this] { drawSolidRect(Rect(0, 0, 1, 1), Color4B{0, 0, 0, 128}); });
    for (bool texel : {false, true})
        // Clipped content (the last one tinted, as a fading drop): the first of these also builds the
        // stencil's own programs.
        for (int content = 0; content <= 4; ++content)
            warmUpSteps_.push_back([=, this] {
                beginClip(0.5f);
                quad(translucent, over, white, texel);
                beginClipContent();
                if (content < 3)
                    quad(translucent, blends[content], white, texel);
                else
                    quad(content == 3 ? opaque : translucent, over, content == 3 ? white : tint, texel);
                endClip();
            });
    std::reverse(warmUpSteps_.begin(), warmUpSteps_.end());  // taken from the back
    // The menu's pieces at once: the very first drawing also builds the driver's code generator and
    // the program's vertex stage, which would otherwise be the first frame's longest wait.
    for (int piece = 0; piece < kWarmUpPiecesAtStart; ++piece) warmUpStep();
}

bool GlesRenderer::warmUpStep() {
    if (warmUpSteps_.empty()) return false;
    const std::function<void()> step = std::move(warmUpSteps_.back());
    warmUpSteps_.pop_back();
    // What is drawn so far starts on llvmpipe's threads while this one builds the piece's code.
    flush();
    gl_.glFlush();
    // A frame of its own that clears nothing and, scissored to nothing, draws nothing: llvmpipe builds
    // the code of a state whatever the scissor, so the piece can run inside a frame after its drawing.
    const int drawCallsLast = drawCallsLast_;
    const Size viewport(float(std::max(viewportWidth_, 1)), float(std::max(viewportHeight_, 1)));
    beginFrame(windowSize_.width > 0 ? windowSize_ : viewport);
    clearPending_ = false;
    gl_.glEnable(GL_SCISSOR_TEST);
    gl_.glScissor(0, 0, 0, 0);
    step();
    endFrame();
    gl_.glDisable(GL_SCISSOR_TEST);
    drawCallsLast_ = drawCallsLast;
    if (warmUpSteps_.empty()) {
        for (Texture2D* texture : warmUpTextures_) texture->release();
        warmUpTextures_.clear();
    }
    return true;
}

bool GlesRenderer::stepBetweenFrames() {
    // One kind of work a step, so that no frame adds both up: the pictures first, then the warm-up.
    if (textures_.pendingCount() != 0) {
        // What is drawn so far starts on llvmpipe's threads while the pictures are copied.
        flush();
        gl_.glFlush();
        if (textures_.uploadPending(kUploadBytesBetweenFrames)) return true;
    }
    return warmUpStep();
}

void GlesRenderer::setViewportPixels(int width, int height) {
    viewportWidth_ = width;
    viewportHeight_ = height;
    viewportSet_ = true;
}

bool GlesRenderer::viewportMatchesPoints() const {
    return !viewportSet_ ||
           (float(viewportWidth_) == windowSize_.width && float(viewportHeight_) == windowSize_.height);
}

void GlesRenderer::beginFrame(const Size& windowSize) {
    windowSize_ = windowSize;
    const int width = viewportSet_ ? viewportWidth_ : static_cast<int>(windowSize.width);
    const int height = viewportSet_ ? viewportHeight_ : static_cast<int>(windowSize.height);
    gl_.glViewport(0, 0, width, height);
    projection_ = Mat4();
    if (windowSize.width > 0 && windowSize.height > 0) {
        projection_.m[0] = 2.0f / windowSize.width;
        projection_.m[5] = 2.0f / windowSize.height;
        projection_.m[10] = -1.0f;
        projection_.m[12] = -1.0f;
        projection_.m[13] = -1.0f;
    }
    clipThresholds_.clear();
    clipStencil_.clear();
    clipNeedsClear_.clear();
    clipPhase_ = ClipPhase::None;
    gl_.glDisable(GL_STENCIL_TEST);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisable(GL_CULL_FACE);
    gl_.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.glStencilMask(0xff);
    // Nothing tests depth. The stencil is cleared when a region first clips (see beginClip()); after
    // that every clipped region unmarks what it marked. The colour is cleared when the frame's first
    // drawing does not cover the whole window with an opaque picture (see resolveClear()).
    clearPending_ = true;
    gl_.glEnable(GL_BLEND);
    blendEnabled_ = true;
    std::fill(boundBlend_, boundBlend_ + 4, 0xffffffffu);
    batch_.clear();
    batchTexture_ = 0;
    drawCalls_ = 0;
}

bool GlesRenderer::batchCoversWindow() const {
    if (!batchOpaque_ || clipPhase_ != ClipPhase::None) return false;
    const float w = windowSize_.width, h = windowSize_.height;
    for (std::size_t q = 0; q + 3 < batch_.size(); q += 4) {
        // Corners in the order drawQuad puts them: bottom left, bottom right, top left, top right.
        const Vertex &a = batch_[q], &b = batch_[q + 1], &c = batch_[q + 2], &d = batch_[q + 3];
        const bool upright = a.y == b.y && c.y == d.y && a.x == c.x && b.x == d.x;
        if (upright && std::min(a.x, b.x) <= 0.0f && std::max(a.x, b.x) >= w && std::min(a.y, c.y) <= 0.0f &&
            std::max(a.y, c.y) >= h)
            return true;
    }
    return false;
}

void GlesRenderer::resolveClear(bool coveredByBatch) {
    if (!clearPending_) return;
    clearPending_ = false;
    if (coveredByBatch) return;  // every pixel is about to be drawn over
    gl_.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl_.glClear(GL_COLOR_BUFFER_BIT);
}

void GlesRenderer::setBlendEnabled(bool on) {
    if (on == blendEnabled_) return;
    if (on)
        gl_.glEnable(GL_BLEND);
    else
        gl_.glDisable(GL_BLEND);
    blendEnabled_ = on;
}

void GlesRenderer::setBlend(unsigned src, unsigned dst) { setBlend(src, dst, src, dst); }

void GlesRenderer::setBlend(unsigned src, unsigned dst, unsigned srcAlpha, unsigned dstAlpha) {
    const unsigned key[4] = {src, dst, srcAlpha, dstAlpha};
    if (std::equal(key, key + 4, boundBlend_)) return;
    gl_.glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
    std::copy(key, key + 4, boundBlend_);
}

float GlesRenderer::currentThreshold() const {
    if (clipPhase_ != ClipPhase::Stencil || clipThresholds_.empty()) return -1.0f;
    const float threshold = clipThresholds_.back();
    // At 1 or more there is no alpha test: the stencil's whole drawn area counts.
    return threshold < 1.0f ? threshold : -1.0f;
}

bool GlesRenderer::trimToVisibleTexels(const QuadCommand& quad, bool premultiply, Rect& textureRect,
                                       Rect& rect) const {
    // Texels of alpha 0 leave the framebuffer as it is only when the colour is weighed by source alpha
    // and the destination keeps its own; a stencil without an alpha test marks its whole quad.
    if (clipPhase_ == ClipPhase::Stencil) {
        if (currentThreshold() < 0.0f) return true;
    } else {
        const unsigned src = premultiply ? GL_SRC_ALPHA : quad.blend.src;
        const bool keepsDestination = quad.blend.dst == GL_ONE_MINUS_SRC_ALPHA || quad.blend.dst == GL_ONE;
        if (src != GL_SRC_ALPHA || !keepsDestination) return true;
    }
    const Rect& from = quad.textureRect;
    if (from.size.width <= 0.0f || from.size.height <= 0.0f) return true;
    const TexelBounds& v = quad.texture->visibleTexels();
    if (v.x1 <= v.x0 || v.y1 <= v.y0) return false;
    // One texel of margin: linear filtering reaches that far into the transparent border.
    const float x0 = std::max(from.getMinX(), float(v.x0 - 1)),
                x1 = std::min(from.getMaxX(), float(v.x1 + 1));
    const float y0 = std::max(from.getMinY(), float(v.y0 - 1)),
                y1 = std::min(from.getMaxY(), float(v.y1 + 1));
    if (x1 <= x0 || y1 <= y0) return false;
    if (x0 == from.getMinX() && x1 == from.getMaxX() && y0 == from.getMinY() && y1 == from.getMaxY())
        return true;
    const float sx = quad.rect.size.width / from.size.width, sy = quad.rect.size.height / from.size.height;
    textureRect = Rect(x0, y0, x1 - x0, y1 - y0);
    // Texture rows run top down, the quad's y up.
    const float top = quad.rect.getMaxY();
    rect = Rect(quad.rect.getMinX() + (x0 - from.getMinX()) * sx, top - (y1 - from.getMinY()) * sy,
                (x1 - x0) * sx, (y1 - y0) * sy);
    return true;
}

bool GlesRenderer::outsideWindow(const QuadCommand& quad) const {
    if (windowSize_.width <= 0.0f || windowSize_.height <= 0.0f) return false;
    const Rect& r = quad.rect;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const Vec2& corner : {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()),
                               Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY())}) {
        const Vec2 p = quad.transform.apply(corner);
        x0 = first ? p.x : std::min(x0, p.x), x1 = first ? p.x : std::max(x1, p.x);
        y0 = first ? p.y : std::min(y0, p.y), y1 = first ? p.y : std::max(y1, p.y);
        first = false;
    }
    return x1 <= 0.0f || y1 <= 0.0f || x0 >= windowSize_.width || y0 >= windowSize_.height;
}

void GlesRenderer::drawQuad(const QuadCommand& quad) {
    if (quad.texture == nullptr) return;
    // Nothing of it would show (a button waiting off screen to slide in): its picture need not even
    // reach the GL yet.
    if (outsideWindow(quad)) return;
    const unsigned name = upload(quad.texture);
    const bool premultiply = !quad.texture->hasPremultipliedAlpha() && quad.blend.src == GL_ONE;
    // Fragments that only sample transparent texels change nothing: a software rasteriser pays for
    // each, so the quad shrinks to the picture's visible part.
    Rect textureRect = quad.textureRect, rect = quad.rect;
    if (!trimToVisibleTexels(quad, premultiply, textureRect, rect)) return;
    // An opaque picture at full opacity under an "over" blend covers what is below: blending would
    // only read the framebuffer back for nothing.
    const bool over = quad.blend.dst == GL_ONE_MINUS_SRC_ALPHA &&
                      (quad.blend.src == GL_ONE || quad.blend.src == GL_SRC_ALPHA);
    const bool opaque = over && quad.color.a == 255 && quad.texture->isOpaque();
    // A picture shown pixel for pixel (no turn, no scale, on whole points) samples the same with the
    // nearest texel as with filtering, and a software rasteriser does that several times faster.
    const AffineTransform& t = quad.transform;
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    const bool pixelExact = t.a == 1.0f && t.d == 1.0f && t.b == 0.0f && t.c == 0.0f &&
                            rect.size.width == textureRect.size.width &&
                            rect.size.height == textureRect.size.height && whole(t.tx + rect.origin.x) &&
                            whole(t.ty + rect.origin.y) && viewportMatchesPoints();
    if (!batch_.empty() &&
        (name != batchTexture_ || !(quad.blend == batchBlend_) || premultiply != batchPremultiply_ ||
         opaque != batchOpaque_ || pixelExact != batchNearest_ || batch_.size() + 4 > kMaxBatchVertices))
        flush();
    batchNearest_ = pixelExact;
    batchTexture_ = name;
    batchBlend_ = quad.blend;
    batchPremultiply_ = premultiply;
    batchOpaque_ = opaque;
    const Color4B& c = quad.color;
    const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    batchUntinted_ = (batch_.empty() || batchUntinted_) && white;

    const float texWidth = static_cast<float>(quad.texture->getPixelsWide());
    const float texHeight = static_cast<float>(quad.texture->getPixelsHigh());
    const float u0 = textureRect.origin.x / texWidth;
    const float u1 = (textureRect.origin.x + textureRect.size.width) / texWidth;
    const float vTop = textureRect.origin.y / texHeight;
    const float vBottom = (textureRect.origin.y + textureRect.size.height) / texHeight;
    const float x0 = rect.getMinX(), x1 = rect.getMaxX();
    const float y0 = rect.getMinY(), y1 = rect.getMaxY();
    const auto corner = [&](float x, float y, float u, float v) {
        const Vec2 p = quad.transform.apply(Vec2(x, y));
        batch_.push_back(Vertex{p.x, p.y, u, v, c.r, c.g, c.b, c.a});
    };
    corner(x0, y0, u0, vBottom);
    corner(x1, y0, u1, vBottom);
    corner(x0, y1, u0, vTop);
    corner(x1, y1, u1, vTop);
}

void GlesRenderer::ensureIndices(std::size_t quads) {
    if (indices_.size() >= quads * 6) return;
    const std::size_t from = indices_.size() / 6;
    indices_.resize(quads * 6);
    for (std::size_t q = from; q < quads; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t quad[6] = {base,
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 2),
                                       static_cast<std::uint16_t>(base + 2),
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 3)};
        std::memcpy(&indices_[q * 6], quad, sizeof quad);
    }
}

void GlesRenderer::flush() {
    if (batch_.empty()) return;
    resolveClear(batchCoversWindow());
    const std::size_t quads = batch_.size() / 4;
    ensureIndices(quads);
    const float threshold = currentThreshold();
    const GlesProgram& program = threshold >= 0.0f ? programs_.alphaTest
                                 : batchUntinted_  ? programs_.untinted
                                                   : programs_.textured;
    gl_.glUseProgram(program.id);
    gl_.glUniformMatrix4fv(program.mvp, 1, GL_FALSE, projection_.m);
    if (threshold >= 0.0f) gl_.glUniform1f(program.alphaThreshold, threshold);
    gl_.glActiveTexture(GL_TEXTURE0);
    gl_.glBindTexture(GL_TEXTURE_2D, batchTexture_);
    const bool wasNearest = textures_.isNearest(batchTexture_);
    if (wasNearest != batchNearest_) {
        const GLint filter = batchNearest_ ? GL_NEAREST : GL_LINEAR;
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        textures_.setNearest(batchTexture_, batchNearest_);
    }
    if (batchOpaque_) {
        setBlendEnabled(false);
    } else {
        setBlendEnabled(true);
        // Pictures are kept with straight alpha. Under a blend meant for premultiplied colour, weigh the
        // colour by alpha in the blend itself (the alpha channel keeps the premultiplied rule).
        if (batchPremultiply_)
            setBlend(GL_SRC_ALPHA, batchBlend_.dst, GL_ONE, batchBlend_.dst);
        else
            setBlend(batchBlend_.src, batchBlend_.dst);
    }
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const unsigned char*>(batch_.data());
    gl_.glEnableVertexAttribArray(kGlesAttribPosition);
    gl_.glEnableVertexAttribArray(kGlesAttribTexCoord);
    gl_.glEnableVertexAttribArray(kGlesAttribColor);
    gl_.glVertexAttribPointer(kGlesAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              base + offsetof(Vertex, x));
    gl_.glVertexAttribPointer(kGlesAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              base + offsetof(Vertex, u));
    gl_.glVertexAttribPointer(kGlesAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              base + offsetof(Vertex, r));
    gl_.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, indices_.data());
    gl_.glDisableVertexAttribArray(kGlesAttribTexCoord);
    gl_.glDisableVertexAttribArray(kGlesAttribColor);
    ++drawCalls_;
    // Kept so that endClip() can unmark exactly where the stencil drew.
    if (clipPhase_ == ClipPhase::Stencil &&
        clipThresholds_.size() <= static_cast<std::size_t>(kMaxClipLevels))
        clipStencil_.back().insert(clipStencil_.back().end(), batch_.begin(), batch_.end());
    batch_.clear();
}

void GlesRenderer::applyClipState() {
    const int level = std::min(static_cast<int>(clipThresholds_.size()), kMaxClipLevels);
    if (level == 0) {
        gl_.glDisable(GL_STENCIL_TEST);
        gl_.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_.glStencilMask(0xff);
        clipPhase_ = ClipPhase::None;
        return;
    }
    const unsigned bit = 1u << (level - 1);
    const unsigned levelsMask = (1u << level) - 1u;
    gl_.glEnable(GL_STENCIL_TEST);
    if (clipPhase_ == ClipPhase::Stencil) {
        // Mark this level's bit wherever the stencil's drawing lands; show nothing of it.
        gl_.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl_.glStencilMask(bit);
        gl_.glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
        gl_.glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    } else {
        // Content shows only where every open level marked.
        gl_.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_.glStencilMask(0);
        gl_.glStencilFunc(GL_EQUAL, static_cast<GLint>(levelsMask), levelsMask);
        gl_.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
}

void GlesRenderer::beginClip(float alphaThreshold) {
    flush();
    resolveClear(false);
    if (stencilDirty_ && clipThresholds_.empty()) {
        // Not before a frame clips: until then the buffer is never touched, nor paid for. Depth goes
        // along, for a whole clear of the packed buffer is cheaper than a masked one.
        gl_.glStencilMask(0xff);
        gl_.glClearStencil(0);
        gl_.glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        stencilDirty_ = false;
    }
    clipThresholds_.push_back(alphaThreshold);
    if (clipThresholds_.size() == static_cast<std::size_t>(kMaxClipLevels) + 1)
        log("GL: clipping nested deeper than %d levels; the inner ones do not clip", kMaxClipLevels);
    // The level's bit is clear everywhere here: the frame starts cleared and each region unmarks what
    // it marked when it ends, which costs far less than clearing the whole buffer per region.
    clipPhase_ = ClipPhase::Stencil;
    clipStencil_.emplace_back();
    clipNeedsClear_.push_back(false);
    applyClipState();
}

void GlesRenderer::beginClipContent() {
    flush();
    if (clipThresholds_.empty()) return;
    clipPhase_ = ClipPhase::Content;
    applyClipState();
}

void GlesRenderer::unmarkInnermostClip() {
    const std::size_t level = clipThresholds_.size();
    if (level == 0 || level > static_cast<std::size_t>(kMaxClipLevels)) return;
    const unsigned bit = 1u << (level - 1);
    gl_.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl_.glStencilMask(bit);
    if (clipNeedsClear_.back()) {
        // Shapes other than quads marked it: clear the bit everywhere (the write mask applies).
        gl_.glClear(GL_STENCIL_BUFFER_BIT);
        return;
    }
    const std::vector<Vertex>& marked = clipStencil_.back();
    if (marked.empty()) return;
    gl_.glEnable(GL_STENCIL_TEST);
    gl_.glStencilFunc(GL_ALWAYS, 0, bit);
    gl_.glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    gl_.glUseProgram(programs_.uniformColour.id);
    gl_.glUniformMatrix4fv(programs_.uniformColour.mvp, 1, GL_FALSE, projection_.m);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl_.glEnableVertexAttribArray(kGlesAttribPosition);
    for (std::size_t first = 0; first < marked.size(); first += kMaxBatchVertices) {
        const std::size_t quads = std::min(marked.size() - first, kMaxBatchVertices) / 4;
        ensureIndices(quads);
        gl_.glVertexAttribPointer(kGlesAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  &marked[first].x);
        gl_.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, indices_.data());
        ++drawCalls_;
    }
}

void GlesRenderer::endClip() {
    flush();
    if (clipThresholds_.empty()) return;
    unmarkInnermostClip();
    clipThresholds_.pop_back();
    clipStencil_.pop_back();
    clipNeedsClear_.pop_back();
    // A region opens and closes inside its parent's content.
    clipPhase_ = clipThresholds_.empty() ? ClipPhase::None : ClipPhase::Content;
    applyClipState();
}

void GlesRenderer::drawUniformColour(unsigned mode, const float* xy, int count, const Mat4& modelView,
                                     const Color4F& color) {
    flush();
    resolveClear(false);
    if (clipPhase_ == ClipPhase::Stencil && !clipNeedsClear_.empty()) clipNeedsClear_.back() = true;
    const Mat4 mvp = projection_ * modelView;
    gl_.glUseProgram(programs_.uniformColour.id);
    gl_.glUniformMatrix4fv(programs_.uniformColour.mvp, 1, GL_FALSE, mvp.m);
    gl_.glUniform4f(programs_.uniformColour.color, color.r, color.g, color.b, color.a);
    gl_.glUniform1f(programs_.uniformColour.pointSize, 1.0f);
    setBlendEnabled(true);
    setBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl_.glEnableVertexAttribArray(kGlesAttribPosition);
    gl_.glVertexAttribPointer(kGlesAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, xy);
    gl_.glDrawArrays(mode, 0, count);
    ++drawCalls_;
}

void GlesRenderer::drawSolidRect(const Rect& rect, const Color4B& color) {
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    const float xy[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    drawUniformColour(GL_TRIANGLE_STRIP, xy, 4, Mat4(),
                      Color4F{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f});
}

void GlesRenderer::drawVertices(PrimitiveMode mode, const std::vector<Vec2>& points, const Color4F& color) {
    if (points.empty()) return;
    static_assert(sizeof(Vec2) == 2 * sizeof(float), "points are handed to GL as packed float pairs");
    drawUniformColour(glModeOf(mode), &points.front().x, static_cast<int>(points.size()), currentMatrix(),
                      color);
}

void GlesRenderer::endFrame() {
    flush();
    resolveClear(false);
    if (!clipThresholds_.empty()) {
        log("GL: a frame ended with %zu clipping regions open", clipThresholds_.size());
        stencilDirty_ = true;  // their marks were never taken back
        clipThresholds_.clear();
        clipStencil_.clear();
        clipNeedsClear_.clear();
        applyClipState();
    }
    drawCallsLast_ = drawCalls_;
}

std::vector<unsigned char> GlesRenderer::readPixels(int& width, int& height) {
    flush();
    resolveClear(false);
    GLint viewport[4] = {0, 0, 0, 0};
    gl_.glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
    if (width <= 0 || height <= 0) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> bottomUp(row * static_cast<std::size_t>(height));
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    return topDown;
}

}  // namespace engine

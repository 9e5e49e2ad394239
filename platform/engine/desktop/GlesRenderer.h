#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/desktop/GlesApi.h"
#include "platform/engine/desktop/GlesPrograms.h"
#include "platform/engine/desktop/GlesTextureStore.h"
#include "platform/engine/scene/Renderer.h"

namespace engine {

/// The GL ES 2.0 renderer: batches quads by texture and blend, draws clipped regions through the
/// stencil buffer (one stencil bit per nesting level, up to 8), draws untextured geometry with the
/// position-and-uniform-colour program, warms llvmpipe up and reads the framebuffer back. Its programs
/// (GlesPrograms) and its GL copies of textures (GlesTextureStore) are its own. Needs the GL context
/// current on the calling thread for its whole life. Main thread.
class GlesRenderer : public Renderer {
public:
    /// Compiles the programs with the entry points `api` (already loaded). Check isReady().
    explicit GlesRenderer(const GlesApi& api);
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    /// False when a program failed to build (logged).
    bool isReady() const { return programs_.ready(); }
    /// Lines up the warm-up: one pixel drawn with each program and set of states the game draws with,
    /// so that llvmpipe, which builds machine code for each the first time it meets it, has built
    /// them all before a frame of play needs them. The pieces a menu of untinted pictures needs are
    /// drawn at once, and the window's colour buffer is cleared (the driver's threads touch its memory
    /// while the caller goes on).
    void startWarmUp();
    /// Runs the next piece of the warm-up, which changes no pixel: between frames or inside one, after
    /// its drawing (which it hands to the GL first); false when nothing is left.
    bool warmUpStep();
    /// What runs between two frames (the view calls it after a frame's drawing, before its swap): the
    /// upload of about a megabyte of the pictures that no frame has drawn yet, while llvmpipe's threads
    /// rasterise what is drawn, or when none is left, the next piece of the warm-up. Attached to the
    /// texture cache, it also runs while the cache waits for pictures being decoded. False when
    /// neither had anything to do.
    bool stepBetweenFrames();
    /// Size of the drawable in pixels; the window points of beginFrame() are stretched over it.
    /// Until set, one pixel a point.
    void setViewportPixels(int width, int height);

    /// Uploads the first pictures the texture cache has decoded ahead (about 4 MB), lines up for upload
    /// every texture it holds and, from now on, each one as it takes it: a texture is uploaded when it
    /// is first drawn or by stepBetweenFrames(), whichever comes first, and its CPU pixels are freed
    /// then; frees GL copies of destroyed textures.
    /// detachFromTextureCache() (or the destructor) undoes it, giving each texture its pixels back.
    void attachToTextureCache() { textures_.attach(); }
    void detachFromTextureCache() { textures_.detach(); }
    /// GL texture name of a texture, uploading it first when it has none. 0 for null.
    unsigned upload(const Texture2D* texture) { return textures_.upload(texture); }
    /// A texture's pixels as the GL holds them (RGBA8, rows top to bottom, as it was given); its own
    /// pixels when it is not uploaded. The uploaded texture's CPU pixels are freed, so tests read here.
    std::vector<unsigned char> readTexture(const Texture2D* texture) {
        return textures_.readTexture(texture);
    }
    /// Textures uploaded so far (each upload once).
    int uploadCount() const { return textures_.uploadCount(); }
    /// Textures the cache holds that are still waiting for their upload.
    std::size_t pendingUploadCount() const { return textures_.pendingCount(); }

    void beginFrame(const Size& windowSize) override;
    void drawQuad(const QuadCommand& quad) override;
    void beginClip(float alphaThreshold) override;
    void beginClipContent() override;
    void endClip() override;
    void drawSolidRect(const Rect& rect, const Color4B& color) override;
    void drawVertices(PrimitiveMode mode, const std::vector<Vec2>& points, const Color4F& color) override;
    void endFrame() override;

    /// Draws whatever is batched; later calls read what is in the framebuffer.
    void flush();
    /// The framebuffer's pixels, RGBA8, rows top to bottom (as a PNG wants them).
    std::vector<unsigned char> readPixels(int& width, int& height);
    /// Draw calls issued in the last frame (batches, rectangles, vertex lists).
    int drawCallsLastFrame() const { return drawCallsLast_; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    enum class ClipPhase { None, Stencil, Content };

    /// Shrinks a quad to its picture's visible texels where the rest would draw nothing; false when
    /// nothing of it would show.
    bool trimToVisibleTexels(const QuadCommand& quad, bool premultiply, Rect& textureRect, Rect& rect) const;
    /// True when the quad, as its transform puts it, lies wholly outside the window.
    bool outsideWindow(const QuadCommand& quad) const;
    /// True when the batch holds an opaque, unclipped, upright quad over the whole window.
    bool batchCoversWindow() const;
    /// Clears the colour the frame still owes, unless the drawing about to happen covers it all.
    void resolveClear(bool coveredByBatch);
    void applyClipState();
    void unmarkInnermostClip();
    void ensureIndices(std::size_t quads);
    void setBlend(unsigned src, unsigned dst);
    void setBlend(unsigned src, unsigned dst, unsigned srcAlpha, unsigned dstAlpha);
    void setBlendEnabled(bool on);
    void drawUniformColour(unsigned mode, const float* xy, int count, const Mat4& modelView,
                           const Color4F& color);
    float currentThreshold() const;
    bool viewportMatchesPoints() const;

    GlesApi gl_;
    GlesPrograms programs_;
    GlesTextureStore textures_;
    Mat4 projection_;
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
    bool viewportSet_ = false;
    Size windowSize_;

    std::vector<Vertex> batch_;
    std::vector<std::uint16_t> indices_;
    unsigned batchTexture_ = 0;
    BlendFunc batchBlend_;
    bool batchPremultiply_ = false;
    bool batchOpaque_ = false;
    bool batchNearest_ = false;
    bool batchUntinted_ = false;  // every quad of the batch is tinted white at full opacity
    bool blendEnabled_ = true;
    unsigned boundBlend_[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};

    // Clip regions: thresholds of the open levels; the innermost is drawing its stencil or its content.
    std::vector<float> clipThresholds_;
    std::vector<std::vector<Vertex>> clipStencil_;  // what each open level's stencil drew
    std::vector<bool> clipNeedsClear_;              // a level marked by other shapes than quads
    ClipPhase clipPhase_ = ClipPhase::None;

    std::vector<std::function<void()>> warmUpSteps_;  // the next one at the back
    std::vector<Texture2D*> warmUpTextures_;
    bool clearPending_ = false;  // the frame's colour clear is still owed
    bool stencilDirty_ = true;   // the stencil may hold marks: cleared when a region next clips
    int drawCalls_ = 0;
    int drawCallsLast_ = 0;
};

}  // namespace engine

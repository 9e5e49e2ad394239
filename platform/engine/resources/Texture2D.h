#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"

namespace engine {

/// Texels [x0, x1) x [y0, y1) (rows top down) hold every pixel of a picture whose alpha is not 0;
/// empty (x0 >= x1) for a picture with none.
struct TexelBounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TexelBounds&) const = default;
};

/// A decoded picture: RGBA8 pixels, 4 bytes a pixel, rows top to bottom with no padding, straight (not
/// premultiplied) alpha, so a renderer blends it with SRC_ALPHA / ONE_MINUS_SRC_ALPHA. Whether it is
/// opaque and where its visible texels lie are found once, when it is made. A GL renderer frees the
/// pixels once it has uploaded them (the GL copy is the one that counts; it reads them back when it
/// lets the texture go); headless, they stay. Made on any thread, used on the main thread.
class Texture2D : public Ref {
public:
    /// New texture (one reference, the caller's) over `rgba`, which must hold width * height * 4 bytes;
    /// null when it does not or a side is not positive.
    static Texture2D* createWithPixels(const std::string& path, int width, int height,
                                       std::vector<unsigned char> rgba);
    ~Texture2D() override;

    /// The path the texture cache keeps it under.
    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// Size in pixels.
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    bool hasPremultipliedAlpha() const { return false; }
    /// The pixels; empty once a renderer has uploaded them (see hasPixels()).
    const std::vector<unsigned char>& getPixels() const { return pixels_; }
    bool hasPixels() const { return !pixels_.empty(); }
    /// Alpha (0-255) of pixel (x, y), y counted from the top row; 0 outside the picture or once the
    /// pixels are freed.
    unsigned char alphaAt(int x, int y) const;
    /// True when every pixel has alpha 255.
    bool isOpaque() const { return opaque_; }
    /// Where the pixels whose alpha is not 0 lie.
    const TexelBounds& visibleTexels() const { return visible_; }

    /// Frees the pixels (a renderer holds its own copy now).
    void releasePixels();
    /// Puts pixels back (a renderer's copy read back); ignored unless they are width * height * 4 bytes.
    void restorePixels(std::vector<unsigned char> rgba);

    /// Slot for the renderer's own name of the uploaded texture (a GL texture name); 0 until it sets one.
    unsigned getRendererHandle() const { return rendererHandle_; }
    void setRendererHandle(unsigned handle) { rendererHandle_ = handle; }

    /// Called with the renderer handle when a texture that has a non-zero one is destroyed, so the
    /// renderer can free its copy (glDeleteTextures). Process-wide; empty to turn off.
    static void setHandleReleaser(std::function<void(unsigned)> releaser);

private:
    Texture2D() = default;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> pixels_;
    bool opaque_ = false;
    TexelBounds visible_;
    unsigned rendererHandle_ = 0;
};

}  // namespace engine

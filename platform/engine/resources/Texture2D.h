#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

/// A decoded picture held in memory: RGBA8 pixels, 4 bytes a pixel, rows top to bottom with no padding,
/// straight (not premultiplied) alpha, so a renderer blends it with SRC_ALPHA / ONE_MINUS_SRC_ALPHA.
/// The pixels stay in memory after upload (alpha-threshold clipping reads them). Main thread.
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
    const std::vector<unsigned char>& getPixels() const { return pixels_; }
    /// Alpha (0-255) of pixel (x, y), y counted from the top row; 0 outside the picture.
    unsigned char alphaAt(int x, int y) const;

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
    unsigned rendererHandle_ = 0;
};

}  // namespace engine

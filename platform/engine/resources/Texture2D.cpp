/*
 * Checks and stores a decoded picture, scanning it once for opacity and visible bounds. Both
 * results outlive the pixels, which can be freed and later restored. Destruction passes a non-zero
 * renderer handle to one process-wide callback.
 */
#include "platform/engine/resources/Texture2D.h"

#include <new>

namespace engine {

namespace {

std::function<void(unsigned)>& handleReleaser() {
    static std::function<void(unsigned)> releaser;
    return releaser;
}

}  // namespace

Texture2D* Texture2D::createWithPixels(const std::string& path, int width, int height,
                                       std::vector<unsigned char> rgba) {
    // Widened before multiplying, so large sides cannot overflow int.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (texture == nullptr) return nullptr;
    texture->path_ = path;
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    // Found here, once, so that no renderer scans a picture again.
    bool opaque = true;
    // Starts inverted, so the first visible pixel sets all four edges: a lone one at (2, 1) gives
    // x 2..3, y 1..2.
    TexelBounds visible{width, height, 0, 0};
    const unsigned char* pixel = texture->pixels_.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += 4) {
            const unsigned char alpha = pixel[3];
            if (alpha != 255) opaque = false;
            if (alpha == 0) continue;
            if (x < visible.x0) visible.x0 = x;
            if (x >= visible.x1) visible.x1 = x + 1;
            if (y < visible.y0) visible.y0 = y;
            visible.y1 = y + 1;
        }
    // With no visible pixel the inverted start values remain; reset them to the all-zero empty
    // box.
    if (visible.x1 <= visible.x0) visible = TexelBounds{};
    texture->opaque_ = opaque;
    texture->visible_ = visible;
    return texture;
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity.
void Texture2D::releasePixels() { std::vector<unsigned char>().swap(pixels_); }

void Texture2D::restorePixels(std::vector<unsigned char> rgba) {
    // The exact size keeps alphaAt's index in range; opaque_ and visible_ are not recomputed.
    if (rgba.size() == std::size_t(width_) * std::size_t(height_) * 4) pixels_ = std::move(rgba);
}

Texture2D::~Texture2D() {
    if (rendererHandle_ != 0 && handleReleaser()) handleReleaser()(rendererHandle_);
}

unsigned char Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return 0;
    return pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4 + 3];
}

void Texture2D::setHandleReleaser(std::function<void(unsigned)> releaser) {
    handleReleaser() = std::move(releaser);
}

}  // namespace engine

#include "engine/resources/Texture2D.h"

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
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (texture == nullptr) return nullptr;
    texture->path_ = path;
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    return texture;
}

Texture2D::~Texture2D() {
    if (rendererHandle_ != 0 && handleReleaser()) handleReleaser()(rendererHandle_);
}

unsigned char Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4 + 3];
}

void Texture2D::setHandleReleaser(std::function<void(unsigned)> releaser) {
    handleReleaser() = std::move(releaser);
}

}  // namespace engine

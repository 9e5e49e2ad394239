#include "engine/resources/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/PngDecoder.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache instance;
    return instance;
}

TextureCache::~TextureCache() {
    // The process is ending: the renderer's context (and its releaser) may already be gone.
    for (auto& [key, texture] : textures_) {
        texture->setRendererHandle(0);
        texture->release();
    }
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* held = getTextureForKey(path)) return held;
    if (path.empty()) {
        if (failed_.firstFailure(path)) log("TextureCache: no picture path given");
        return nullptr;
    }
    const FileUtils& files = FileUtils::shared();
    const std::string fullPath = files.fullPathForFilename(path);
    std::vector<unsigned char> bytes;
    if (!files.getDataFromFullPath(fullPath, bytes)) {
        if (failed_.firstFailure(fullPath))
            log("TextureCache: cannot read picture %s (%s)", path.c_str(), fullPath.c_str());
        return nullptr;
    }
    DecodedImage image;
    std::string error;
    if (!decodePng(bytes.data(), bytes.size(), image, &error)) {
        if (failed_.firstFailure(fullPath))
            log("TextureCache: cannot decode picture %s: %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithPixels(path, image.width, image.height, std::move(image.rgba));
    if (texture == nullptr) {
        if (failed_.firstFailure(fullPath))
            log("TextureCache: out of memory for picture %s", fullPath.c_str());
        return nullptr;
    }
    failed_.loaded(fullPath);
    textures_.emplace(path, texture);
    if (onAdded_) onAdded_(texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    auto held = std::move(textures_);
    textures_.clear();
    failed_.clear();
    for (auto& [key, texture] : held) texture->release();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    const auto it = textures_.find(key);
    if (it == textures_.end()) return;
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::setTextureAddedCallback(TextureAddedCallback callback) {
    onAdded_ = std::move(callback);
    if (!onAdded_) return;
    for (auto& [key, texture] : textures_) onAdded_(texture);
}

}  // namespace engine

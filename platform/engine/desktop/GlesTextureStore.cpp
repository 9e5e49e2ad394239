#include "platform/engine/desktop/GlesTextureStore.h"

#include <utility>

#include "platform/engine/base/Log.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace engine {

GlesTextureStore* GlesTextureStore::attached_ = nullptr;

namespace {

// About a window-sized picture on a phone-sized window.
constexpr std::size_t kUploadAtAttachBytes = 4u << 20;

std::size_t bytesOf(const Texture2D* texture) {
    return std::size_t(texture->getPixelsWide()) * std::size_t(texture->getPixelsHigh()) * 4;
}

}  // namespace

GlesTextureStore::GlesTextureStore(const GlesApi& gl, Hooks hooks) : gl_(gl), hooks_(std::move(hooks)) {}

GlesTextureStore::~GlesTextureStore() { detach(); }

void GlesTextureStore::attach() {
    if (attached_ == this) return;
    if (attached_ != nullptr) attached_->detach();
    attached_ = this;
    Texture2D::setHandleReleaser([this](unsigned handle) { release(handle); });
    // Uploading is a copy into fresh memory that the driver zeroes first: a picture waits until a frame
    // draws it or a gap between frames has room for it, so the first frame pays only for its own.
    TextureCache::shared().setTextureAddedCallback([this](Texture2D* texture) { linePending(texture); });
    TextureCache::shared().setIdleCallback(hooks_.idle);
    // The first pictures decoded ahead (a game lists its first scene's first) go up now, while the
    // process is still small: a picture's second copy during its upload then tops no peak, as it
    // would in a first frame that holds nearly everything else already.
    std::size_t sent = 0;
    for (Texture2D* texture : TextureCache::shared().decodedAhead()) {
        if (sent >= kUploadAtAttachBytes) break;
        upload(texture);
        sent += bytesOf(texture);
    }
}

void GlesTextureStore::detach() {
    if (attached_ != this) return;
    TextureCache::shared().setTextureAddedCallback({});
    TextureCache::shared().setIdleCallback({});
    // What only the line still holds goes first, while its releaser still leads here.
    dropPending();
    Texture2D::setHandleReleaser({});
    // Names of this context mean nothing to a later one: forget them so a new renderer uploads again,
    // from the pixels read back here.
    for (auto& [handle, texture] : owned_) {
        if (!texture->hasPixels()) texture->restorePixels(readTexture(texture));
        texture->setRendererHandle(0);
        gl_.glDeleteTextures(1, &handle);
    }
    owned_.clear();
    nearest_.clear();
    attached_ = nullptr;
}

void GlesTextureStore::linePending(Texture2D* texture) {
    if (texture == nullptr || owned_.count(texture->getRendererHandle()) != 0) return;
    texture->retain();
    pending_.push_back(texture);
}

void GlesTextureStore::dropPending() {
    for (Texture2D* texture : std::exchange(pending_, {})) texture->release();
}

bool GlesTextureStore::uploadPending(std::size_t bytes) {
    std::size_t sent = 0;
    bool uploaded = false;
    while (!pending_.empty() && (!uploaded || sent < bytes)) {
        Texture2D* texture = pending_.front();
        pending_.pop_front();
        // Drawn meanwhile, or held by nothing but this line: nothing to send.
        if (texture->getReferenceCount() > 1 && owned_.count(texture->getRendererHandle()) == 0) {
            upload(texture);
            sent += bytesOf(texture);
            uploaded = true;
        }
        texture->release();
    }
    return uploaded;
}

void GlesTextureStore::release(unsigned handle) {
    if (owned_.erase(handle) == 0) return;
    if (hooks_.flush) hooks_.flush();
    nearest_.erase(handle);
    gl_.glDeleteTextures(1, &handle);
}

void GlesTextureStore::setNearest(unsigned name, bool nearest) {
    if (nearest)
        nearest_.insert(name);
    else
        nearest_.erase(name);
}

unsigned GlesTextureStore::upload(const Texture2D* constTexture) {
    if (constTexture == nullptr) return 0;
    auto* texture = const_cast<Texture2D*>(constTexture);  // the handle slot is the renderer's
    const unsigned existing = texture->getRendererHandle();
    if (existing != 0 && owned_.count(existing) != 0) return existing;
    if (attached_ != this) attach();

    GLuint name = 0;
    gl_.glGenTextures(1, &name);
    gl_.glActiveTexture(GL_TEXTURE0);
    gl_.glBindTexture(GL_TEXTURE_2D, name);
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Any size of picture: no mipmaps and clamped edges are what GL ES 2.0 allows for those.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, texture->getPixels().data());
    texture->setRendererHandle(name);
    owned_[name] = texture;
    // The GL copy is the one drawn from now on.
    texture->releasePixels();
    nearest_.erase(name);
    ++uploads_;
    return name;
}

std::vector<unsigned char> GlesTextureStore::readTexture(const Texture2D* texture) {
    if (texture == nullptr) return {};
    const unsigned name = texture->getRendererHandle();
    if (name == 0 || owned_.count(name) == 0) return texture->getPixels();
    if (hooks_.flush) hooks_.flush();
    GLint previous = 0;
    gl_.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    gl_.glGenFramebuffers(1, &framebuffer);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    std::vector<unsigned char> rgba;
    if (gl_.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // Row 0 of a texture is the first row uploaded, the picture's top.
        rgba.resize(static_cast<std::size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4);
        gl_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl_.glReadPixels(0, 0, texture->getPixelsWide(), texture->getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
    } else {
        log("GL: cannot read back the texture of %s", texture->getPath().c_str());
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl_.glDeleteFramebuffers(1, &framebuffer);
    return rgba;
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/engine/desktop/GlesApi.h"

namespace engine {

class Texture2D;

/// One renderer's GL copies of the texture cache's pictures: uploads each when it is first drawn, or
/// between frames a few at a time (freeing its CPU pixels), reads a copy back, knows which copies are
/// now sampled with the nearest texel, and frees a copy when its texture goes. The texture cache is one per
/// process, so one store mirrors it at a time: attaching a store detaches the one attached before. GL context
/// current; main thread.
class GlesTextureStore {
public:
    /// What the store asks of its renderer.
    struct Hooks {
        /// Draws what is batched: runs before a copy is read back or freed.
        std::function<void()> flush;
        /// Runs while the texture cache waits for pictures being decoded; false when it has nothing to do.
        std::function<bool()> idle;
    };

    GlesTextureStore(const GlesApi& gl, Hooks hooks);
    /// Detaches.
    ~GlesTextureStore();
    GlesTextureStore(const GlesTextureStore&) = delete;
    GlesTextureStore& operator=(const GlesTextureStore&) = delete;

    /// Uploads the first pictures the texture cache has decoded ahead (about 4 MB), lines up for upload
    /// every texture it holds and, from now on, each one as it takes it (uploadPending() or the first
    /// draw uploads it, freeing its CPU pixels); frees the copy of a destroyed texture. detach() undoes
    /// it, giving each uploaded texture its pixels back.
    void attach();
    void detach();
    /// GL texture name of a texture, uploading it first (and attaching) when it has none. 0 for null.
    unsigned upload(const Texture2D* texture);
    /// Uploads lined-up textures, in the order the cache took them, until about `bytes` of pixels went
    /// (always at least one); one that nothing but the line holds any more is dropped instead. False
    /// when it uploaded nothing.
    bool uploadPending(std::size_t bytes);
    /// Textures lined up and not uploaded yet.
    std::size_t pendingCount() const { return pending_.size(); }
    /// Textures uploaded so far (each upload once).
    int uploadCount() const { return uploads_; }
    /// A texture's pixels as the GL holds them (RGBA8, rows top to bottom, as it was given); its own
    /// pixels when this store has no copy of it.
    std::vector<unsigned char> readTexture(const Texture2D* texture);

    /// Whether the texture `name` is now filtered with GL_NEAREST (the renderer switches per batch).
    bool isNearest(unsigned name) const { return nearest_.count(name) != 0; }
    void setNearest(unsigned name, bool nearest);

private:
    void release(unsigned name);
    void linePending(Texture2D* texture);
    void dropPending();

    // The store the texture cache's hooks lead to.
    static GlesTextureStore* attached_;

    const GlesApi& gl_;
    Hooks hooks_;
    std::map<unsigned, Texture2D*> owned_;
    std::deque<Texture2D*> pending_;  // one reference each
    std::set<unsigned> nearest_;
    int uploads_ = 0;
};

}  // namespace engine

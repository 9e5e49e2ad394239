#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/FailedFiles.h"
#include "platform/engine/resources/Texture2D.h"

namespace engine {

/// Decoded pictures by path. A texture is decoded once, when first asked for, and kept until
/// removeAllTextures(). Main thread (addImages decodes on threads of its own).
class TextureCache {
public:
    using TextureAddedCallback = std::function<void(Texture2D*)>;

    static TextureCache& shared();

    /// The texture of a PNG file: `path` is resolved through FileUtils::fullPathForFilename and the
    /// texture is kept under `path` as given, so the same path yields the same texture. A file that is
    /// missing or cannot be decoded yields null; it is tried again on every call (it may appear) but
    /// logged only the first time, until it loads or the cache is emptied.
    Texture2D* addImage(const std::string& path);
    /// addImage() for every path, the files read and decoded side by side on worker threads; each
    /// texture enters the cache (and the added callback runs) on the calling thread, in the order
    /// given, as soon as it is decoded. Returns the textures (null where addImage would), in order.
    std::vector<Texture2D*> addImages(const std::vector<std::string>& paths);
    /// Starts reading and decoding these files on the worker threads and returns at once, so that
    /// a later addImage() or addImages() of the same path (resolved to the same file) only has to take
    /// the result (waiting for it if need be) and hand it over. Failures are logged when asked for, as
    /// addImage() would. What the next addImages() is not asked for is freed when it returns, as is
    /// everything still waiting at removeAllTextures(). A path already held or already ahead is skipped.
    /// `folder`, when given, is looked in as a search path would be before the search paths are set,
    /// so a later look-up through that search path finds the same file (a full path is taken as it is).
    void decodeAhead(const std::vector<std::string>& paths, const std::string& folder = "");
    /// How many pictures decoded ahead have not been asked for yet.
    std::size_t decodedAheadCount() const;
    /// The pictures decoded ahead, done and not asked for yet, in the order given (the cache keeps its
    /// reference; a later addImage() hands over the same texture).
    std::vector<Texture2D*> decodedAhead() const;
    /// The texture kept under `key`; null when none.
    Texture2D* getTextureForKey(const std::string& key) const;
    /// Drops the cache's reference to every texture (textures still used by sprites live on) and forgets
    /// which files failed.
    void removeAllTextures();
    void removeTextureForKey(const std::string& key);
    std::size_t count() const { return textures_.size(); }

    /// Called once for each texture when the cache first holds it (the GL renderer lines it up for upload);
    /// setting it also calls it at once for every texture already held. Empty to turn off.
    void setTextureAddedCallback(TextureAddedCallback callback);
    /// Called on the calling thread of addImages() while it would otherwise wait for a picture to be
    /// decoded, again as long as it returns true (the GL renderer does a piece of its warm-up there).
    /// Empty to turn off.
    void setIdleCallback(std::function<bool()> callback) { onIdle_ = std::move(callback); }

private:
    struct Decoded;
    struct Batch;
    TextureCache() = default;
    /// The job decoding `path` ahead (into `fullPath`), removed from the ahead batch; -1 when none.
    long takeAhead(const std::string& path, const std::string& fullPath);
    /// Waits for the ahead batch's last job and frees what nobody asked for.
    void dropAhead();
    bool checkPath(const std::string& path);
    /// Reads and decodes one file; any thread.
    static Decoded decodeFile(const std::string& path, const std::string& fullPath);
    Texture2D* keep(const std::string& path, const std::string& fullPath, Decoded&& decoded);
    ~TextureCache();
    std::map<std::string, Texture2D*> textures_;  // one reference each
    FailedFiles failed_;                          // by full path
    TextureAddedCallback onAdded_;
    std::function<bool()> onIdle_;
    std::unique_ptr<Batch> ahead_;  // pictures decoding ahead; null when none
};

}  // namespace engine

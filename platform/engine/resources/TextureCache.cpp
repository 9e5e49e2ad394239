#include "platform/engine/resources/TextureCache.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/PngDecoder.h"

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

// What one file became: a texture, or why not (logged on the main thread, in the callers' order).
struct TextureCache::Decoded {
    Texture2D* texture = nullptr;
    enum class Failure { None, Unreadable, Undecodable, OutOfMemory } failure = Failure::None;
    std::string error;
};

TextureCache::Decoded TextureCache::decodeFile(const std::string& path, const std::string& fullPath) {
    Decoded result;
    std::vector<unsigned char> bytes;
    if (!FileUtils::shared().getDataFromFullPath(fullPath, bytes)) {
        result.failure = Decoded::Failure::Unreadable;
        return result;
    }
    DecodedImage image;
    if (!decodePng(bytes.data(), bytes.size(), image, &result.error)) {
        result.failure = Decoded::Failure::Undecodable;
        return result;
    }
    std::vector<unsigned char>().swap(bytes);
    result.texture = Texture2D::createWithPixels(path, image.width, image.height, std::move(image.rgba));
    if (result.texture == nullptr) result.failure = Decoded::Failure::OutOfMemory;
    return result;
}

namespace {

// Threads that decode a batch's pictures. Made once and kept for the process's life, and each takes
// the same share of a batch every time (every n-th job): each thread allocates in an arena of its own,
// and so each arena sees the same pictures again rather than growing to fit whichever came its way.
class DecodeThreads {
public:
    static DecodeThreads& shared() {
        static DecodeThreads* threads = new DecodeThreads();  // never joined: they wait until exit
        return *threads;
    }
    /// Runs work(0) ... work(count - 1) on the threads; returns at once. One batch at a time.
    void start(std::size_t count, std::function<void(std::size_t)> work) {
        std::lock_guard lock(mutex_);
        work_ = std::move(work);
        count_ = count;
        running_ = threads_;
        ++batch_;
        wake_.notify_all();
    }
    /// Waits until the batch's last job has returned.
    void wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return running_ == 0; });
        work_ = nullptr;
    }

private:
    DecodeThreads() {
        cpu_set_t cpus;
        const unsigned count = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                                   ? unsigned(CPU_COUNT(&cpus))
                                   : std::thread::hardware_concurrency();
        threads_ = std::clamp(count, 1u, 6u);
        for (unsigned i = 0; i < threads_; ++i) std::thread([this, i] { serve(i); }).detach();
    }
    void serve(unsigned index) {
        std::unique_lock lock(mutex_);
        for (unsigned long seen = 0;;) {
            wake_.wait(lock, [&] { return batch_ != seen; });
            seen = batch_;
            const auto work = work_;
            const std::size_t count = count_;
            lock.unlock();
            for (std::size_t job = index; job < count; job += threads_) work(job);
            lock.lock();
            if (--running_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::function<void(std::size_t)> work_;
    std::size_t count_ = 0;
    unsigned threads_ = 1;
    unsigned running_ = 0;
    unsigned long batch_ = 0;
};

}  // namespace

Texture2D* TextureCache::keep(const std::string& path, const std::string& fullPath, Decoded&& decoded) {
    switch (decoded.failure) {
        case Decoded::Failure::None:
            break;
        case Decoded::Failure::Unreadable:
            if (failed_.firstFailure(fullPath))
                log("TextureCache: cannot read picture %s (%s)", path.c_str(), fullPath.c_str());
            return nullptr;
        case Decoded::Failure::Undecodable:
            if (failed_.firstFailure(fullPath))
                log("TextureCache: cannot decode picture %s: %s", fullPath.c_str(), decoded.error.c_str());
            return nullptr;
        case Decoded::Failure::OutOfMemory:
            if (failed_.firstFailure(fullPath))
                log("TextureCache: out of memory for picture %s", fullPath.c_str());
            return nullptr;
    }
    failed_.loaded(fullPath);
    textures_.emplace(path, decoded.texture);
    if (onAdded_) onAdded_(decoded.texture);
    return decoded.texture;
}

bool TextureCache::checkPath(const std::string& path) {
    if (!path.empty()) return true;
    if (failed_.firstFailure(path)) log("TextureCache: no picture path given");
    return false;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* held = getTextureForKey(path)) return held;
    if (!checkPath(path)) return nullptr;
    const std::string fullPath = FileUtils::shared().fullPathForFilename(path);
    return keep(path, fullPath, decodeFile(path, fullPath));
}

std::vector<Texture2D*> TextureCache::addImages(const std::vector<std::string>& paths) {
    std::vector<Texture2D*> result(paths.size(), nullptr);
    struct Job {
        std::size_t index;
        std::string fullPath;
        Decoded decoded;
        bool done = false;
    };
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if ((result[i] = getTextureForKey(paths[i])) != nullptr) continue;
        // The same path twice: the first one decodes it.
        bool first = true;
        for (const Job& job : jobs) first = first && paths[job.index] != paths[i];
        if (first && checkPath(paths[i]))
            jobs.push_back(Job{i, FileUtils::shared().fullPathForFilename(paths[i]), {}});
    }
    std::mutex mutex;
    std::condition_variable finished;
    DecodeThreads& threads = DecodeThreads::shared();
    threads.start(jobs.size(), [&](std::size_t j) {
        Decoded decoded = decodeFile(paths[jobs[j].index], jobs[j].fullPath);
        std::lock_guard lock(mutex);
        jobs[j].decoded = std::move(decoded);
        jobs[j].done = true;
        finished.notify_all();
    });
    // Each picture enters the cache (and the GL) here, on the calling thread, in the order given, as soon
    // as it is decoded, while the workers go on with the next ones.
    bool idleWork = static_cast<bool>(onIdle_);
    for (Job& job : jobs) {
        std::unique_lock lock(mutex);
        while (!job.done && idleWork) {
            lock.unlock();
            idleWork = onIdle_();
            lock.lock();
        }
        finished.wait(lock, [&] { return job.done; });
        Decoded decoded = std::move(job.decoded);
        lock.unlock();
        result[job.index] = keep(paths[job.index], job.fullPath, std::move(decoded));
    }
    threads.wait();
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (result[i] == nullptr) result[i] = getTextureForKey(paths[i]);
    return result;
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

#include "platform/engine/resources/TextureCache.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/PngDecoder.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache instance;
    return instance;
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

// Files decoded side by side on the worker threads, each taken on the calling thread once done.
struct TextureCache::Batch {
    struct Job {
        std::string path, fullPath;
        Decoded decoded;
        bool done = false;
        bool taken = false;  // asked for (main thread only)
    };
    std::vector<Job> jobs;  // not resized while its jobs run
    std::mutex mutex;
    std::condition_variable finished;

    void run(std::size_t j) {
        Decoded decoded = decodeFile(jobs[j].path, jobs[j].fullPath);
        std::lock_guard lock(mutex);
        jobs[j].decoded = std::move(decoded);
        jobs[j].done = true;
        finished.notify_all();
    }
    /// Runs jobs[first] ... jobs.back() on the threads; returns at once.
    void start(std::size_t first) {
        if (first < jobs.size())
            DecodeThreads::shared().start(jobs.size() - first,
                                          [this, first](std::size_t j) { run(first + j); });
    }
    /// Job j's result once it is done; `idle` runs while waiting as long as `idleWork`, which its
    /// answer updates.
    Decoded take(std::size_t j, const std::function<bool()>& idle, bool& idleWork) {
        std::unique_lock lock(mutex);
        idleWork = idleWork && static_cast<bool>(idle);
        while (!jobs[j].done && idleWork) {
            lock.unlock();
            idleWork = idle();
            lock.lock();
        }
        finished.wait(lock, [&] { return jobs[j].done; });
        return std::exchange(jobs[j].decoded, Decoded{});
    }
};

TextureCache::~TextureCache() {
    dropAhead();
    // The process is ending: the renderer's context (and its releaser) may already be gone.
    for (auto& [key, texture] : textures_) {
        texture->setRendererHandle(0);
        texture->release();
    }
}

long TextureCache::takeAhead(const std::string& path, const std::string& fullPath) {
    if (!ahead_) return -1;
    for (std::size_t j = 0; j < ahead_->jobs.size(); ++j) {
        auto& job = ahead_->jobs[j];
        if (job.taken || job.path != path) continue;
        job.taken = true;
        // Resolved elsewhere since (the search paths changed): not the file asked for.
        return job.fullPath == fullPath ? long(j) : -1;
    }
    return -1;
}

void TextureCache::dropAhead() {
    if (!ahead_) return;
    DecodeThreads::shared().wait();
    for (auto& job : ahead_->jobs)
        if (job.decoded.texture != nullptr) job.decoded.texture->release();
    ahead_.reset();
}

std::size_t TextureCache::decodedAheadCount() const {
    if (!ahead_) return 0;
    return std::size_t(
        std::count_if(ahead_->jobs.begin(), ahead_->jobs.end(), [](const auto& job) { return !job.taken; }));
}

std::vector<Texture2D*> TextureCache::decodedAhead() const {
    std::vector<Texture2D*> done;
    if (!ahead_) return done;
    std::lock_guard lock(ahead_->mutex);
    for (const auto& job : ahead_->jobs)
        if (!job.taken && job.done && job.decoded.texture != nullptr) done.push_back(job.decoded.texture);
    return done;
}

void TextureCache::decodeAhead(const std::vector<std::string>& paths, const std::string& folder) {
    // One batch at a time on the threads: one still running finishes first, and the new files join it.
    if (ahead_)
        DecodeThreads::shared().wait();
    else
        ahead_ = std::make_unique<Batch>();
    const std::size_t first = ahead_->jobs.size();
    for (const std::string& path : paths) {
        if (path.empty() || getTextureForKey(path) != nullptr) continue;
        const auto& jobs = ahead_->jobs;
        if (std::any_of(jobs.begin(), jobs.end(),
                        [&](const auto& job) { return !job.taken && job.path == path; }))
            continue;
        // As with a search path, a full path is taken as it is.
        const std::string name = folder.empty() || path.front() == '/' ? path : folder + "/" + path;
        ahead_->jobs.push_back({path, FileUtils::shared().fullPathForFilename(name), {}});
    }
    ahead_->start(first);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* held = getTextureForKey(path)) return held;
    if (!checkPath(path)) return nullptr;
    const std::string fullPath = FileUtils::shared().fullPathForFilename(path);
    const long ahead = takeAhead(path, fullPath);
    bool idleWork = true;
    return keep(
        path, fullPath,
        ahead >= 0 ? ahead_->take(std::size_t(ahead), onIdle_, idleWork) : decodeFile(path, fullPath));
}

std::vector<Texture2D*> TextureCache::addImages(const std::vector<std::string>& paths) {
    std::vector<Texture2D*> result(paths.size(), nullptr);
    struct Item {
        std::size_t index;
        Batch* batch;
        std::size_t job;
    };
    std::vector<Item> items;
    Batch own;  // the files not decoded ahead
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if ((result[i] = getTextureForKey(paths[i])) != nullptr) continue;
        // The same path twice: the first one decodes it.
        bool first = true;
        for (const Item& item : items) first = first && paths[item.index] != paths[i];
        if (!first || !checkPath(paths[i])) continue;
        std::string fullPath = FileUtils::shared().fullPathForFilename(paths[i]);
        if (const long ahead = takeAhead(paths[i], fullPath); ahead >= 0) {
            items.push_back({i, ahead_.get(), std::size_t(ahead)});
            continue;
        }
        items.push_back({i, &own, own.jobs.size()});
        own.jobs.push_back({paths[i], std::move(fullPath), {}});
    }
    if (!own.jobs.empty()) {
        DecodeThreads::shared().wait();  // the files decoding ahead, if any, finish first
        own.start(0);
    }
    // Each picture enters the cache (and the GL) here, on the calling thread, in the order given, as soon
    // as it is decoded, while the workers go on with the next ones.
    bool idleWork = true;
    for (const Item& item : items) {
        Decoded decoded = item.batch->take(item.job, onIdle_, idleWork);
        result[item.index] = keep(paths[item.index], item.batch->jobs[item.job].fullPath, std::move(decoded));
    }
    DecodeThreads::shared().wait();
    dropAhead();
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (result[i] == nullptr) result[i] = getTextureForKey(paths[i]);
    return result;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    dropAhead();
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

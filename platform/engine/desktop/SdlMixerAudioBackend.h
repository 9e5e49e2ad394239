#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/base/FailedFiles.h"

struct Mix_Chunk;
struct SDL_Thread;
typedef struct _Mix_Music Mix_Music;

namespace engine {

/// Sound through SDL_mixer: effects on mixer channels, one music track. When the sound device cannot be
/// opened it falls back to SDL's dummy driver (which mixes and discards), so the game runs the same on a
/// machine without a sound card. Sounds handed to loadAhead() load on a thread of the backend's own, one
/// after another. Main thread, except where noted.
class SdlMixerAudioBackend : public AudioBackend {
public:
    /// Opens the mixer (44.1 kHz stereo); null, with a log line, when not even the dummy driver opens.
    static std::unique_ptr<SdlMixerAudioBackend> open();
    ~SdlMixerAudioBackend() override;

    /// Queues the files on the loader thread (started on the first call; when the backend goes, it ends
    /// after the load it is in and is joined). A path already loaded or queued is skipped.
    void loadAhead(const std::vector<std::string>& effectPaths,
                   const std::vector<std::string>& musicPaths) override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    /// Pitch is ignored: SDL_mixer cannot change it.
    bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    /// A file that will not load is logged here, with SDL_mixer's reason, once as an effect and once as
    /// music (until it loads); it is tried again on every call.
    bool logsOwnFailures() const override { return true; }

    /// Name of the SDL audio driver in use ("dummy" after the fallback).
    std::string driverName() const;
    /// True while the effect of that id sounds or is paused (not finished, not stopped).
    bool isEffectActive(unsigned id) const;
    /// Effects on channels now, paused ones included.
    int activeEffectCount() const;
    /// Paths of the effects sounding now (not paused), one per channel, in channel order.
    std::vector<std::string> soundingEffectPaths() const;
    /// Path of the music last played (empty when none or released).
    const std::string& musicPath() const { return currentMusicPath_; }
    /// Largest absolute sample of the final mix since the last call, and how many mixer buffers were
    /// mixed since then. The mix runs on SDL's audio thread; these are safe from any thread.
    int takePeak();
    long mixedBuffers() const { return buffers_.load(); }
    /// How many sounds handed to loadAhead() have not been asked for yet, loaded or not.
    std::size_t loadedAheadCount();

private:
    // What one load gave: the sound, or SDL_mixer's reason (its error text is kept per thread).
    struct Loaded {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        std::string error;
    };
    struct Ahead {
        std::string path;
        bool music = false;
        enum class State { Queued, Loading, Done } state = State::Queued;
        Loaded loaded;
    };

    SdlMixerAudioBackend() = default;
    /// Loads one file; any thread, one load at a time.
    static Loaded load(const std::string& path, bool music);
    /// What the loader thread loaded of `path`, waiting for it if need be; false when it is not ahead.
    bool takeAhead(const std::string& path, bool music, Loaded& loaded);
    /// The loader thread: loads the queue in order until stopLoader().
    static int serveLoads(void* self);
    /// Ends and joins the loader thread and frees what it loaded that nobody asked for.
    void stopLoader();
    /// The loaded sound of `path` (Mix_Chunk: an effect, Mix_Music: a track) from `held`, else from the
    /// loader thread, else loaded now; null, logged once, when it does not load.
    template <typename Sound>
    Sound* soundFor(const std::string& path, std::map<std::string, Sound*>& held, FailedFiles& failed);
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel);
    static void postMix(void* self, unsigned char* stream, int length);

    struct Channel {
        unsigned id = 0;  // 0: free or finished
        float gain = 1.0f;
        std::string path;
    };

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> tracks_;
    FailedFiles failedEffects_;
    FailedFiles failedTracks_;
    std::vector<Channel> channels_;
    Mix_Music* currentMusic_ = nullptr;
    std::string currentMusicPath_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::atomic<int> peak_{0};
    std::atomic<long> buffers_{0};

    // The loader thread's queue, loaded in order; an entry leaves it when asked for.
    std::list<Ahead> ahead_;
    bool stopping_ = false;
    std::mutex aheadMutex_;
    std::condition_variable aheadChanged_;
    SDL_Thread* loader_ = nullptr;
};

}  // namespace engine

/*
 * Plays effects and one music track through SDL_mixer, loading sounds on request or ahead of time
 * on a second thread. A request by path goes through soundFor, which looks in the held sounds,
 * then in the loader's queue, and otherwise loads on the spot. The queue is shared under
 * aheadMutex_, with aheadChanged_ signalling both new work and finished loads. An effect's id is
 * kept in channels_ at the index of its mixer channel, which is how later calls find it. SDL's
 * audio thread enters through postMix and shares two atomic counters with the rest.
 */
#include "platform/engine/desktop/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {

constexpr int kChannels = 32;

int toMixVolume(float volume) {
    // The added half rounds to the nearest step of SDL_mixer's 0 to 128 scale: 0.7 gives 89.6,
    // then 90.1, then 90.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// SDL_mixer's loaders share state without a lock of their own (two loads at once free twice): one load
// or free of a sound at a time, on whichever thread.
std::mutex& soundLock() {
    // C++ makes the first construction of a local static thread-safe, so either thread may get
    // here first.
    static std::mutex lock;
    return lock;
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // postMix reads the mix as signed 16-bit samples, so this format and the cast there must
    // change together.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    // Gives back the subsystem so that a second attempt initialises it afresh and can pick another
    // driver. After a success it stays held until the destructor.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open() {
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log("audio: no OGG support in SDL_mixer: %s", Mix_GetError());
    if (!openDevice()) {
        // No sound card (or no sound server): the dummy driver still mixes, so everything else behaves.
        log("audio: cannot open the sound device (%s); falling back to SDL's dummy driver", SDL_GetError());
        // Override: a driver named in SDL_AUDIODRIVER would otherwise win over the hint.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = openDevice();
        // The driver is chosen while the subsystem initialises, so the hint has done its work by
        // now, whether or not the device opened.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            log("audio: the dummy driver did not open either (%s); no sound", SDL_GetError());
            return nullptr;
        }
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    // Sized by what the mixer really allocated, so that a channel number from SDL_mixer is also an
    // index into channels_.
    backend->channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)));
    Mix_SetPostMix(&SdlMixerAudioBackend::postMix, backend.get());
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // The loader goes first: it may be inside an SDL_mixer load and still writes to ahead_. Then
    // the hook holding this object's pointer is removed and playback halted, so nothing reads the
    // sounds when they are freed, and the mixer closes last.
    stopLoader();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : tracks_) Mix_FreeMusic(music);
    if (currentMusic_ != nullptr && tracks_.find(currentMusicPath_) == tracks_.end())
        Mix_FreeMusic(currentMusic_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on SDL's audio thread for each mixed buffer. length is in bytes, hence half as many
// samples, with left and right counted alike.
void SdlMixerAudioBackend::postMix(void* self, unsigned char* stream, int length) {
    auto* backend = static_cast<SdlMixerAudioBackend*>(self);
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int peak = 0;
    // Widened to int before abs, because -32768 has no positive counterpart in 16 bits.
    for (int i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    int seen = backend->peak_.load();
    // Raises the stored peak without a lock. A failed exchange reloads seen, so the loop ends once
    // the value is stored or a peak at least as large is there: 1200 followed by 900 stays 1200.
    while (peak > seen && !backend->peak_.compare_exchange_weak(seen, peak)) {
    }
    ++backend->buffers_;
}

// Reading and resetting are one atomic step, so a peak stored by the audio thread in between is
// not lost.
int SdlMixerAudioBackend::takePeak() { return peak_.exchange(0); }

std::string SdlMixerAudioBackend::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}

SdlMixerAudioBackend::Loaded SdlMixerAudioBackend::load(const std::string& path, bool music) {
    Loaded loaded;
    std::lock_guard lock(soundLock());
    if (music)
        loaded.music = Mix_LoadMUS(path.c_str());
    else
        loaded.chunk = Mix_LoadWAV(path.c_str());
    if (loaded.chunk == nullptr && loaded.music == nullptr) loaded.error = Mix_GetError();
    return loaded;
}

void SdlMixerAudioBackend::loadAhead(const std::vector<std::string>& effectPaths,
                                     const std::vector<std::string>& musicPaths) {
    std::lock_guard lock(aheadMutex_);
    auto queue = [&](const std::string& path, bool music) {
        // Effects and music are told apart, so one path may be queued once as each.
        if (music ? tracks_.count(path) != 0 : chunks_.count(path) != 0) return;
        for (const Ahead& ahead : ahead_)
            if (ahead.path == path && ahead.music == music) return;
        ahead_.push_back(Ahead{path, music});
    };
    for (const std::string& path : effectPaths) queue(path, false);
    for (const std::string& path : musicPaths) queue(path, true);
    if (loader_ == nullptr && !ahead_.empty()) {
        // The new thread needs aheadMutex_, held here, so it cannot look at the queue before this
        // call returns. If creation fails, loader_ stays null and the next call tries again.
        loader_ = SDL_CreateThread(&SdlMixerAudioBackend::serveLoads, "sound loader", this);
        if (loader_ == nullptr) {
            // They load when asked for instead.
            log("audio: no thread to load sounds ahead (%s)", SDL_GetError());
            ahead_.clear();
        }
    }
    aheadChanged_.notify_all();
}

int SdlMixerAudioBackend::serveLoads(void* self) {
    auto* backend = static_cast<SdlMixerAudioBackend*>(self);
    std::unique_lock lock(backend->aheadMutex_);
    for (;;) {
        auto next = backend->ahead_.end();
        // The predicate runs with the mutex held and leaves next at the first queued entry, so the
        // search result is still valid when the wait returns.
        backend->aheadChanged_.wait(lock, [&] {
            next = std::find_if(backend->ahead_.begin(), backend->ahead_.end(),
                                [](const Ahead& ahead) { return ahead.state == Ahead::State::Queued; });
            return backend->stopping_ || next != backend->ahead_.end();
        });
        // Tested before next is used, since on stopping it may be the end iterator. Entries still
        // queued are left unloaded.
        if (backend->stopping_) return 0;
        // The entry stays where it is until it is done: only done entries are taken out of the list.
        next->state = Ahead::State::Loading;
        const std::string path = next->path;
        const bool music = next->music;
        // Unlocked during the slow load, so the main thread can queue more files or take finished
        // ones. List iterators survive insertions and the removal of other entries, so next
        // remains usable.
        lock.unlock();
        Loaded loaded = load(path, music);
        lock.lock();
        next->loaded = std::move(loaded);
        next->state = Ahead::State::Done;
        backend->aheadChanged_.notify_all();
    }
}

bool SdlMixerAudioBackend::takeAhead(const std::string& path, bool music, Loaded& loaded) {
    std::unique_lock lock(aheadMutex_);
    const auto found = std::find_if(ahead_.begin(), ahead_.end(), [&](const Ahead& ahead) {
        return ahead.path == path && ahead.music == music;
    });
    if (found == ahead_.end()) return false;
    // The queue is served in order, so this can also wait for the files ahead of it: asking for
    // the third of three queued files waits for all three loads.
    aheadChanged_.wait(lock, [&] { return found->state == Ahead::State::Done; });
    loaded = std::move(found->loaded);
    ahead_.erase(found);
    return true;
}

void SdlMixerAudioBackend::stopLoader() {
    {
        // The flag is set under the mutex so that the loader cannot miss it between testing its
        // predicate and going to sleep.
        std::lock_guard lock(aheadMutex_);
        stopping_ = true;
    }
    aheadChanged_.notify_all();
    if (loader_ != nullptr) SDL_WaitThread(loader_, nullptr);
    loader_ = nullptr;
    // The thread has been joined, so the list needs no lock here. Entries that were never loaded,
    // or failed to load, hold null pointers.
    for (Ahead& ahead : ahead_) {
        if (ahead.loaded.chunk != nullptr) Mix_FreeChunk(ahead.loaded.chunk);
        if (ahead.loaded.music != nullptr) Mix_FreeMusic(ahead.loaded.music);
    }
    ahead_.clear();
}

std::size_t SdlMixerAudioBackend::loadedAheadCount() {
    std::lock_guard lock(aheadMutex_);
    return ahead_.size();
}

template <typename Sound>
Sound* SdlMixerAudioBackend::soundFor(const std::string& path, std::map<std::string, Sound*>& held,
                                      FailedFiles& failed) {
    const auto found = held.find(path);
    if (found != held.end()) return found->second;
    constexpr bool music = std::is_same_v<Sound, Mix_Music>;
    Loaded loaded;
    // A load that failed ahead of time still counts as taken, so this call reports that failure.
    // Its entry is gone by then, and the next call loads the file anew.
    if (!takeAhead(path, music, loaded)) loaded = load(path, music);
    Sound* sound = nullptr;
    // Decided at compile time, because Sound* matches just one of the two pointer types and the
    // other assignment would not compile.
    if constexpr (music)
        sound = loaded.music;
    else
        sound = loaded.chunk;
    if (sound == nullptr) {
        if (failed.firstFailure(path))
            log("audio: cannot load the %s %s: %s", music ? "music" : "effect", path.c_str(),
                loaded.error.c_str());
        return nullptr;
    }
    failed.loaded(path);
    // From here the map holds the sound until it is unloaded, released or the backend goes.
    // Failures are not stored, which is what makes later calls try again.
    held[path] = sound;
    return sound;
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& path) {
    return soundFor(path, chunks_, failedEffects_);
}

bool SdlMixerAudioBackend::preloadEffect(const std::string& path) { return chunkFor(path) != nullptr; }

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    // Still on the loader thread: it never played, so it only needs freeing once loaded.
    if (Loaded ahead; takeAhead(path, false, ahead) && ahead.chunk != nullptr) {
        std::lock_guard lock(soundLock());
        Mix_FreeChunk(ahead.chunk);
    }
    auto found = chunks_.find(path);
    if (found == chunks_.end()) return;
    // A chunk must not be freed while a channel still reads it.
    for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel)
        if (Mix_GetChunk(channel) == found->second) {
            // Halting covers paused channels too, and clearing the id keeps it from matching a
            // later lookup.
            Mix_HaltChannel(channel);
            channels_[static_cast<std::size_t>(channel)].id = 0;
        }
    std::lock_guard lock(soundLock());
    Mix_FreeChunk(found->second);
    chunks_.erase(found);
}

bool SdlMixerAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                                      float gain) {
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) return false;
    // -1 takes any free channel and fails when all are busy. The last argument counts repeats, so
    // 0 plays the effect once.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        log("audio: no free channel for %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    // Overwriting the slot also retires the id of the finished effect that last used this channel.
    // It must come before applyChannelVolume, which reads the gain from it.
    channels_[static_cast<std::size_t>(channel)] = Channel{id, std::clamp(gain, 0.0f, 1.0f), path};
    applyChannelVolume(channel);
    // Balance: the centre keeps both sides at full level (255, 255 also removes the panning effect).
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Only the side away from the pan is lowered: 0.25 gives left 191 and right 255, -0.5 gives
    // left 255 and right 128.
    const float left = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float right = pan < 0.0f ? 1.0f + pan : 1.0f;
    Mix_SetPanning(channel, static_cast<Uint8>(left * 255.0f + 0.5f),
                   static_cast<Uint8>(right * 255.0f + 0.5f));
    return true;
}

int SdlMixerAudioBackend::channelOf(unsigned id) const {
    // 0 marks a free slot, so looking it up would match a channel that holds no effect.
    if (id == 0) return -1;
    // A channel that finished may since have been taken by another effect, which then owns it.
    for (std::size_t channel = 0; channel < channels_.size(); ++channel)
        if (channels_[channel].id == id)
            return Mix_Playing(static_cast<int>(channel)) ? static_cast<int>(channel) : -1;
    return -1;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_[static_cast<std::size_t>(channel)].id = 0;
}

bool SdlMixerAudioBackend::isEffectActive(unsigned id) const { return channelOf(id) >= 0; }

int SdlMixerAudioBackend::activeEffectCount() const { return Mix_Playing(-1); }

std::vector<std::string> SdlMixerAudioBackend::soundingEffectPaths() const {
    std::vector<std::string> paths;
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        const int c = static_cast<int>(channel);
        // Mix_Playing also counts paused channels, hence the separate test for them.
        if (channels_[channel].id != 0 && Mix_Playing(c) && !Mix_Paused(c))
            paths.push_back(channels_[channel].path);
    }
    return paths;
}

void SdlMixerAudioBackend::pauseAllEffects() { Mix_Pause(-1); }

void SdlMixerAudioBackend::resumeAllEffects() { Mix_Resume(-1); }

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (auto& channel : channels_) channel.id = 0;
}

void SdlMixerAudioBackend::applyChannelVolume(int channel) {
    // The effect's own gain is kept apart from the overall volume, so a volume change can be
    // reapplied to effects already playing: 0.5 overall with a gain of 0.5 gives 32 of 128.
    Mix_Volume(channel, toMixVolume(effectsVolume_ * channels_[static_cast<std::size_t>(channel)].gain));
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel)
        applyChannelVolume(channel);
}

Mix_Music* SdlMixerAudioBackend::musicFor(const std::string& path) {
    return soundFor(path, tracks_, failedTracks_);
}

bool SdlMixerAudioBackend::preloadMusic(const std::string& path) { return musicFor(path) != nullptr; }

bool SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_Music* music = musicFor(path);
    if (music == nullptr) return false;
    Mix_HaltMusic();
    // Music counts plays where Mix_PlayChannel counts repeats, so a single pass is 1 here.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log("audio: cannot play the music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    currentMusic_ = music;
    currentMusicPath_ = path;
    return true;
}

void SdlMixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && currentMusic_ != nullptr) {
        // Removed from the map before it is freed, so neither musicFor nor the destructor meets
        // the dead pointer. Without releaseData the track stays loaded and musicPath() still names
        // it.
        tracks_.erase(currentMusicPath_);
        std::lock_guard lock(soundLock());
        Mix_FreeMusic(currentMusic_);
        currentMusic_ = nullptr;
        currentMusicPath_.clear();
    }
}

void SdlMixerAudioBackend::pauseMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

// Paused music still counts as playing for SDL_mixer, so both tests are needed.
bool SdlMixerAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    // Kept as well as applied, because playMusic sets the volume again for each track it starts.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(toMixVolume(musicVolume_));
}

}  // namespace engine

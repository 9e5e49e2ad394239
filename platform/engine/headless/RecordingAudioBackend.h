#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"

namespace engine {

/// A backend that plays nothing and keeps what it was asked, for tests and headless runs. Effects play
/// until stopped (finishEffect() ends one as if it had run out). Read it on the thread that drives the
/// engine.
class RecordingAudioBackend : public AudioBackend {
public:
    enum class State { Playing, Paused, Stopped };

    struct Effect {
        unsigned id = 0;
        std::string path;
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        /// The effects volume when it started.
        float volume = 1.0f;
        State state = State::Playing;
    };

    struct Music {
        /// Empty until a track is played.
        std::string path;
        bool loop = false;
        State state = State::Stopped;
        /// True after a stop that released the track's data.
        bool released = false;
    };

    /// Puts a fresh recording backend into AudioEngine::shared() and returns it (valid until the next
    /// setBackend()).
    static RecordingAudioBackend& install();

    /// Keeps the lists (nothing is loaded: a later preload is recorded as it comes).
    void loadAhead(const std::vector<std::string>& effectPaths,
                   const std::vector<std::string>& musicPaths) override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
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

    /// Ends a playing or paused effect as if it had finished on its own.
    void finishEffect(unsigned id);

    const std::set<std::string>& preloadedEffects() const { return preloadedEffects_; }
    const std::set<std::string>& preloadedMusic() const { return preloadedMusic_; }
    /// The paths handed to loadAhead() so far, in order: the effects' and the music's.
    const std::vector<std::string>& effectsAhead() const { return effectsAhead_; }
    const std::vector<std::string>& musicAhead() const { return musicAhead_; }
    /// Every effect ever played, in order.
    const std::vector<Effect>& effects() const { return effects_; }
    /// The effect of that id; null when it was never played.
    const Effect* effect(unsigned id) const;
    /// Ids of the effects now playing (not paused), in the order they started.
    std::vector<unsigned> playingEffectIds() const;
    /// Effects of that full path now playing.
    int playingCount(const std::string& path) const;
    const Music& music() const { return music_; }
    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }
    /// Every call in order, one line each, e.g. "playEffect /a/b.ogg id=3 loop=1", "pauseAllEffects",
    /// "playMusic /a/m.ogg loop=1", "stopMusic release=0", "effectsVolume 0".
    const std::vector<std::string>& events() const { return events_; }
    void clearEvents() { events_.clear(); }

private:
    Effect* find(unsigned id);

    std::set<std::string> preloadedEffects_;
    std::set<std::string> preloadedMusic_;
    std::vector<std::string> effectsAhead_;
    std::vector<std::string> musicAhead_;
    std::vector<Effect> effects_;
    Music music_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::vector<std::string> events_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/TextureManager.h"
#include "platform/engine/base/Geometry.h"
#include "tests/support/TempFolder.h"

namespace engine {
class Node;
class RecordingAudioBackend;
class Scene;
class Sprite;
}  // namespace engine

// Runs the whole game headless, as the device would start it, for tests: the JVM with the app's jar,
// a headless view, the recording audio backend, a fresh data folder and a run clock that moves with
// the frames.
namespace zolktest {

/// Creates the program's one JVM (-Xcheck:jni, the app's jar, its output captured) and binds the
/// kit's natives. Later calls return whether the first succeeded.
bool startJvm();
/// What the JVM printed (JNI check warnings land here).
std::string jvmOutput();

struct GameOptions {
    /// Window size in points.
    float width = 720.0f;
    float height = 1280.0f;
    /// Data folder the settings store opens; empty: a fresh temporary one.
    std::string dataFolder;
    /// Runs after the engine is reset and before the start glue (e.g. to preset engine state).
    std::function<void()> beforeStart;
};

/// One game, started in the constructor through the engine's start glue with the game's start hook,
/// and shut down in the destructor (scenes released, the delegate deleted, every game service
/// dropped), so each test starts from a fresh director and data folder. One at a time per process.
class HeadlessGame {
public:
    explicit HeadlessGame(const GameOptions& options = GameOptions());
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// The start glue reported success.
    bool started() const { return started_; }
    const std::string& dataFolder() const { return dataFolder_; }

    // Time. A frame is one director frame of its interval (1/60 s); the run clock of the levels
    // package moves by the same amount, in whole milliseconds.
    void frames(int count);
    /// Whole frames covering `seconds`.
    void seconds(double seconds);
    /// Milliseconds of the run clock.
    std::int64_t clockMs() const;
    /// Moves the run clock alone, without a frame.
    void advanceClock(std::int64_t ms);
    /// Stops (or restarts) the run clock moving with the frames.
    void freezeClock(bool frozen);

    // Fingers, in window points with the origin bottom left, as the view delivers them.
    void down(engine::Vec2 point, int finger = 0);
    void move(engine::Vec2 point, int finger = 0);
    void up(engine::Vec2 point, int finger = 0);
    /// Down, one frame, up, one frame.
    void tap(engine::Vec2 point, int finger = 0);
    /// Taps the centre of the node's rectangle on the window.
    void tap(const engine::Node* node, int finger = 0);
    /// Centre of the node's rectangle on the window.
    static engine::Vec2 centreOf(const engine::Node* node);

    // The scene graph.
    /// The running scene, or while a fade runs the scene it fades into.
    engine::Scene* scene() const;
    bool inTransition() const;
    /// Every node of type T under `root` (default: scene()), depth first in order of addition.
    template <typename T>
    std::vector<T*> findAll(const engine::Node* root = nullptr) const {
        std::vector<T*> found;
        walk(root, [&](engine::Node* node) {
            if (auto* t = dynamic_cast<T*>(node)) found.push_back(t);
        });
        return found;
    }
    /// The first node of type T, or null.
    template <typename T>
    T* find(const engine::Node* root = nullptr) const {
        auto all = findAll<T>(root);
        return all.empty() ? nullptr : all.front();
    }
    /// Sprites showing that picture.
    std::vector<engine::Sprite*> spritesOf(::Game::TextureNames::names picture,
                                           const engine::Node* root = nullptr) const;
    /// The node's content rectangle on the window, in window points.
    static engine::Rect windowRect(const engine::Node* node);
    /// Asset path of the picture a sprite shows; empty when it shows none.
    static std::string pictureOf(const engine::Node* sprite);
    static std::string picturePath(::Game::TextureNames::names picture);

    // What the game did.
    engine::RecordingAudioBackend& audio() const { return *audio_; }
    /// Full path of a sound the game plays, as the audio record holds it.
    static std::string soundPath(const std::string& assetPath);
    /// Java calls since the start (or the last clear), one "Class.method(type:value, ...)" each.
    std::vector<std::string> journal() const;
    void clearJournal();

private:
    void walk(const engine::Node* root, const std::function<void(engine::Node*)>& visit) const;
    void shutDown();

    bool started_ = false;
    TempFolder* ownFolder_ = nullptr;
    std::string dataFolder_;
    engine::RecordingAudioBackend* audio_ = nullptr;
};

/// Puts the service packages back to their state before any launch (a launch starts them again).
void resetPackages();

/// Calls the static native method `method` ("()V") of the Java ads class from a new thread attached
/// to the JVM, as the ad network's thread does, and waits for it. False when it could not be called.
bool callAdsEntryFromJavaThread(const char* method);

/// Index of the first captured log line holding `text`, searching from `from`; -1 when none.
int logLineOf(const std::string& text, int from = 0);

}  // namespace zolktest

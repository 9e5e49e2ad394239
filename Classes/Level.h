#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/base/Geometry.h"

namespace engine {
class Node;
class Layer;
}  // namespace engine

class GLESDebugDraw;

namespace Game {

class Border;
class Saw;
class Marker;

/// Receives the end of a run from the playfield.
class LevelDelegate {
public:
    virtual ~LevelDelegate() {}
    /// The run has stopped and, when a delegate is set, been recorded.
    virtual void onGameOver() {}
};

/// The physics playfield of a run: a world without gravity, the node that carries the play objects'
/// sprites, the border, four blades and the marker. Always held by a shared pointer (see create()).
/// Main thread only.
class Level : public std::enable_shared_from_this<Level> {
public:
    /// A new playfield whose node is added to `layer`.
    static std::shared_ptr<Level> create(engine::Layer* layer);
    /// Takes the node off its parent, then releases the entities (which destroy their bodies), the debug
    /// renderer and last the world.
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    /// Not owned; the delegate must outlive the playfield or be cleared first.
    void setDelegate(LevelDelegate* delegate);

    /// One frame: while a run is going the world steps exactly 1/60 s (6 velocity and 4 position
    /// iterations, whatever `dt` is), then the marker and each blade in order update with `dt` seconds.
    void update(float dt);
    /// Starts a run: blades get random directions, the music loops and the level clock starts.
    void start();
    /// Marker, timer and blades back for the next run.
    void restart();
    /// The run's time in milliseconds: read from the level clock while a run goes, stored otherwise.
    std::int32_t getTimer();

    // The first finger's touches, locations in window points.
    void onToucheBegan(engine::Vec2 location);
    void onToucheMoved(engine::Vec2 location);
    /// Ends the run by lifting the finger; does nothing outside a run.
    void onToucheEnded(engine::Vec2 location);

    /// Ends the run because a blade touched the marker.
    void onMarkerContact();

    std::weak_ptr<b2World> getWorld() const { return world; }
    /// The node that carries every play object's sprite; its children are placed in model points.
    engine::Node* getNode() const { return node; }
    std::weak_ptr<Border> getBorder() const { return border; }
    const std::vector<std::shared_ptr<Saw>>& getBlades() const { return blades; }
    std::shared_ptr<Marker> getMarker() const { return marker; }
    bool isRunning() const { return running; }
    GLESDebugDraw* getDebugRenderer() const { return debugRenderer.get(); }

    /// Draws the world's shapes through the debug renderer, in the current model-view space.
    void debugDraw();

private:
    Level();
    void init(engine::Layer* layer);
    /// Hands the finished run to the level clock, the progress service and the delegate.
    void recordRun();

    std::shared_ptr<b2World> world;
    engine::Node* node = nullptr;
    std::shared_ptr<GLESDebugDraw> debugRenderer;
    std::shared_ptr<Border> border;
    std::vector<std::shared_ptr<Saw>> blades;
    std::shared_ptr<Marker> marker;
    bool running = false;
    LevelDelegate* delegate = nullptr;
    std::int32_t timer = 0;
};

}  // namespace Game

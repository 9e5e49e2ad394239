#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/Level.h"
#include "platform/engine/base/Geometry.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Touch.h"

namespace engine {
class EventListenerTouchAllAtOnce;
class LabelBMFont;
class Menu;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

namespace Game {

/// The bitmap font of the play scene's labels; loaded while the game launches.
inline constexpr const char* kLabelFontFile = "fonts/venusrising_80.fnt";

/// The play scene: the playfield with its background and border lines, the time bar and the sound
/// button sliding in when it opens, and the game-over panel waiting beyond the left edge. The first
/// touch starts a run; the run ends when a blade meets the marker or 0.05 s after the finger is
/// lifted. Main thread.
class LevelScene : public engine::Layer, public LevelDelegate {
public:
    ~LevelScene() override;
    /// Builds the scene (see init()); autoreleased, or null when the layer cannot initialise.
    static LevelScene* create();
    /// A new scene holding a new play scene; the scene stays empty, with a log line, when the play
    /// scene cannot be made.
    static engine::Scene* scene();

    /// Advances the playfield and shows its timer.
    void update(float dt) override;
    bool init() override;

    /// Touch handlers of the scene's listener; only the first touch of each list is looked at.
    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);

    /// The playfield stopped and recorded a run: score, achievements, labels and the game-over panel.
    void onGameOver() override;

    /// One-shot, 0.05 s after the run's touch ended: ends the run unless a touch began or moved since.
    void touchEnded(float dt);
    /// Handler of every button: plays the click, then acts by the sender's tag.
    void onButtonPressed(engine::Ref* sender);
    void enableGameverButtons();
    /// Listener back on, playfield back to its start: the next touch starts a run.
    void restartLevel();
    void playServoInSound();

protected:
    LevelScene() = default;

private:
    // The parts init() builds.
    engine::MenuItemSprite::Callback buttonHandler();
    /// The time bar with the running time, sliding in from the right edge.
    void addTimeBar(engine::Size window, float r);
    /// The menu of the sound button (sliding in from the left edge) and, later, the more-games button.
    engine::Menu* addHud(engine::Size window, float r);
    /// The game-over panel beyond the left edge: the last and best times and its three buttons, with
    /// the more-games button below it in `hudMenu`.
    void addGameOverPanel(engine::Menu* hudMenu, float r);
    /// The all-at-once listener that drives a run.
    void listenToTouches();

    std::shared_ptr<Level> level;
    bool touchActive = false;
    int touchId = 0;
    bool levelNotStarted = true;
    engine::Sprite* gameOverPanel = nullptr;
    engine::Menu* panelMenu = nullptr;
    engine::MenuItemSprite* moreGamesButton = nullptr;
    engine::LabelBMFont* timeLabel = nullptr;
    engine::LabelBMFont* bestLabel = nullptr;
    engine::LabelBMFont* lastLabel = nullptr;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    bool pendingTouchEnd = false;
    engine::Vec2 touchEndPosition;
    unsigned int loopEffectId = 0;
};

}  // namespace Game

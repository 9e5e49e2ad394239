#pragma once

#include "platform/engine/base/Geometry.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/MenuItemSprite.h"

namespace engine {
class Menu;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

namespace Game {

/// The main menu: background, border lines and logo; the Play button slides in under the logo after
/// 1 s and is pressable from 1.5 s; the options board (other games, leaderboard, tweet,
/// achievements) follows and is pressable from 2 s. Main thread.
class MenuScene : public engine::Layer {
public:
    ~MenuScene() override;
    /// Builds the menu (see init()); autoreleased, or null when the layer cannot initialise.
    static MenuScene* create();
    /// A new scene holding a new menu; the scene stays empty, with a log line, when the menu cannot be
    /// made.
    static engine::Scene* scene();

    bool init() override;

    /// Handler of every button: plays the click, then acts by the sender's tag.
    void onButtonPressed(engine::Ref* sender);
    void enablePlayButton();
    void enableOptionBoardButtons();
    void playServoInSound();

protected:
    MenuScene() = default;

private:
    // The parts init() builds.
    engine::MenuItemSprite::Callback buttonHandler();
    /// Background, border lines, the blood picture and the logo (returned).
    engine::Sprite* addBackgroundAndLogo(engine::Size window, float r);
    /// The Play button under `logo`, sliding in from the left edge.
    void addPlayButton(engine::Sprite* logo, float r);
    /// The options board under the Play button with its four buttons, sliding in after it.
    void addOptionsBoard(float r);

    engine::MenuItemSprite* playItem = nullptr;
    engine::Sprite* optionsBoard = nullptr;
    engine::Menu* optionsMenu = nullptr;
};

}  // namespace Game

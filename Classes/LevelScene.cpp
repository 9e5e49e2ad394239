/*
 * Runs the play screen: it stacks the background, the playfield, the time bar, the sound button
 * and a hidden game-over panel, then feeds touches and frames to the Level. The first touch starts
 * a run, and one finger, known by touchId, steers it. The Level reports the end through
 * onGameOver(), which turns touches off, submits the results and slides the panel in. The restart
 * button slides it out again, and restartLevel() then turns touches back on. The flags
 * levelNotStarted, touchActive and pendingTouchEnd carry the state between these callbacks.
 */
#include "Classes/LevelScene.h"

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/GameConfig.h"
#include "Classes/MenuScene.h"
#include "Classes/NativeUtils.h"
#include "Classes/Scenery.h"
#include "Classes/SettingsManager.h"
#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/TimeFormat.h"
#include "Classes/ViewSettings.h"
#include "extensions/qv_helper/qv_helper.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/scene/ActionEase.h"
#include "platform/engine/scene/ActionInstant.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/EventDispatcher.h"
#include "platform/engine/scene/EventListener.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "platform/engine/scene/Menu.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/scene/TransitionFade.h"

namespace Game {
namespace {

// onButtonPressed() tells the buttons apart by these tags alone, since they share one handler.
enum ButtonTag { kMenu = 1, kRestart = 2, kSound = 3, kShare = 4, kMoreGames = 5 };

const char* const kTouchEndKey = "touchEnded";
// A lifted finger ends the run only after this long, so lifting and touching again goes on playing.
const float kTouchEndDelay = 0.05f;

// A left-aligned label; a node in its place when the font cannot be read (the engine logs why).
engine::Node* textLabel(const std::string& text, float scale, engine::LabelBMFont*& field) {
    // On failure `field` is null while the caller still gets a node to place, so layout code needs
    // no check and later text goes through setText().
    field =
        engine::LabelBMFont::create(text, kLabelFontFile, 0.0f, engine::TextHAlignment::LEFT, engine::Vec2());
    engine::Node* node = field != nullptr ? static_cast<engine::Node*>(field) : engine::Node::create();
    if (field != nullptr) field->setAlignment(engine::TextHAlignment::LEFT);
    node->setScale(scale);
    // Anchored at its top left corner, so a text that changes width grows to the right and its
    // start stays put.
    node->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    return node;
}

// Does nothing for a label whose font could not be read; such a field stays null for the life of
// the scene.
void setText(engine::LabelBMFont* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}

void openMoreGames() { qv::Helper::shared()->openUrl(std::string(config::publisherSearchLink)); }

}  // namespace

using scenery::pictureSprite;

LevelScene* LevelScene::create() { ENGINE_CREATE_BODY(LevelScene); }

engine::Scene* LevelScene::scene() { return scenery::sceneHolding(LevelScene::create(), "LevelScene"); }

bool LevelScene::init() {
    if (!Layer::init()) return false;

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Window points per model point, the same factor the Level scales its node by. With r = 0.5, a
    // margin of 30 * r is 15 window points.
    const float r = ViewSettings::shared()->getGLToModelPointsRatio();

    scenery::addBackgroundAndBorders(this, win, r);
    // The Level adds its own node to this layer during the call, so this line's place decides that
    // the playfield lies over the background and under the time bar, buttons and panel.
    level = Level::create(this);
    // Without a delegate the Level skips recordRun(), so a run would be neither recorded nor
    // reported. The Level keeps a plain pointer to this scene.
    level->setDelegate(this);
    // In this order: a later part draws over an earlier one.
    addTimeBar(win, r);
    // The menu is passed on because the more-games button belongs to it, not to the panel.
    engine::Menu* hudMenu = addHud(win, r);
    addGameOverPanel(hudMenu, r);
    scheduleUpdate();
    listenToTouches();
    // The loop has no end of its own; the id is the means to stop it in onGameOver() and in the
    // destructor.
    loopEffectId = SoundManager::shared()->playEffect(SoundEffectNames::bladeSpin, true);
    return true;
}

engine::MenuItemSprite::Callback LevelScene::buttonHandler() {
    return [this](engine::Ref* sender) { onButtonPressed(sender); };
}

// The bar starts with its left edge on the window's right edge, out of sight. After 1 s the servo
// sound plays and the bar slides left into view over 0.5 s.
void LevelScene::addTimeBar(engine::Size win, float r) {
    const float W = win.width;
    const float H = win.height;
    engine::Sprite* timeBar = pictureSprite(TextureNames::levelTimeBar);
    timeBar->setScale(0.7f * r);
    timeBar->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    timeBar->setPosition(W, H - 30 * r);
    addChild(timeBar);
    timeBar->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create([this] { playServoInSound(); }),
        engine::EaseExponentialOut::create(engine::MoveBy::create(0.5f, engine::Vec2(-timeBar->sw(), 0))),
    }));

    // As a child of the bar, the label moves and scales with it: its position is in the bar's
    // unscaled points, and its text is drawn at 0.65 * 0.7 = 0.455 times r.
    engine::Node* time = textLabel("00:00:00", 0.65f, timeLabel);
    time->setPosition(50, timeBar->h() - 18);
    timeBar->addChild(time);
}

engine::Menu* LevelScene::addHud(engine::Size win, float r) {
    const float H = win.height;
    engine::Menu* hudMenu = engine::Menu::create();
    hudMenu->setPosition(0, 0);
    addChild(hudMenu);

    const TextureNames::names soundPicture =
        SettingsManager::shared()->isSoundOn() ? TextureNames::levelSoundOn : TextureNames::levelSoundOff;
    // Both states show the same picture, so a press changes nothing visible until the setting has
    // switched.
    engine::MenuItemSprite* soundButton = engine::MenuItemSprite::create(
        pictureSprite(soundPicture), pictureSprite(soundPicture), buttonHandler());
    soundButton->setTag(kSound);
    soundButton->setScale(0.7f * r);
    // The right edge starts on the window's left edge, so the button is hidden. Its slide begins
    // at 1.5 s, just as the time bar's (1.0 s plus 0.5 s) ends.
    soundButton->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    soundButton->setPosition(0, H - 30 * r);
    hudMenu->addChild(soundButton);
    soundButton->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.5f),
        engine::CallFunc::create([this] { playServoInSound(); }),
        engine::EaseExponentialOut::create(engine::MoveBy::create(0.5f, engine::Vec2(soundButton->sw(), 0))),
    }));
    return hudMenu;
}

// Builds the panel and its buttons parked beyond the window's left edge and disabled. onGameOver()
// brings them in and fills the two labels, whose zero times here are placeholders.
void LevelScene::addGameOverPanel(engine::Menu* hudMenu, float r) {
    gameOverPanel = pictureSprite(TextureNames::levelGameOverPanel);
    gameOverPanel->setScale(0.7f * r);
    gameOverPanel->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    gameOverPanel->setPosition(0, 200 * r);
    addChild(gameOverPanel);

    engine::Node* best = textLabel("Best: 00:00:00", 0.5f, bestLabel);
    best->setPosition(130, gameOverPanel->h() - 210);
    gameOverPanel->addChild(best);
    engine::Node* last = textLabel("Last: 00:00:00", 0.5f, lastLabel);
    last->setPosition(130, gameOverPanel->h() - 260);
    gameOverPanel->addChild(last);

    panelMenu = engine::Menu::create();
    panelMenu->setPosition(0, 0);
    panelMenu->setEnabled(false);
    gameOverPanel->addChild(panelMenu);

    moreGamesButton =
        engine::MenuItemSprite::create(pictureSprite(TextureNames::levelMoreGames),
                                       pictureSprite(TextureNames::levelMoreGamesPressed), buttonHandler());
    moreGamesButton->setScale(0.7f * r);
    moreGamesButton->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    moreGamesButton->setPosition(0, gameOverPanel->getBottomEdge() - 10 * r);
    moreGamesButton->setTag(kMoreGames);
    // Disabled by itself, because disabling the whole HUD menu would also take the sound button
    // out of use.
    moreGamesButton->setEnabled(false);
    hudMenu->addChild(moreGamesButton);

    struct PanelButton {
        TextureNames::names picture;
        engine::Vec2 anchor;
        engine::Vec2 position;
        int tag;
    };
    const float panelW = gameOverPanel->w();
    // Positions are in the panel's unscaled points. The left button starts at 85 and the right one
    // ends at panelW - 35; the middle one is centred between them. For panelW = 400 that is (85 +
    // 365) / 2 = 225, which equals (400 + 50) / 2.
    const PanelButton panelButtons[] = {
        {TextureNames::levelMenu, {0.0f, 0.0f}, {85, 30}, kMenu},
        {TextureNames::levelTwitter, {0.5f, 0.0f}, {(panelW + 50) / 2, 30}, kShare},
        {TextureNames::levelRestart, {1.0f, 0.0f}, {panelW - 35, 30}, kRestart},
    };
    for (const PanelButton& entry : panelButtons) {
        engine::MenuItemSprite* button = engine::MenuItemSprite::create(
            pictureSprite(entry.picture), scenery::heldPictureSprite(entry.picture), buttonHandler());
        button->setAnchorPoint(entry.anchor);
        button->setPosition(entry.position);
        button->setTag(entry.tag);
        panelMenu->addChild(button);
    }
}

void LevelScene::listenToTouches() {
    touchListener = engine::EventListenerTouchAllAtOnce::create();
    // The scene holds its own reference because it switches the listener off and on between runs;
    // the destructor gives it back.
    touchListener->retain();
    touchListener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesBegan(touches, event);
    };
    touchListener->onTouchesMoved = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesMoved(touches, event);
    };
    touchListener->onTouchesEnded = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesEnded(touches, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener, this);
    touchListener->setEnabled(true);
}

// The listener goes first, since its callbacks capture this scene. The Level is released here
// while the layer base still exists, because its destructor takes its node off this layer.
LevelScene::~LevelScene() {
    if (touchListener != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener->release();
        touchListener = nullptr;
    }
    SoundManager::shared()->stopEffect(loopEffectId);
    level.reset();
}

// The Level may end the run inside its update and call onGameOver() before returning. getTimer()
// then gives the stored time, so the label stops at exactly the recorded value.
void LevelScene::update(float dt) {
    level->update(dt);
    setText(timeLabel, formatTime(level->getTimer()));
}

void LevelScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // Cancels a lift that is still waiting. touchActive and touchId are left as they were by the
    // lift, so the run simply goes on.
    pendingTouchEnd = false;
    // A run already has its finger; any other one is ignored.
    if (touchActive || touches.empty()) return;
    const engine::Touch* touch = touches.front();
    if (levelNotStarted) {
        // The run must be going before the finger is passed on. onGameOver() sets levelNotStarted
        // again, so the first touch after a restart comes through here too.
        level->start();
        levelNotStarted = false;
    }
    touchActive = true;
    touchId = touch->getID();
    level->onToucheBegan(touch->getLocation());
}

void LevelScene::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // A move also cancels a waiting lift.
    pendingTouchEnd = false;
    if (touches.empty()) return;
    const engine::Touch* touch = touches.front();
    if (touch->getID() == touchId) level->onToucheMoved(touch->getLocation());
}

void LevelScene::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    const engine::Touch* touch = touches.front();
    if (touch->getID() != touchId) return;
    // The engine drops its touch objects after this event: keep the point, not the touch.
    touchEndPosition = touch->getLocation();
    // touchEnded() acts only if this flag is still set when the delay runs out.
    pendingTouchEnd = true;
    // Scheduling again restarts the wait, so the last lift counts.
    scheduleOnce([this](float elapsed) { touchEnded(elapsed); }, kTouchEndDelay, kTouchEndKey);
}

// The scheduled call is not removed when a touch cancels the lift; the cleared flag makes it do
// nothing. If a blade ended the run during the wait, the Level ignores this call because it is no
// longer running.
void LevelScene::touchEnded(float) {
    if (!pendingTouchEnd) return;
    level->onToucheEnded(touchEndPosition);
    pendingTouchEnd = false;
}

void LevelScene::onButtonPressed(engine::Ref* sender) {
    // Before anything else, so the click sounds at the volume in force before a sound switch.
    SoundManager::shared()->playEffect(SoundEffectNames::buttonClick, false);
    auto* item = dynamic_cast<engine::MenuItemSprite*>(sender);
    if (item == nullptr) return;
    switch (item->getTag()) {
        case kMenu:
            engine::Director::getInstance()->replaceScene(
                engine::TransitionFade::create(1.0f, MenuScene::scene()));
            break;
        case kRestart: {
            panelMenu->setEnabled(false);
            gameOverPanel->stopAllActions();
            gameOverPanel->x(gameOverPanel->sw());
            // restartLevel() comes after the slide, so touches stay off and no new run can start
            // until the panel has been moving out for its full 0.5 s.
            gameOverPanel->runAction(engine::Sequence::create({
                engine::EaseExponentialIn::create(
                    engine::MoveBy::create(0.5f, engine::Vec2(-gameOverPanel->sw(), 0))),
                engine::CallFunc::create([this] { restartLevel(); }),
            }));
            SoundManager::shared()->playEffect(SoundEffectNames::servoOut, false);
            moreGamesButton->setEnabled(false);
            moreGamesButton->stopAllActions();
            moreGamesButton->x(moreGamesButton->sw());
            moreGamesButton->runAction(engine::Sequence::create({
                engine::DelayTime::create(0.1f),
                engine::EaseExponentialIn::create(
                    engine::MoveBy::create(0.5f, engine::Vec2(-moreGamesButton->sw(), 0))),
            }));
            break;
        }
        case kSound: {
            auto settings = SettingsManager::shared();
            // Switched first and read back afterwards, so the picture shows the state the settings
            // really hold.
            settings->setSoundOn(!settings->isSoundOn());
            const TextureNames::names picture =
                settings->isSoundOn() ? TextureNames::levelSoundOn : TextureNames::levelSoundOff;
            item->setNormalImage(pictureSprite(picture));
            item->setSelectedImage(pictureSprite(picture));
            break;
        }
        case kShare:
            // The temporary string lives until the end of this statement, so the pointer is valid
            // during the call but not after it.
            NativeUtils::sharingTweet(scenery::challengeTweet().c_str());
            break;
        case kMoreGames:
            openMoreGames();
            break;
        default:
            break;
    }
}

void LevelScene::enableGameverButtons() {
    panelMenu->setEnabled(true);
    moreGamesButton->setEnabled(true);
}

// Puts the Level back to its initial state without starting it; the next touch does that.
void LevelScene::restartLevel() {
    touchListener->setEnabled(true);
    level->restart();
}

void LevelScene::playServoInSound() { SoundManager::shared()->playEffect(SoundEffectNames::servoIn, false); }

// Called by the Level from within update() or touchEnded(), after it has stopped, stored the time
// and submitted the best time. That order lets the code below read both values as final.
void LevelScene::onGameOver() {
    touchListener->setEnabled(false);
    levelNotStarted = true;
    // With the listener off, the finger's lift may never arrive, so the finger is forgotten here.
    // Otherwise onTouchesBegan() would ignore the touch meant to start the next run.
    touchActive = false;
    touchId = 0;

    const std::int32_t t = level->getTimer();
    auto progress = ProgressManager::shared();
    // The best time already holds this run, so a new record (or a tie) is submitted.
    if (progress->getBestTime() <= t) NativeUtils::submitScore(config::bestTimeLeaderboardId, t);
    // The comparison is strict: a run of exactly 20000 ms unlocks the 15000 and 10000 entries but
    // not the 20000 one, while 20001 ms unlocks all three.
    for (const config::Achievement& achievement : config::achievements)
        if (t > achievement.thresholdMs) NativeUtils::unlockAchievement(achievement.id);

    auto sounds = SoundManager::shared();
    // Stopped before the id is overwritten, or the old loop would go on with nothing left to stop
    // it by.
    sounds->stopEffect(loopEffectId);
    loopEffectId = sounds->playEffect(SoundEffectNames::bladeSpin, true);

    setText(lastLabel, "Last: " + formatTime(t));
    setText(bestLabel, "Best: " + formatTime(static_cast<std::int32_t>(progress->getBestTime())));

    // A slide still running (the restart's slide-out) would add its move to this one.
    gameOverPanel->stopAllActions();
    gameOverPanel->x(0);
    gameOverPanel->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.5f),
        engine::CallFunc::create([this] { playServoInSound(); }),
        engine::EaseExponentialOut::create(
            engine::MoveBy::create(0.5f, engine::Vec2(gameOverPanel->sw(), 0))),
    }));
    moreGamesButton->stopAllActions();
    moreGamesButton->x(0);
    // Starts 0.1 s after the panel and ends at 0.6 + 0.5 = 1.1 s, when the panel has been in place
    // since 1.0 s. Enabling the buttons as the last step keeps them from being pressed during
    // either slide.
    moreGamesButton->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.6f),
        engine::EaseExponentialOut::create(
            engine::MoveBy::create(0.5f, engine::Vec2(moreGamesButton->sw(), 0))),
        engine::CallFunc::create([this] { enableGameverButtons(); }),
    }));
}

}  // namespace Game

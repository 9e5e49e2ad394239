/*
 * Builds the main menu and answers its button presses. init() works from the top down, and the
 * order matters: the logo's bottom edge places the Play button, whose own bottom edge places the
 * options board. Button and board slide in through timed action sequences that switch their
 * buttons on after the slide. Presses arrive through buttonHandler() at onButtonPressed(), which
 * tells the buttons apart by tag: Play replaces the scene, while the other four call a helper and
 * leave the menu up.
 */
#include "Classes/MenuScene.h"

#include <string>

#include "Classes/GameConfig.h"
#include "Classes/LevelScene.h"
#include "Classes/NativeUtils.h"
#include "Classes/Scenery.h"
#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/ViewSettings.h"
#include "extensions/qv_helper/qv_helper.h"
#include "platform/engine/scene/ActionEase.h"
#include "platform/engine/scene/ActionInstant.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Menu.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/scene/TransitionFade.h"

namespace Game {
namespace {

// Each tag ties a button to its case in onButtonPressed(). Gaps in the numbers do no harm, but two
// buttons sharing a number would act alike, and a tag without a case would only click.
enum ButtonTag { kPlay = 1, kMoreGames = 2, kLeaderboard = 5, kTweet = 6, kAchievements = 10 };

// Width of the empty slots on the board: the pictures of their row are that wide.
const float kTopRowSlotWidth = 180.0f;
const float kBottomRowSlotWidth = 161.0f;

}  // namespace

using scenery::pictureSprite;

MenuScene::~MenuScene() = default;

MenuScene* MenuScene::create() { ENGINE_CREATE_BODY(MenuScene); }

engine::Scene* MenuScene::scene() { return scenery::sceneHolding(MenuScene::create(), "MenuScene"); }

bool MenuScene::init() {
    if (!Layer::init()) return false;

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float r = ViewSettings::shared()->getGLToModelPointsRatio();

    engine::Sprite* logo = addBackgroundAndLogo(win, r);
    addPlayButton(logo, r);
    addOptionsBoard(r);
    return true;
}

// The callback holds a plain pointer and does not keep the layer alive; the items that store it
// hang in this layer's own node tree.
engine::MenuItemSprite::Callback MenuScene::buttonHandler() {
    return [this](engine::Ref* sender) { onButtonPressed(sender); };
}

engine::Sprite* MenuScene::addBackgroundAndLogo(engine::Size win, float r) {
    const float W = win.width;
    const float H = win.height;
    engine::Sprite* background = scenery::addBackgroundAndBorders(this, win, r);
    engine::Sprite* blood = pictureSprite(TextureNames::backgroundBlood);
    blood->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    // As a child of the background the picture is placed in the background's unscaled units and
    // inherits its scale, so the 50 is not multiplied by r.
    blood->setPosition(background->w() - 50, background->h() / 2);
    background->addChild(blood);

    engine::Sprite* logo = pictureSprite(TextureNames::menuLogo);
    logo->setScale(r);
    logo->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    logo->setPosition(W / 2, H - 10 * r);
    addChild(logo);
    return logo;
}

void MenuScene::addPlayButton(engine::Sprite* logo, float r) {
    engine::Menu* mainMenu = engine::Menu::create();
    mainMenu->setPosition(0, 0);
    addChild(mainMenu);

    playItem = engine::MenuItemSprite::create(pictureSprite(TextureNames::menuPlay),
                                              pictureSprite(TextureNames::menuPlayPressed), buttonHandler());
    playItem->setScale(0.7f * r);
    playItem->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    // With the anchor at its top right corner and x = 0, the button starts wholly beyond the left
    // edge. The logo must already be scaled and placed, or its bottom edge would be wrong here.
    playItem->setPosition(0, logo->getBottomEdge() - 10 * r);
    playItem->setTag(kPlay);
    playItem->setEnabled(false);
    mainMenu->addChild(playItem);
    // The steps run one after another: the sound starts with the slide, and the button, disabled
    // above, is switched on only when the slide has ended, so it cannot be pressed while moving.
    playItem->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create([this] { playServoInSound(); }),
        engine::EaseExponentialOut::create(engine::MoveBy::create(0.5f, engine::Vec2(playItem->sw(), 0))),
        engine::CallFunc::create([this] { enablePlayButton(); }),
    }));
}

void MenuScene::addOptionsBoard(float r) {
    optionsBoard = pictureSprite(TextureNames::menuOptionsBoard);
    optionsBoard->setScale(0.7f * r);
    optionsBoard->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    optionsBoard->setPosition(0, playItem->getBottomEdge() - 10 * r);
    addChild(optionsBoard);
    // The 1.5 s wait equals the Play button's 1 s wait plus its 0.5 s slide, so the board sets off
    // as Play arrives; change them together. optionsMenu is assigned further down, well before the
    // last callback uses it.
    optionsBoard->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.5f),
        engine::CallFunc::create([this] { playServoInSound(); }),
        engine::EaseExponentialOut::create(engine::MoveBy::create(0.5f, engine::Vec2(optionsBoard->sw(), 0))),
        engine::CallFunc::create([this] { enableOptionBoardButtons(); }),
    }));

    optionsMenu = engine::Menu::create();
    optionsMenu->setPosition(0, 0);
    optionsBoard->addChild(optionsMenu);

    const float boardW = optionsBoard->w();
    const float boardH = optionsBoard->h();

    // Top row: right to left from the board's right edge, 10 units apart.
    float x = boardW - 17.5f;
    engine::MenuItemSprite* moreGames = engine::MenuItemSprite::create(
        pictureSprite(TextureNames::menuMoreGames), scenery::heldPictureSprite(TextureNames::menuMoreGames),
        buttonHandler());
    moreGames->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    moreGames->setPosition(x, boardH - 15);
    moreGames->setTag(kMoreGames);
    optionsMenu->addChild(moreGames);
    x = moreGames->getLeftEdge() - 10;
    // Skips one empty slot and its gap. On a board 1000 wide with a 180 wide first button, x goes
    // from 982.5 to 792.5, the slot's right edge, and then to 602.5, where the leaderboard
    // button's right edge goes.
    x = x - kTopRowSlotWidth - 10;
    engine::MenuItemSprite* leaderboard = engine::MenuItemSprite::create(
        pictureSprite(TextureNames::menuLeaderboard),
        scenery::heldPictureSprite(TextureNames::menuLeaderboard), buttonHandler());
    leaderboard->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    leaderboard->setPosition(x, boardH - 15);
    leaderboard->setTag(kLeaderboard);
    optionsMenu->addChild(leaderboard);

    // Bottom row: neighbours touch, with one empty slot between the two buttons.
    engine::MenuItemSprite* tweet =
        engine::MenuItemSprite::create(pictureSprite(TextureNames::menuTwitter),
                                       pictureSprite(TextureNames::menuTwitterPressed), buttonHandler());
    tweet->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    tweet->setPosition(boardW - 60, 80);
    tweet->setTag(kTweet);
    optionsMenu->addChild(tweet);
    engine::MenuItemSprite* achievements =
        engine::MenuItemSprite::create(pictureSprite(TextureNames::menuAchievements),
                                       pictureSprite(TextureNames::menuAchievementsPressed), buttonHandler());
    achievements->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    // The slot's width is the whole distance, as this row has no gaps. With a board 1000 wide and
    // a tweet button 161 wide, that button spans 779 to 940 and this one ends at 618.
    achievements->setPosition(tweet->getLeftEdge() - kBottomRowSlotWidth, 80);
    achievements->setTag(kAchievements);
    optionsMenu->addChild(achievements);

    // One switch on the menu holds back all four buttons until enableOptionBoardButtons() runs;
    // the items themselves stay enabled.
    optionsMenu->setEnabled(false);
}

void MenuScene::playServoInSound() { SoundManager::shared()->playEffect(SoundEffectNames::servoIn, false); }

void MenuScene::enablePlayButton() { playItem->setEnabled(true); }

void MenuScene::enableOptionBoardButtons() {
    if (optionsMenu != nullptr) optionsMenu->setEnabled(true);
}

void MenuScene::onButtonPressed(engine::Ref* sender) {
    SoundManager::shared()->playEffect(SoundEffectNames::buttonClick, false);
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (item == nullptr) return;
    switch (item->getTag()) {
        case kPlay: {
            // Keeps another press during the one-second fade from building a second play scene and
            // replacing the scene again.
            playItem->setEnabled(false);
            engine::Scene* next = LevelScene::scene();
            engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, next));
            break;
        }
        case kMoreGames:
            qv::Helper::shared()->openUrl(std::string(config::publisherSearchLink));
            break;
        case kLeaderboard:
            NativeUtils::showLeaderboard(config::bestTimeLeaderboardId);
            break;
        case kTweet:
            // The temporary string lives until this call returns, so the pointer is valid during
            // the call but must not be kept after it.
            NativeUtils::sharingTweet(scenery::challengeTweet().c_str());
            break;
        case kAchievements:
            NativeUtils::showAchievements();
            break;
        default:
            break;
    }
}

}  // namespace Game

#include "Classes/AppDelegate.h"

#include <string>
#include <vector>

#include "Classes/LevelScene.h"
#include "Classes/MenuScene.h"
#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/gamemetadata.h"
#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/BMFont.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Director.h"

namespace {
// The game's assets sit in this folder of the resource root.
const char* const kAssetFolder = "assets";
}  // namespace

GameApp::GameApp() {
    qv::Ads::shared()->addObserver(this);
    // The pictures decode while the window opens, the play scene's font page with them; the texture
    // manager and the launch later only hand them to the GL.
    std::vector<std::string> pictures = Game::TextureManager::picturePaths();
    if (auto font = engine::FontCache::shared().get(std::string(kAssetFolder) + "/" + Game::kLabelFontFile))
        pictures.push_back(font->atlasPath());
    engine::TextureCache::shared().decodeAhead(pictures, kAssetFolder);
    // The same for the sounds (the host opens the mixer before the game is made): the sound manager
    // later only takes them.
    engine::AudioEngine::shared().loadAhead(Game::SoundManager::effectPaths(),
                                            Game::SoundManager::trackPaths(), kAssetFolder);
}

GameApp::~GameApp() { qv::Ads::shared()->removeObserver(this); }

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    // The kit is configured before anything touches the engine.
    gamemetadata::initQvTandrel();

    engine::Director* director = engine::Director::getInstance();
    if (director->getOpenGLView() == nullptr) {
        engine::GLView* view = engine::GLViewImpl::create(gameViewName);
        if (view == nullptr) {
            // Every layout reads the window size; without a view there is nothing to lay out on.
            engine::log("GameApp: no GL view could be made, the game does not start");
            return false;
        }
        director->setOpenGLView(view);
    }
    engine::FileUtils::shared().addSearchPath(kAssetFolder);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    // The sounds are taken here, not in the frame of the menu's first sound, and the play scene's
    // font is read here, not in the frame that builds the play scene.
    Game::SoundManager::shared();
    if (auto font = engine::FontCache::shared().get(Game::kLabelFontFile))
        engine::TextureCache::shared().addImage(font->atlasPath());
    director->runWithScene(Game::MenuScene::scene());
    return true;
}

void GameApp::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void GameApp::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

void GameApp::onWillPresentInterstitial() {
    engine::log("GameApp: %s", __func__);
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    director->pause();
    engine::AudioEngine::shared().pauseAllEffects();
    engine::AudioEngine::shared().pauseBackgroundMusic();
}

void GameApp::onDidDismissInterstitial() {
    engine::log("GameApp: %s", __func__);
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    director->resume();
    engine::AudioEngine::shared().resumeAllEffects();
    engine::AudioEngine::shared().resumeBackgroundMusic();
}

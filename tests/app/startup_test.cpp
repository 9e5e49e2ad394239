// Start-up as the device's glue drives it: the start hook, the delegate, the configuration step and
// the engine set-up, in that order, ending in the running menu.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/Scenery.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "jni/main.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/packages/store/ServiceManager.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

using engine::Director;

// The values set before the start all differ from those expected after it, so a launch that
// skipped a step would leave one of them standing and fail here.
TEST_F(AppTest, StartsIntoTheMenuWithTheEngineSetUp) {
    restartWith({.beforeStart = [] {
        // Engine state the launch must change.
        engine::GLView::setGLContextAttrs({5, 6, 5, 0, 16, 0});
        engine::FileUtils::shared().setSearchPaths({"first"});
        Director::getInstance()->setDisplayStats(true);
        Director::getInstance()->setAnimationInterval(1.0 / 30);
    }});

    // The hook's debug line comes before anything else the game logs.
    const auto lines = engine::LogCapture::lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "D/main: native_app_init");
    EXPECT_EQ(engine::LogCapture::count("native_app_init"), 1);

    const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                attrs.depthBits, attrs.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    // The launch adds its own path behind those already present; replacing the list would lose
    // "first".
    EXPECT_EQ(engine::FileUtils::shared().getSearchPaths(), (std::vector<std::string>{"first", "assets"}));
    EXPECT_FALSE(Director::getInstance()->isDisplayStats());
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 0.016666666666666666);

    // The glue's view is kept: the delegate made none of its own.
    ASSERT_NE(Director::getInstance()->getOpenGLView(), nullptr);
    // Lower case is the name of the view made by the glue. A view made by the delegate is called
    // "ZOLK", as the next test shows, so the name tells which of the two made it.
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getViewName(), "zolk");
    EXPECT_EQ(Director::getInstance()->getWinSize(), engine::Size(720, 1280));

    ASSERT_NE(menuScene(), nullptr);
    // The menu is a layer inside a scene, so it is its parent that the director runs.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), menuScene()->getParent());
    EXPECT_TRUE(Director::getInstance()->isAnimating());

    // The configuration step reached the kit and the Java ads class.
    EXPECT_EQ(qv::SWLevelUp::shared()->getLevelsCount(), 1u);
    EXPECT_EQ(journalOf("Ads.sharedInitAdMob").size(), 1u);
    EXPECT_EQ(journalOf("Ads.sharedAddNetworkToEvent"),
              (std::vector<std::string>{"Ads.sharedAddNetworkToEvent(int:0, String:\"On Resume\")"}));
}

TEST_F(AppTest, LaunchConfiguresTheKitBeforeMakingTheMissingView) {
    // Launch again on an engine without a view, watching the view factory.
    Director::getInstance()->reset();
    zolktest::resetPackages();
    engine::FileUtils::shared().setSearchPaths({});
    game->clearJournal();

    std::vector<std::string> seenByFactory;
    // The factory serves as a probe: it notes how far the launch has come at the moment the view
    // is asked for. It holds a reference to a local list, so it has to be removed again before the
    // test returns.
    engine::GLViewImpl::setFactory([&](const std::string& name,
                                       const engine::GLContextAttrs&) -> engine::GLView* {
        seenByFactory.push_back("view " + name);
        seenByFactory.push_back(
            store::ServiceManager::shared().isCoreServiceStarted() ? "kit configured" : "kit not configured");
        seenByFactory.push_back(engine::FileUtils::shared().getSearchPaths().empty()
                                    ? "no search path yet"
                                    : "search path already set");
        return engine::HeadlessGLView::create(name, 720, 1280);
    });
    const bool launched = engine::Application::getInstance()->applicationDidFinishLaunching();
    engine::GLViewImpl::setFactory(nullptr);

    EXPECT_TRUE(launched);
    // Comparing the full list fixes the order, with the kit before the view and the search path
    // after it, and also shows that the factory was called just once.
    EXPECT_EQ(seenByFactory, (std::vector<std::string>{"view ZOLK", "kit configured", "no search path yet"}));
    ASSERT_NE(Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getViewName(), gameViewName);
    EXPECT_NE(menuScene(), nullptr);
    // The journal was cleared before this launch, so the one entry belongs to it and not to the
    // fixture's start.
    EXPECT_EQ(journalOf("Ads.sharedInitAdMob").size(), 1u);
}

// The sounds load while the window opens: the game hands every one over when its application is made
// (the mixer is open by then), before the view exists and before anything is preloaded; launching then
// preloads exactly those files.
TEST_F(AppTest, TheGameHandsItsSoundsOverBeforeTheViewIsMadeAndLaunchPreloadsThem) {
    // Copies taken while the view is being made; the backend's own lists may go on changing after
    // that.
    std::vector<std::string> effectsAtView, musicAtView, eventsAtView;
    restartWith({.beforeStart = [&] {
        engine::GLViewImpl::setFactory(
            [&](const std::string& name, const engine::GLContextAttrs&) -> engine::GLView* {
                const auto* audio =
                    dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::shared().getBackend());
                // With another kind of backend the copies stay empty, and the comparisons below
                // fail instead of the test crashing here.
                if (audio != nullptr) {
                    effectsAtView = audio->effectsAhead();
                    musicAtView = audio->musicAhead();
                    eventsAtView = audio->events();
                }
                return engine::HeadlessGLView::create(name, 720, 1280);
            });
    }});
    // The lambda refers to locals of this test and must not outlive them.
    engine::GLViewImpl::setFactory(nullptr);

    std::vector<std::string> effects, music;
    for (const std::string& path : Game::SoundManager::effectPaths())
        effects.push_back(zolktest::HeadlessGame::soundPath(path));
    for (const std::string& path : Game::SoundManager::trackPaths())
        music.push_back(zolktest::HeadlessGame::soundPath(path));
    // A fixed number guards the comparisons below: if the game listed no effects, two empty lists
    // would match.
    EXPECT_EQ(effects.size(), 8u);
    // Lists are compared here, so the order in which the sounds are handed over counts too. The
    // preloaded ones are compared as sets further down, where order plays no part.
    EXPECT_EQ(effectsAtView, effects);
    EXPECT_EQ(musicAtView, music);
    // An empty event list means that nothing had been preloaded when the view was made.
    EXPECT_TRUE(eventsAtView.empty()) << ::testing::PrintToString(eventsAtView);
    EXPECT_EQ(game->audio().preloadedEffects(), std::set<std::string>(effects.begin(), effects.end()));
    EXPECT_EQ(game->audio().preloadedMusic(), std::set<std::string>(music.begin(), music.end()));
}

TEST_F(AppTest, LaunchWithoutAnyViewFailsWithALogLine) {
    // Without the reset the view from the fixture's launch would still be there, and the launch
    // would not need the factory that returns null.
    Director::getInstance()->reset();
    zolktest::resetPackages();
    engine::GLViewImpl::setFactory(
        [](const std::string&, const engine::GLContextAttrs&) -> engine::GLView* { return nullptr; });
    engine::LogCapture::clear();
    const bool launched = engine::Application::getInstance()->applicationDidFinishLaunching();
    engine::GLViewImpl::setFactory(nullptr);

    EXPECT_FALSE(launched);
    EXPECT_EQ(engine::LogCapture::count("GameApp: no GL view could be made"), 1);
    // A launch that fails must not leave a half-made menu running.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(AppTest, TheDelegateHearsInterstitialsFromItsConstructionUntilItsDestruction) {
    // Destroying the game also removes the application object, as the next line requires;
    // otherwise the hook would run beside an older delegate.
    game.reset();
    ASSERT_EQ(engine::Application::getInstance(), nullptr);

    // Created by the hook alone: no launch yet, and already an ads observer.
    native_app_init(engine::JniHelper::getEnv(), nullptr);
    ASSERT_NE(engine::Application::getInstance(), nullptr);
    engine::LogCapture::clear();
    ASSERT_TRUE(zolktest::callAdsEntryFromJavaThread("sharedOnWillPresentInterstitial"));
    ASSERT_TRUE(zolktest::callAdsEntryFromJavaThread("sharedOnDidDismissInterstitial"));
    EXPECT_EQ(engine::LogCapture::count("GameApp: onWillPresentInterstitial"), 1);
    EXPECT_EQ(engine::LogCapture::count("GameApp: onDidDismissInterstitial"), 1);

    // The hook made this delegate without a HeadlessGame around it, so the test has to delete it
    // itself. Its destructor must end the observing, or the next call from Java would reach a dead
    // object.
    delete engine::Application::getInstance();
    engine::LogCapture::clear();
    ASSERT_TRUE(zolktest::callAdsEntryFromJavaThread("sharedOnWillPresentInterstitial"));
    // The bare prefix matches whatever the delegate might log, not just the two interstitial
    // lines.
    EXPECT_EQ(engine::LogCapture::count("GameApp:"), 0);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    Director::getInstance()->reset();
}

TEST_F(AppTest, ASceneWhoseLayerCouldNotBeMadeStaysEmptyAndSaysSo) {
    for (const char* name : {"MenuScene", "LevelScene"}) {
        SCOPED_TRACE(name);
        engine::LogCapture::clear();
        // A null layer still gives a scene, so callers get something they can show; the name
        // passed in serves to tell in the log which layer failed.
        engine::Scene* empty = Game::scenery::sceneHolding(nullptr, name);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->getChildrenCount(), 0u);
        EXPECT_EQ(engine::LogCapture::count(std::string(name) + ": the layer could not be created"), 1);
    }

    // A layer that was made is the scene's one child, and nothing is logged.
    engine::LogCapture::clear();
    // The counterpart with a real layer. The log was emptied just before, since the loop above
    // left its own "could not be created" line there.
    engine::Scene* menu = Game::MenuScene::scene();
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Game::MenuScene*>(menu->getChildren().front()), nullptr);
    EXPECT_EQ(engine::LogCapture::count("could not be created"), 0);
}

}  // namespace
}  // namespace apptest

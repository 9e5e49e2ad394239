// A play frame (the playfield's step and update, then the engine's frame drawn into the recording
// renderer) against the number of live blood sprites on the playfield, each playing its frame
// animation as the game's splatters and floor marks do. The cost should grow linearly with the count;
// Google Benchmark fits it (the _BigO and _RMS rows; the fit needs counts above 0).
//
// Pictures: the generated assets in ZOLK_ASSET_DIR, else <folder of this program>/../assets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "Classes/Entities.h"
#include "Classes/Level.h"
#include "Classes/TextureManager.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/headless/RecordingRenderer.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/Animation.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string assetFolder() {
    if (const char* assets = std::getenv("ZOLK_ASSET_DIR"); assets != nullptr && *assets != '\0')
        return assets;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "assets").string();
}

engine::Animation* animationOf(std::initializer_list<Game::TextureNames::names> frames, float delay) {
    engine::Animation* animation = engine::Animation::create();
    for (auto id : frames)
        animation->addSpriteFrameWithFile(Game::TextureManager::shared()->getTextureInfo(id).path);
    animation->setDelayPerUnit(delay);
    return animation;
}

// One effect sprite as a blade leaves it: a splatter (z 2) or a turned floor mark (z 0), animating.
void addEffect(engine::Node* playfield, int i) {
    using T = Game::TextureNames;
    const bool splatter = i % 2 == 0;
    engine::Sprite* sprite = engine::Sprite::create(
        Game::TextureManager::shared()->getTextureInfo(splatter ? T::bloodSplatter1 : T::bloodMarkA1).path);
    if (sprite == nullptr) return;
    sprite->setPosition(float(40 + (i * 37) % 640), float(60 + (i * 53) % 1100));
    sprite->setRotation(float((i * 29) % 360));
    playfield->addChild(sprite, splatter ? 2 : 0);
    engine::Animation* frames =
        splatter ? animationOf({T::bloodSplatter1, T::bloodSplatter2, T::bloodSplatter3, T::bloodSplatter4,
                                T::bloodSplatter5},
                               0.06f)
                 : animationOf({T::bloodMarkA1, T::bloodMarkA2, T::bloodMarkA3, T::bloodMarkA4}, 0.1f);
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(frames)));
}

class PlayfieldWorld {
public:
    PlayfieldWorld() {
        engine::LogCapture::setEcho(false);
        engine::SettingsStore::shared().open(data_.path());
        engine::FileUtils::shared().setResourceRoot(assetFolder());
        engine::FileUtils::shared().setSearchPaths({});
        engine::RecordingAudioBackend::install();
        if (qv::SWLevelUp::shared()->getLevelsCount() == 0) qv::SWLevelUp::shared()->init(1);
        qv::SWLevelUp::shared()->forceOpenAllLevels();
    }
    ~PlayfieldWorld() { engine::SettingsStore::shared().open(""); }

    // A running playfield whose marker waits outside the walls, so the blades bounce for ever.
    std::shared_ptr<Game::Level> start(engine::RecordingRenderer& renderer) {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setOpenGLView(engine::HeadlessGLView::create("bench", 720, 1280));
        director->setRenderer(&renderer);
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        auto level = Game::Level::create(layer);
        level->start();
        level->onToucheBegan(engine::Vec2(360, 640));
        level->getMarker()->moveTo(b2Vec2(-40.0f, -40.0f));
        return level;
    }

    static void stop(std::shared_ptr<Game::Level>& level) {
        qv::SWLevelUp::shared()->onLevelEnded(0, false);
        level.reset();
        engine::Director::getInstance()->reset();
    }

private:
    zolktest::TempFolder data_{"effects-bench"};
};

PlayfieldWorld& world() {
    static PlayfieldWorld instance;
    return instance;
}

void BM_PlayFrameWithEffectSprites(benchmark::State& state) {
    engine::RecordingRenderer renderer;
    auto level = world().start(renderer);
    if (level->getBlades().empty()) {
        state.SkipWithError("no playfield");
        return;
    }
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) addEffect(level->getNode(), i);
    // Past the first wall touches, so the sparks' description is read before timing starts.
    for (int i = 0; i < 120; ++i) {
        level->update(kFrame);
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    for (auto _ : state) {
        level->update(kFrame);
        engine::Director::getInstance()->mainLoop(kFrame);
        benchmark::DoNotOptimize(renderer.commands().data());
    }
    state.SetComplexityN(count);
    state.counters["children"] = double(level->getNode()->getChildren().size());
    if (!level->isRunning()) state.SkipWithError("the run ended: a blade reached the marker");
    PlayfieldWorld::stop(level);
}
BENCHMARK(BM_PlayFrameWithEffectSprites)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

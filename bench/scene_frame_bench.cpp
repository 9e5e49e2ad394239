// One headless frame of a scene of 1,000 sprites, 100 of them spinning and moving.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/app/GLView.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/headless/RecordingRenderer.h"
#include "platform/engine/resources/PngDecoder.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/ActionEase.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "tests/support/TempFolder.h"

namespace {

// Writes a small sprite picture to a temporary folder, builds a 1,000-sprite scene from it on a
// headless view, and times the director's main loop while a recording renderer takes the drawing.
// The director, file utilities and texture cache are shared by the process, and the benchmark
// library may call this function several times, so each call sets them up anew.
void sceneFrame(benchmark::State& state) {
    const zolktest::TempFolder temp("bench");
    const std::filesystem::path dir = temp.path();
    engine::DecodedImage image;
    image.width = image.height = 32;
    // Four bytes a pixel, 4,096 in all; alpha is 200 too, so the sprites are translucent.
    image.rgba.assign(32 * 32 * 4, 200);
    engine::writePng((dir / "sprite.png").string(), image);
    engine::FileUtils::shared().setResourceRoot(dir.string());

    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(engine::HeadlessGLView::create("bench", 720, 1280));
    engine::RecordingRenderer renderer;
    director->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < 1000; ++i) {
        engine::Sprite* sprite = engine::Sprite::create("sprite.png");
        // 40 columns by 25 rows: sprite 999 lands at column 39, row 24, which is (702, 1200),
        // inside the 720 x 1280 view.
        sprite->setPosition(float(i % 40) * 18.0f, float(i / 40) * 50.0f);
        scene->addChild(sprite, i % 5);
        if (i % 10 == 0) {
            sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360)));
            // The two moves cancel out, +40 then -40 over one second, so sprites don't drift
            // however many frames run.
            sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::EaseExponentialOut::create(engine::MoveBy::create(0.5f, engine::Vec2(40, 0))),
                 engine::EaseExponentialIn::create(engine::MoveBy::create(0.5f, engine::Vec2(-40, 0)))})));
        }
    }
    // One untimed frame keeps first-frame work out of the measure.
    director->mainLoop();

    for (auto _ : state) {
        director->mainLoop();
        benchmark::DoNotOptimize(renderer.commands().data());
    }
    state.counters["quads"] = double(renderer.quads().size());

    // Must run while the renderer, a local the director points to, is still alive.
    director->reset();
    engine::TextureCache::shared().removeAllTextures();
}

BENCHMARK(sceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

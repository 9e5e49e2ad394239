// One frame of a running playfield (four blades bouncing, their contacts, sparks and sounds) against a
// bare Box2D world of the same bodies stepped alone. Each iteration is one 10 s run of 600 frames, so
// the blades keep the speeds of an ordinary run; divide the times by 600 for one frame. On a shared
// machine compare the fastest of several repetitions (--benchmark_repetitions=15).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Classes/Entities.h"
#include "Classes/Level.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerRun = 600;

// Pictures are left out on purpose: the sprites then keep the picture table's sizes, which is all the
// physics reads, and the frame measured is the playfield's own work.
struct Environment {
    Environment() {
        zolktest::writeText(
            root / "particles/sparks1.plist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
            "<key>maxParticles</key><integer>8</integer><key>duration</key><real>0.05</real>"
            "<key>particleLifespan</key><real>0.2</real><key>speed</key><real>100</real>"
            "<key>angleVariance</key><real>180</real><key>startParticleSize</key><real>8</real>"
            "</dict></plist>\n");
        for (const char* sound :
             {"sound/effects/Sword Impact Blood", "sound/effects/wrong 3",
              "sound/effects/Metallic Swoosh and Bash 1", "sound/tracks/Fast Agressive Metal Loop"})
            zolktest::writeText(root / (std::string(sound) + ".ogg"), "OggS");
        engine::LogCapture::setEcho(false);
        engine::SettingsStore::shared().open((root / "data").string());
        engine::FileUtils::shared().setResourceRoot(root.string());
        engine::RecordingAudioBackend::install();
        qv::SWLevelUp::shared()->init(1);
        qv::SWLevelUp::shared()->forceOpenAllLevels();
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(engine::HeadlessGLView::create("bench", 720, 1280));
        engine::Scene* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        director->runWithScene(scene);
    }
    ~Environment() { engine::Director::getInstance()->reset(); }
    zolktest::TempFolder temp{"playfield-bench"};
    fs::path root = temp.path();
    engine::Layer* layer = nullptr;
};

Environment& environment() {
    static Environment env;
    return env;
}

// The recording backend keeps every call; a long benchmark would otherwise grow it without end.
void clearAudioRecord() {
    if (auto* audio =
            dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::shared().getBackend()))
        audio->clearEvents();
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// One iteration is one 10 s run of `level`; `frame()` plays one frame and returns the seconds it timed.
template <typename Frame>
void timeRuns(benchmark::State& state, Game::Level& level, Frame frame) {
    for (auto _ : state) {
        level.restart();
        level.start();
        double elapsed = 0.0;
        for (int i = 0; i < kFramesPerRun; ++i) elapsed += frame();
        level.onToucheEnded(engine::Vec2(0.0f, 0.0f));
        clearAudioRecord();
        state.SetIterationTime(elapsed);
    }
}

// Arg 0 times the playfield's update alone (the engine's frame still runs, untimed, so sparks age and
// go as in the game); arg 1 times both.
void BM_PlayfieldRun(benchmark::State& state) {
    Environment& env = environment();
    srand48(1);
    auto level = Game::Level::create(env.layer);
    const bool timeEngine = state.range(0) != 0;
    engine::Director* director = engine::Director::getInstance();
    timeRuns(state, *level, [&] {
        const Clock::time_point begin = Clock::now();
        level->update(kFrame);
        if (timeEngine) director->mainLoop(kFrame);
        const Clock::time_point end = Clock::now();
        if (!timeEngine) director->mainLoop(kFrame);
        return seconds(begin, end);
    });
}
BENCHMARK(BM_PlayfieldRun)
    ->Arg(0)
    ->ArgName("withEngineFrame")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayfieldRun)
    ->Arg(1)
    ->ArgName("withEngineFrame")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The playfield's own world in the same run, with only its step timed: the bodies, their contacts and
// their speeds are exactly those of the frames above.
void BM_PlayfieldWorldStepAlone(benchmark::State& state) {
    Environment& env = environment();
    srand48(1);
    auto level = Game::Level::create(env.layer);
    std::shared_ptr<b2World> world = level->getWorld().lock();
    engine::Director* director = engine::Director::getInstance();
    timeRuns(state, *level, [&] {
        const Clock::time_point begin = Clock::now();
        world->Step(kFrame, 6, 4);
        const double timed = seconds(begin, Clock::now());
        level->getMarker()->update(kFrame);
        for (const auto& blade : level->getBlades()) blade->update(kFrame);
        director->mainLoop(kFrame);
        return timed;
    });
}
BENCHMARK(BM_PlayfieldWorldStepAlone)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A world of its own with the same bodies, filters and speeds, and nothing but Box2D.
struct BareWorld {
    BareWorld() : world(b2Vec2(0.0f, 0.0f)) {
        const float w = 10.0f, h = 10.0f * 1280.0f / 720.0f;
        b2BodyDef wallDef;
        b2Body* walls = world.CreateBody(&wallDef);
        const b2Vec2 corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
        b2ChainShape chain;
        chain.CreateLoop(corners, 4);
        b2FixtureDef wallFixture;
        wallFixture.shape = &chain;
        wallFixture.density = 1.0f;
        wallFixture.friction = 0.0f;
        wallFixture.restitution = 1.0f;
        wallFixture.filter.categoryBits = 0x0010;
        wallFixture.filter.maskBits = 0x0020;
        walls->CreateFixture(&wallFixture);

        const float radii[4] = {1.25f, 1.1111f, 1.0139f, 0.7917f};
        const b2Vec2 starts[4] = {{2, 2}, {8, 0.8f * h}, {8, 2}, {2, 0.8f * h}};
        for (int i = 0; i < 4; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = starts[i];
            blades[i] = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = radii[i];
            b2FixtureDef fixture;
            fixture.shape = &circle;
            fixture.density = 1.0f;
            fixture.friction = 0.0f;
            fixture.restitution = 1.0f;
            fixture.filter.categoryBits = 0x0020;
            fixture.filter.maskBits = 0x0010;
            blades[i]->CreateFixture(&fixture);
        }
        b2BodyDef markerDef;
        markerDef.type = b2_dynamicBody;
        markerDef.position.Set(5.0f, 5.0f);
        markerDef.enabled = false;
        b2Body* marker = world.CreateBody(&markerDef);
        b2CircleShape circle;
        circle.m_radius = 1.0417f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        fixture.restitution = 1.0f;
        fixture.filter.categoryBits = 0x0030;
        fixture.filter.maskBits = 0x0020;
        marker->CreateFixture(&fixture);
        reset();
    }
    void reset() {
        const float h = 10.0f * 1280.0f / 720.0f;
        const b2Vec2 starts[4] = {{2, 2}, {8, 0.8f * h}, {8, 2}, {2, 0.8f * h}};
        for (int i = 0; i < 4; ++i) blades[i]->SetTransform(starts[i], 0.0f);
        const b2Vec2 velocities[4] = {{1.4f, 1.4f}, {-1.4f, 1.4f}, {1.4f, -1.4f}, {-1.4f, -1.4f}};
        for (int i = 0; i < 4; ++i) blades[i]->SetLinearVelocity(3.0f * velocities[i]);
    }
    b2World world;
    b2Body* blades[4] = {};
};

void BM_BareWorldRun(benchmark::State& state) {
    BareWorld bare;
    for (auto _ : state) {
        bare.reset();
        double elapsed = 0.0;
        for (int frame = 0; frame < kFramesPerRun; ++frame) {
            const Clock::time_point begin = Clock::now();
            bare.world.Step(kFrame, 6, 4);
            elapsed += seconds(begin, Clock::now());
        }
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(BM_BareWorldRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

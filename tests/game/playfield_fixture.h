#pragma once

// A running playfield on the headless engine: real Box2D, real PNG pictures of the table's sizes,
// the recording audio backend, the real level bookkeeping with a clock the test moves.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Entities.h"
#include "Classes/Level.h"
#include "Classes/SettingsManager.h"
#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/ViewSettings.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/headless/RecordingRenderer.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/ClippingNode.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/ParticleSystem.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/settings/SettingsStore.h"
#include "platform/packages/levels/Clock.h"
#include "tests/game/game_fixture.h"
#include "tests/support/TestFiles.h"

namespace playfield_test {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

/// An opaque disc on a transparent square, so clipping and sizes behave as with the real art.
inline void writeDisc(const fs::path& file, int size) {
    fs::create_directories(file.parent_path());
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = 200;
            p[1] = 30;
            p[2] = 30;
            p[3] = dx * dx + dy * dy <= r * r ? 255 : 0;
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(0, png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) << file;
}

/// Pictures, the sparks description and the sound files the playfield uses, under <root>/assets.
inline void writeAssets(const fs::path& assets) {
    const struct {
        const char* stem;
        int size;
    } blades[] = {{"1_180", 180}, {"2_160", 160}, {"3_146", 146}, {"4_114", 114}};
    for (const auto& blade : blades)
        for (const char* suffix : {"", "_0_v2", "_1"})
            writeDisc(assets / "textures/zolk" / (std::string(blade.stem) + suffix + ".png"), blade.size);
    writeDisc(assets / "textures/marker/cursor2.png", 150);
    for (int i = 1; i <= 5; ++i)
        writeDisc(assets / ("textures/blood/splatter/v2_0" + std::to_string(i) + ".png"), 36);
    for (int i = 1; i <= 4; ++i) {
        writeDisc(assets / ("textures/blood/marks/v2_" + std::to_string(i) + ".png"), 36);
        writeDisc(assets / ("textures/blood/marks/v4_" + std::to_string(i) + ".png"), 36);
    }
    writeDisc(assets / "textures/misc/error.png", 64);
    writeDisc(assets / "particles/spark.png", 8);
    zolktest::writeText((assets / "particles/sparks1.plist").string(),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>maxParticles</key><integer>8</integer>"
                        "<key>duration</key><real>0.05</real>"
                        "<key>particleLifespan</key><real>0.2</real>"
                        "<key>speed</key><real>100</real>"
                        "<key>angleVariance</key><real>180</real>"
                        "<key>startParticleSize</key><real>8</real>"
                        "<key>startColor</key><real>1</real>"
                        "<key>textureFileName</key><string>spark.png</string>"
                        "</dict></plist>\n");
    for (const char* sound :
         {"sound/effects/misc/error", "sound/effects/high servo2", "sound/effects/high servo3",
          "sound/effects/circular", "sound/effects/Sword Impact Blood", "sound/effects/wrong 3",
          "sound/effects/Metallic Swoosh and Bash 1", "sound/effects/MenuItemClick",
          "sound/tracks/Fast Agressive Metal Loop"})
        zolktest::writeText((assets / (std::string(sound) + ".ogg")).string(), "OggS");
}

/// The bookkeeping keeps its one level for the whole process, as the configuration step makes it; the
/// gate is opened again over each test's fresh settings store, as the game does at every launch.
inline void ensureOneLevel() {
    if (qv::SWLevelUp::shared()->getLevelsCount() == 0) qv::SWLevelUp::shared()->init(1);
    qv::SWLevelUp::shared()->forceOpenAllLevels();
}

/// Counts and orders what the end of a run tells the delegate.
struct RecordingDelegate : Game::LevelDelegate {
    void onGameOver() override {
        ++calls;
        auto* recording =
            dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::shared().getBackend());
        audioEventsAtCall = recording != nullptr ? recording->events().size() : 0;
        if (onCall) onCall();
    }
    int calls = 0;
    std::size_t audioEventsAtCall = 0;
    std::function<void()> onCall;
};

class PlayfieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetGameServices();
        writeAssets(assets.path());
        engine::SettingsStore::shared().open(data.path());
        engine::FileUtils::shared().setResourceRoot(assets.path());
        engine::FileUtils::shared().setSearchPaths({});
        engine::TextureCache::shared().removeAllTextures();
        ensureOneLevel();
        useWindow(720, 1280);
        audio = &engine::RecordingAudioBackend::install();
        levels::setClock([this] { return nowMs; });
        engine::LogCapture::setEcho(false);  // the preload names every picture the fixture leaves out
        engine::LogCapture::clear();
    }

    void TearDown() override {
        // A run left going in the bookkeeping would refuse the next test's start.
        qv::SWLevelUp::shared()->onLevelEnded(0, false);
        level.reset();
        levels::setClock({});
        engine::Director::getInstance()->reset();
        gametest::resetGameServices();
        engine::TextureCache::shared().removeAllTextures();
        // Before the data folder goes: the package writes its records on the store's writer thread.
        engine::SettingsStore::shared().finishWrites();
        engine::LogCapture::setEcho(true);
    }

    /// A fresh running scene on a headless window of that size.
    void useWindow(float width, float height) {
        level.reset();
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setOpenGLView(engine::HeadlessGLView::create("playfield", width, height));
        engine::Scene* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        director->runWithScene(scene);
    }

    std::shared_ptr<Game::Level> makeLevel() {
        level = Game::Level::create(layer);
        return level;
    }

    /// One frame as the play scene drives it: the playfield, then the engine (actions, particles).
    void frame(float dt = kFrame) {
        level->update(dt);
        engine::Director::getInstance()->mainLoop(dt);
        nowMs += 17;
    }

    Game::Saw& blade(int index) { return *level->getBlades().at(static_cast<std::size_t>(index)); }
    Game::Marker& marker() { return *level->getMarker(); }
    b2World& world() { return *level->getWorld().lock(); }
    void step() { world().Step(kFrame, 6, 4); }

    /// Window point of a world point, for touches.
    engine::Vec2 windowPoint(b2Vec2 metres) const {
        const float width = engine::Director::getInstance()->getWinSize().width;
        return {metres.x * width / 10.0f, metres.y * width / 10.0f};
    }

    /// Keeps a blade out of everyone's way (and its contacts with it).
    void park(Game::Saw& saw, b2Vec2 at) {
        saw.getBody()->SetTransform(at, 0.0f);
        saw.getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }

    /// Every blade in the middle of the field, at rest, far from the marker's start.
    void parkAll() {
        for (int i = 0; i < 4; ++i) park(blade(i), b2Vec2(2.5f + 1.5f * i, 12.0f));
    }

    int audioCount(const std::string& text) const {
        int n = 0;
        for (const auto& line : audio->events()) n += line.find(text) != std::string::npos;
        return n;
    }
    /// Effects of that file name started, e.g. effectCount("wrong 3.ogg").
    int effectCount(const std::string& name) const {
        int n = 0;
        for (const auto& line : audio->events())
            n += line.rfind("playEffect ", 0) == 0 && line.find(name) != std::string::npos;
        return n;
    }
    /// Index of the first start of that effect among the audio events, or -1.
    int effectIndex(const std::string& name) const {
        const auto& events = audio->events();
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i].rfind("playEffect ", 0) == 0 && events[i].find(name) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    /// Index of the first audio event holding `text`, or -1.
    int audioIndex(const std::string& text) const {
        const auto& events = audio->events();
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

    zolktest::TempFolder data;
    zolktest::TempFolder assets;
    engine::Layer* layer = nullptr;
    std::shared_ptr<Game::Level> level;
    engine::RecordingAudioBackend* audio = nullptr;
    std::int64_t nowMs = 1000000;
};

/// Children of `parent` of exactly that local z-order.
inline std::vector<engine::Node*> childrenAtZ(const engine::Node* parent, int z) {
    std::vector<engine::Node*> found;
    for (engine::Node* child : parent->getChildren())
        if (child->getLocalZOrder() == z) found.push_back(child);
    return found;
}

}  // namespace playfield_test

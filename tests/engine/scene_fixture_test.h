#pragma once

// Shared set-up of the scene tests: a fresh temporary resource folder with real PNG pictures, a
// headless 720 x 1280 view and a recording renderer on a director put back to its start state.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/app/GLView.h"
#include "engine/headless/HeadlessGLView.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/BMFont.h"
#include "engine/resources/ParticleDescription.h"
#include "engine/resources/PngDecoder.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/headless/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "temp_folder_test.h"

namespace scenetest {

/// Writes a w x h RGBA picture; `alpha(x, y)` gives each pixel's alpha (y from the top).
inline void writePicture(const std::filesystem::path& path, int w, int h,
                         const std::function<unsigned char(int, int)>& alpha = nullptr) {
    engine::DecodedImage image;
    image.width = w;
    image.height = h;
    image.rgba.resize(std::size_t(w) * std::size_t(h) * 4, 255);
    if (alpha)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3] = alpha(x, y);
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    ASSERT_TRUE(engine::writePng(path.string(), image, &error)) << error;
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::setEcho(false);
        engine::LogCapture::clear();
        dir_ = enginetest::makeTempDir("zolk-scene");
        ASSERT_FALSE(dir_.empty());
        engine::FileUtils::shared().setResourceRoot(dir_.string());
        engine::FileUtils::shared().setSearchPaths({});
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        view_ = engine::HeadlessGLView::create("test", 720, 1280);
        director->setOpenGLView(view_);
        director->setRenderer(&renderer_);
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::TextureCache::shared().removeAllTextures();
        engine::FontCache::shared().clear();
        engine::clearParticleDescriptionFailures();
        engine::AutoreleasePool::current().clear();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        engine::LogCapture::setEcho(true);
    }

    /// A picture in the resource folder; returns its name.
    std::string picture(const std::string& name, int w, int h,
                        const std::function<unsigned char(int, int)>& alpha = nullptr) {
        writePicture(dir_ / name, w, h, alpha);
        return name;
    }

    /// A new scene, already running.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop();
    }

    std::filesystem::path dir_;
    engine::HeadlessGLView* view_ = nullptr;
    engine::RecordingRenderer renderer_;
};

}  // namespace scenetest

/*
 * The log capture, file lookup, director and caches used here are shared by the whole process, so
 * SetUp clears or resets what a test depends on and TearDown clears what it left behind. A test
 * writes its images with picture(), starts a scene with runScene(), steps it with frames(), and
 * then reads the results from its nodes, view_ or renderer_. A derived fixture that overrides
 * SetUp has to call this one first, because its scene is built on the director prepared here.
 */
#pragma once

// Shared set-up of the scene tests: a fresh temporary resource folder with real PNG pictures, a
// headless 720 x 1280 view and a recording renderer on a director put back to its start state.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/engine/app/GLView.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/headless/RecordingRenderer.h"
#include "platform/engine/resources/BMFont.h"
#include "platform/engine/resources/ParticleDescription.h"
#include "platform/engine/resources/PngDecoder.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Scene.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace scenetest {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::setEcho(false);
        engine::LogCapture::clear();
        dir_ = temp_.path();
        engine::FileUtils::shared().setResourceRoot(dir_.string());
        engine::FileUtils::shared().setSearchPaths({});
        engine::Director* director = engine::Director::getInstance();
        // The reset has to come before the two setters below, since it returns the director to its
        // start state.
        director->reset();
        view_ = engine::HeadlessGLView::create("test", 720, 1280);
        director->setOpenGLView(view_);
        director->setRenderer(&renderer_);
    }

    void TearDown() override {
        // The director was handed the address of renderer_, a member that dies with the fixture,
        // so it is reset here while that member still exists.
        engine::Director::getInstance()->reset();
        engine::TextureCache::shared().removeAllTextures();
        engine::FontCache::shared().clear();
        engine::clearParticleDescriptionFailures();
        engine::AutoreleasePool::current().clear();
        engine::LogCapture::setEcho(true);
    }

    /// A picture in the resource folder; returns its name.
    std::string picture(const std::string& name, int w, int h,
                        const std::function<unsigned char(int, int)>& alpha = nullptr) {
        const bool written = alpha ? zolktest::writePng((dir_ / name).string(), w, h, alpha)
                                   : zolktest::writePng((dir_ / name).string(), w, h, [](int, int) {
                                         return static_cast<unsigned char>(255);
                                     });
        // A failed write marks the test as failed but does not stop it, and the name is returned
        // either way.
        EXPECT_TRUE(written) << name;
        return name;
    }

    /// A new scene, already running.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }

    // Runs complete main loops back to back; a count of zero or less does nothing.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop();
    }

    zolktest::TempFolder temp_{"scene"};
    std::filesystem::path dir_;
    engine::HeadlessGLView* view_ = nullptr;
    engine::RecordingRenderer renderer_;
};

}  // namespace scenetest

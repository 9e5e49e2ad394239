// Game::TextureManager: pictures and particle effects by id, preloaded into the texture cache.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/TextureManager.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/ParticleSystem.h"
#include "tests/game/game_fixture.h"
#include "tests/support/TestFiles.h"

namespace {

using Game::ParticleEmitterNames;
using Game::TextureManager;
using Game::TextureNames;

// Left out of the fixture folder, so the preload meets missing files.
const char* const missingPictures[] = {"textures/bg/blood.png", "textures/marker/cursor2.png"};

// A small effect file in the plist format. Its maxParticles of 24 is read back in
// EveryCallMakesANewParticleSystem, so the two numbers must change together.
const char* const sparksPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>24</integer>
  <key>duration</key><real>0.2</real>
  <key>particleLifespan</key><real>0.3</real>
  <key>speed</key><real>120</real>
</dict></plist>
)";

// The pictures are written once for the whole suite, as making a PNG for each row before every
// test would be repeated work. Tests share the folder and must not change its files; each gets its
// own services and log from the base class.
class PictureServiceTest : public gametest::ServicesTest {
protected:
    // One folder with a real PNG for every row but the missing ones, at the row's size.
    static void SetUpTestSuite() {
        // Runs ahead of the first SetUp, so no resource root of this suite is set yet. The echo is
        // switched off because the temporary manager's preload reports files it cannot find.
        pictures = std::make_unique<zolktest::TempFolder>();
        engine::LogCapture::setEcho(false);
        TextureManager table;  // its own preload finds nothing yet; only its rows are used
        engine::LogCapture::setEcho(true);
        for (const auto& [id, info] : table.getTextureTable()) {
            bool missing = false;
            for (const char* path : missingPictures) missing = missing || info.path == path;
            if (missing) continue;
            // The PNG takes its size from the table row, which lets later tests compare a loaded
            // texture with the row and notice a mix-up between pictures.
            EXPECT_TRUE(zolktest::writePng(pictures->file(info.path), int(info.rect.size.width),
                                           int(info.rect.size.height)))
                << info.path;
        }
        zolktest::writeText(pictures->file("particles/sparks1.plist"), sparksPlist);
    }
    // Lets go of the folder when the suite ends and not at program exit.
    static void TearDownTestSuite() { pictures.reset(); }

    // The base class points the resource root at an empty folder and drops the old services.
    // Redirecting it afterwards, but before the test first calls shared(), makes the preload read
    // the suite's pictures.
    void SetUp() override {
        ServicesTest::SetUp();
        engine::FileUtils::shared().setResourceRoot(pictures->path());
    }
    static std::unique_ptr<zolktest::TempFolder> pictures;
};

// A static member that is not inline needs this one definition outside the class.
std::unique_ptr<zolktest::TempFolder> PictureServiceTest::pictures;

TEST_F(PictureServiceTest, FirstUseLoadsEveryPictureThatHasAFile) {
    // Starts from an empty cache, so the count at the end comes from this preload alone.
    engine::TextureCache::shared().removeAllTextures();
    auto textures = TextureManager::shared();

    const auto& table = textures->getTextureTable();
    // The table has 58 rows, and the two pictures left out of the folder make the 56 loads
    // expected below.
    ASSERT_EQ(table.size(), 58u);
    std::size_t loaded = 0;
    for (const auto& [id, info] : table) {
        engine::Texture2D* texture = engine::TextureCache::shared().getTextureForKey(info.path);
        bool missing = false;
        for (const char* path : missingPictures) missing = missing || info.path == path;
        if (missing) {
            // A file that failed to load must leave no entry in the cache, not even a blank
            // texture.
            EXPECT_EQ(texture, nullptr) << info.path;
            continue;
        }
        ASSERT_NE(texture, nullptr) << info.path;
        EXPECT_EQ(texture->getContentSize(), info.rect.size) << info.path;
        ++loaded;
    }
    EXPECT_EQ(loaded, 56u);
    // Equal to the number of rows loaded, which shows that no two of them share a path and that
    // the preload cached nothing else.
    EXPECT_EQ(engine::TextureCache::shared().count(), 56u);

    // A second use neither rebuilds the tables nor tries the missing files again.
    const auto logged = engine::LogCapture::lines().size();
    EXPECT_EQ(TextureManager::shared(), textures);
    EXPECT_EQ(engine::LogCapture::lines().size(), logged);
}

// One expected lookup: an id, and the path and size that its row must give.
struct PictureRow {
    int id;
    const char* path;
    float width, height;
};

TEST_F(PictureServiceTest, RowsByIdWithTheErrorPictureForIdsWithoutOne) {
    auto textures = TextureManager::shared();
    // Ids 12, 59 and -1 have no row and get the error picture with its own 64 x 64 size. Ids 0 to
    // 58 make 59, and without 12 that is the table's 58 rows. The entry written 33 + 3 * 3 is id
    // 42.
    const PictureRow rows[] = {
        {0, "textures/misc/white_pixel.png", 1, 1},
        {1, "textures/misc/error.png", 64, 64},
        {2, "textures/bg/bg.png", 720, 1440},
        {11, "textures/gui/menu_scene/options_menu.png", 657, 481},
        {12, "textures/misc/error.png", 64, 64},
        {13, "textures/gui/menu_scene/telega.png", 180, 180},
        {29, "textures/gui/level_scene/sound_on.png", 236, 172},
        {33 + 3 * 3, "textures/zolk/4_114.png", 114, 114},
        {45, "textures/marker/cursor2.png", 150, 150},
        {58, "textures/blood/marks/v4_4.png", 360, 360},
        {59, "textures/misc/error.png", 64, 64},
        {-1, "textures/misc/error.png", 64, 64},
    };
    for (const auto& row : rows) {
        const auto name = static_cast<TextureNames::names>(row.id);
        const Game::TextureInfo info = textures->getTextureInfo(name);
        EXPECT_EQ(info.path, row.path) << row.id;
        EXPECT_EQ(info.rect, engine::Rect(0, 0, row.width, row.height)) << row.id;
        EXPECT_EQ(textures->getRect(name), info.rect) << row.id;
    }
}

// getTextureInfo hands out a copy, so a caller may change the path or the rectangle without
// affecting later lookups.
TEST_F(PictureServiceTest, ChangingACopyLeavesTheTableAlone) {
    auto textures = TextureManager::shared();
    Game::TextureInfo copy = textures->getTextureInfo(TextureNames::background);
    copy.path = "elsewhere.png";
    copy.rect.size.width = 1;
    EXPECT_EQ(textures->getTextureInfo(TextureNames::background).path, "textures/bg/bg.png");
    EXPECT_EQ(textures->getTextureInfo(TextureNames::background).rect.size.width, 720.0f);
}

// Two different outcomes meet here. An id without a row falls back to the error picture's texture,
// but an id whose row exists and whose file is missing gives null, so callers must be ready for
// null.
TEST_F(PictureServiceTest, TexturesComeFromTheCache) {
    auto textures = TextureManager::shared();
    engine::Texture2D* background = textures->getTexture(TextureNames::background);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background, engine::TextureCache::shared().getTextureForKey("textures/bg/bg.png"));
    EXPECT_EQ(textures->getTexture(static_cast<TextureNames::names>(12)),
              engine::TextureCache::shared().getTextureForKey("textures/misc/error.png"));
    EXPECT_EQ(textures->getTexture(TextureNames::marker), nullptr);  // its file is missing
}

TEST_F(PictureServiceTest, EveryCallMakesANewParticleSystem) {
    auto textures = TextureManager::shared();
    EXPECT_EQ(textures->getParticleEmitterInfo(ParticleEmitterNames::sparks).path, "particles/sparks1.plist");
    // Two requests for the same id must give distinct objects, since a particle system carries its
    // own position and running state and cannot serve two places at once.
    engine::ParticleSystem* first = textures->getParticleEmitter(ParticleEmitterNames::sparks);
    engine::ParticleSystem* second = textures->getParticleEmitter(ParticleEmitterNames::sparks);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The figure comes from the plist that the suite wrote, which proves that the file was read.
    EXPECT_EQ(first->getTotalParticles(), 24);
}

TEST_F(PictureServiceTest, UnknownParticleIdAssertsAndYieldsAnEmptyPath) {
    auto textures = TextureManager::shared();
    engine::LogCapture::clear();
    const auto unknown = static_cast<ParticleEmitterNames::names>(3);
    EXPECT_EQ(textures->getParticleEmitterInfo(unknown).path, "");
    const auto lines = engine::LogCapture::lines();
    // One failed assertion logs two lines, the message and then the place in the source. The line
    // number after "line:" is left unchecked, so edits to that source file do not break the test.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Assert failed: Wrong particle emitter name");
    EXPECT_NE(lines[1].find("Classes/TextureManager.cpp function:getParticleEmitterInfo line:"),
              std::string::npos)
        << lines[1];

    // Cleared again so that the count below covers getParticleEmitter alone, which must report the
    // unknown id once. Only that message is counted, because the engine may log something about
    // the empty path as well.
    engine::LogCapture::clear();
    EXPECT_EQ(textures->getParticleEmitter(unknown), nullptr);  // the engine cannot read an empty path
    EXPECT_EQ(engine::LogCapture::count("Assert failed: Wrong particle emitter name"), 1);
}

// The build's generated pictures against the table: every row loads, at the table's size.
TEST_F(PictureServiceTest, GeneratedAssetsMatchTheTable) {
#ifndef ZOLK_ASSET_DIR_PATH
    // Without the asset folder there is nothing to compare, so the test is reported as skipped and
    // not as passed.
    GTEST_SKIP() << "this build generates no assets";
#else
    // Has to come before shared(), as the pictures are preloaded on first use. The two pictures
    // missing from the suite's own folder are expected to load here.
    engine::FileUtils::shared().setResourceRoot(ZOLK_ASSET_DIR_PATH);
    auto textures = TextureManager::shared();
    for (const auto& [id, info] : textures->getTextureTable()) {
        engine::Texture2D* texture = engine::TextureCache::shared().getTextureForKey(info.path);
        ASSERT_NE(texture, nullptr) << info.path;
        EXPECT_EQ(texture->getContentSize(), info.rect.size) << info.path;
    }
    EXPECT_NE(textures->getParticleEmitter(ParticleEmitterNames::sparks), nullptr);
#endif
}

}  // namespace

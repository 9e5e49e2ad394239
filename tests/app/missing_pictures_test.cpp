// The game over an asset folder whose pictures are gone or cut short: every button keeps the size
// and place it has with its pictures, and runs still reach the game-over panel and play again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Classes/TextureManager.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/BMFont.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "tests/app/app_fixture.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace apptest {
namespace {

struct PictureDamage {
    const char* name;
    void (*apply)(const fs::path& file);
};

void PrintTo(const PictureDamage& damage, std::ostream* out) { *out << damage.name; }

void removePicture(const fs::path& file) { fs::remove(file); }

void cutPictureInHalf(const fs::path& file) {
    const std::string bytes = zolktest::readText(file.string());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
}

using ButtonRects = std::map<int, engine::Rect>;

void expectSameButtons(const ButtonRects& actual, const ButtonRects& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [tag, rect] : expected) {
        SCOPED_TRACE("button " + std::to_string(tag));
        ASSERT_EQ(actual.count(tag), 1u);
        const engine::Rect& got = actual.at(tag);
        EXPECT_NEAR(got.origin.x, rect.origin.x, 0.01f);
        EXPECT_NEAR(got.origin.y, rect.origin.y, 0.01f);
        EXPECT_NEAR(got.size.width, rect.size.width, 0.01f);
        EXPECT_NEAR(got.size.height, rect.size.height, 0.01f);
    }
}

class DamagedPicturesTest : public AppTest, public ::testing::WithParamInterface<PictureDamage> {
protected:
    void TearDown() override {
        AppTest::TearDown();
        engine::FontCache::shared().clear();  // its pages point into this test's folder
    }

    // Restarts the game over a copy of the assets with every picture damaged.
    void restartOverDamagedPictures() {
        std::error_code error;
        fs::copy(ZOLK_ASSET_DIR, fs::path(folder.path()) / "assets", fs::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        int damaged = 0;
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(folder.path()) / "assets")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
            GetParam().apply(entry.path());
            ++damaged;
        }
        ASSERT_GT(damaged, 0) << "no pictures among the assets";
        zolktest::GameOptions options;
        options.beforeStart = [this] {
            engine::FileUtils::shared().setResourceRoot(folder.path());
            // Keyed by the font's name, an earlier game's font would stand in for this folder's.
            engine::FontCache::shared().clear();
        };
        restartWith(options);
    }

    // Every button of the current scene by tag, as a rectangle on the window.
    ButtonRects buttonRects() const {
        ButtonRects rects;
        for (const auto* button : game->findAll<engine::MenuItemSprite>())
            rects[button->getTag()] = zolktest::HeadlessGame::windowRect(button);
        return rects;
    }

    // The menu once its board has slid in, and the play scene's buttons with the panel up after a run.
    void layOut(ButtonRects& menu, ButtonRects& level) {
        game->seconds(2.1);
        menu = buttonRects();
        enterPlayScene();
        playRunEndedByLift(1000);
        waitForPanel();
        level = buttonRects();
    }

    zolktest::TempFolder folder;
};

TEST_P(DamagedPicturesTest, ButtonsKeepTheSizeAndPlaceTheyHaveWithTheirPictures) {
    ButtonRects menuWithPictures, levelWithPictures;
    ASSERT_NO_FATAL_FAILURE(layOut(menuWithPictures, levelWithPictures));
    ASSERT_EQ(menuWithPictures.size(), 5u);
    ASSERT_EQ(levelWithPictures.size(), 5u);

    ASSERT_NO_FATAL_FAILURE(restartOverDamagedPictures());
    // Play's touch area is the picture table's, before anything moves.
    const engine::Size play = Game::TextureManager::shared()->getRect(Game::TextureNames::menuPlay).size;
    EXPECT_EQ(item(kPlay)->getContentSize(), play);

    ButtonRects menu, level;
    ASSERT_NO_FATAL_FAILURE(layOut(menu, level));
    {
        SCOPED_TRACE("menu");
        expectSameButtons(menu, menuWithPictures);
    }
    {
        SCOPED_TRACE("play scene");
        expectSameButtons(level, levelWithPictures);
    }
}

TEST_P(DamagedPicturesTest, RunsReachThePanelAndPlayAgain) {
    ASSERT_NO_FATAL_FAILURE(restartOverDamagedPictures());
    ASSERT_NO_FATAL_FAILURE(enterPlayScene());

    // A run ended by the lift, with the sound switched off and on again on the way: each switch swaps
    // the button's pictures for stand-ins of the same size.
    game->down(kMiddle);
    game->seconds(1.0);
    engine::MenuItemSprite* sound = item(kSoundButton);
    const engine::Size soundSize =
        Game::TextureManager::shared()->getRect(Game::TextureNames::levelSoundOn).size;
    EXPECT_EQ(sound->getContentSize(), soundSize);
    for (int press = 0; press < 2; ++press) {
        game->tap(sound, 1);
        EXPECT_EQ(sound->getContentSize(), soundSize);
    }
    game->up(kMiddle);
    game->frames(4);
    const std::string firstRun = labelText("00:");  // the time bar's label
    EXPECT_NE(firstRun, "00:00:00");
    EXPECT_EQ(labelText("Last: "), "Last: " + firstRun);

    // The panel slides in and its restart leads to a run ended by a blade.
    waitForPanel();
    engine::MenuItemSprite* restart = item(kPanelRestart);
    ASSERT_NE(restart, nullptr);
    ASSERT_TRUE(restart->isEnabled());
    const engine::Rect onWindow = zolktest::HeadlessGame::windowRect(restart);
    EXPECT_GE(onWindow.getMinX(), 0.0f);
    EXPECT_LE(onWindow.getMaxX(), 720.0f);
    game->tap(restart);
    game->seconds(0.6);

    game->clearJournal();
    game->down(kOnFirstBlade);
    game->frames(3);
    EXPECT_EQ(journalOf("NativeUtils.submitScore").size(), 0u) << "a shorter run is no record";
    EXPECT_EQ(effectsPlayed(Game::SoundEffectNames::bloodImpact), 1);
    game->up(kOnFirstBlade);
    waitForPanel();
    EXPECT_EQ(labelText("Best: "), "Best: " + firstRun);
    EXPECT_TRUE(item(kPanelRestart)->isEnabled());

    // The sound-on picture was asked for four times; its stand-in is reported once.
    const std::string soundOn =
        "picture " + std::to_string(Game::TextureNames::levelSoundOn) + " did not load";
    EXPECT_EQ(engine::LogCapture::count(soundOn), 1);
    EXPECT_EQ(engine::LogCapture::count("Assert failed"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, DamagedPicturesTest,
                         ::testing::Values(PictureDamage{"Missing", removePicture},
                                           PictureDamage{"CutInHalf", cutPictureInHalf}),
                         [](const ::testing::TestParamInfo<PictureDamage>& info) { return info.param.name; });

}  // namespace
}  // namespace apptest

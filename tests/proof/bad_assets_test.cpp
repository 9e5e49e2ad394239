// The game over damaged asset folders: every asset missing, and each kind of file damaged. It still
// starts into the menu, plays a run, reaches the game-over panel and plays again, with one log line
// for each bad file and no assertion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/MenuScene.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/desktop/SdlMixerAudioBackend.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/BMFont.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "tests/proof/proof_game.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;

namespace prooftest {
namespace {

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void truncateToHalf(const fs::path& path) {
    writeBytes(path, readBytes(path).substr(0, fs::file_size(path) / 2));
}

// Every line cut in the middle, with stray text after the cut.
void breakLines(const fs::path& path) {
    std::istringstream in(readBytes(path));
    std::string out, line;
    while (std::getline(in, line)) out += line.substr(0, line.size() / 2) + " =\"?? x=\n";
    writeBytes(path, out);
}

void notXml(const fs::path& path) { writeBytes(path, "this is { not < XML at all\n\x01\x02\n"); }

// Random bytes of the file's own size.
void noise(const fs::path& path) {
    std::mt19937 random(static_cast<unsigned>(fs::file_size(path)));
    std::string bytes(fs::file_size(path), '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    writeBytes(path, bytes);
}

struct Damage {
    const char* name;
    /// Files of this ending are damaged; empty: every asset is removed.
    const char* suffix;
    std::function<void(const fs::path&)> apply;
    /// The damage shows only to a backend that decodes sound.
    bool decodingSound = false;
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

class BadAssetsTest : public ::testing::TestWithParam<Damage> {
protected:
    void TearDown() override {
        game.reset();
        engine::FontCache::shared().clear();  // its pages point into this test's folder
        if (GetParam().decodingSound) engine::AudioEngine::shared().setBackend(nullptr);
    }

    // Damages the asset copy, starts the game over it and plays: the menu, a run, the panel, its
    // restart and a second run.
    void playThrough() {
        const Damage& damage = GetParam();
        if (damage.suffix[0] == '\0') {
            // Every file the build generated is missing. Those that only another asset names (the font's
            // page, the sparks' picture) are never asked for, so they are not expected in the log.
            const fs::path all = fs::path(root.path()) / "all";
            ASSERT_TRUE(copyAssets(all));
            std::string named;
            for (const char* suffix : {".fnt", ".plist"})
                for (const std::string& file : assetFiles(all, suffix))
                    named += readBytes(all / "assets" / file);
            for (const std::string& file : assetFiles(all, ""))
                if (named.find(fs::path(file).filename().string()) == std::string::npos) bad.push_back(file);
            fs::create_directories(fs::path(root.path()) / "assets");
        } else {
            ASSERT_TRUE(copyAssets(root.path()));
            bad = assetFiles(root.path(), damage.suffix);
            ASSERT_FALSE(bad.empty()) << "no " << damage.suffix << " files among the assets";
            for (const std::string& file : bad) damage.apply(fs::path(root.path()) / "assets" / file);
        }

        zolktest::GameOptions options;
        options.beforeStart = [&] {
            engine::FileUtils::shared().setResourceRoot(root.path());
            // The font cache is keyed by the font's name alone and outlives a game: an earlier test's
            // good font would stand in for the damaged one.
            engine::FontCache::shared().clear();
            if (damage.decodingSound) {
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                engine::AudioEngine::shared().setBackend(engine::SdlMixerAudioBackend::open());
            }
        };
        game = std::make_unique<zolktest::HeadlessGame>(options);
        ASSERT_TRUE(game->started());
        ASSERT_NE(game->find<Game::MenuScene>(), nullptr);
        Player player(*game);
        ASSERT_TRUE(player.enterPlayScene()) << "Play cannot be pressed";
        // Long enough for the blades to reach the walls, so the sparks are made.
        ASSERT_TRUE(player.runHeldFor(240)) << "no run ended";
        player.seconds(1.2);
        engine::MenuItemSprite* restart = player.item(kPanelRestart);
        ASSERT_NE(restart, nullptr) << "no game-over panel";
        game->tap(restart);
        player.seconds(0.6);
        ASSERT_TRUE(player.runHeldFor(240)) << "the panel's restart did not lead to a second run";
        EXPECT_EQ(engine::LogCapture::count("Assert failed"), 0);
    }

    zolktest::TempFolder root;
    std::vector<std::string> bad;
    std::unique_ptr<zolktest::HeadlessGame> game;
};

TEST_P(BadAssetsTest, GameStartsPlaysAndReachesThePanelNamingEveryBadFile) {
    ASSERT_NO_FATAL_FAILURE(playThrough());
    for (const std::string& file : bad)
        EXPECT_FALSE(logLinesWith(file).empty()) << file << " failed silently";
}

// A bad file is named once, however often the game asks for it (every wall touch asks for the sparks
// description and the wall sound again).
TEST_P(BadAssetsTest, EachBadFileGetsOneLogLine) {
    ASSERT_NO_FATAL_FAILURE(playThrough());
    for (const std::string& file : bad) {
        const auto lines = logLinesWith(file);
        EXPECT_EQ(lines.size(), 1u) << file << ":\n" << ::testing::PrintToString(lines);
    }
}

std::string caseName(const ::testing::TestParamInfo<Damage>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Damages, BadAssetsTest,
                         ::testing::Values(Damage{"FontWithBrokenLines", ".fnt", breakLines},
                                           Damage{"PlistNotXml", ".plist", notXml},
                                           Damage{"OggOfNoise", ".ogg", noise, true}),
                         caseName);

// Buttons whose pictures fail to load keep the table's size, so Play can still be pressed.
INSTANTIATE_TEST_SUITE_P(PictureDamages, BadAssetsTest,
                         ::testing::Values(Damage{"EveryAssetMissing", "", nullptr},
                                           Damage{"TruncatedPng", ".png", truncateToHalf}),
                         caseName);

}  // namespace
}  // namespace prooftest

/*
 * Plays one short run without a screen and prints the remembered values in a fixed order, which
 * the persistence tests compare as one text. The stages build on each other: the JVM, the game,
 * the menu's play button, then the play scene. A stage that fails returns its own status, 2 to 5,
 * before anything goes to standard output, so the parent can tell how far the start came.
 */
#include "tests/app/restart_child.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Classes/LevelScene.h"
#include "Classes/SettingsManager.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/support/GameHarness.h"

namespace apptest {
namespace {

engine::MenuItemSprite* itemTagged(const zolktest::HeadlessGame& game, int tag) {
    for (auto* item : game.findAll<engine::MenuItemSprite>())
        if (item->getTag() == tag) return item;
    return nullptr;
}

std::string labelStartingWith(const zolktest::HeadlessGame& game, const std::string& prefix) {
    for (auto* label : game.findAll<engine::LabelBMFont>())
        if (label->getString().rfind(prefix, 0) == 0) return label->getString();
    return "";
}

}  // namespace

int runRestartedGame(const char* dataFolder) {
    if (!zolktest::startJvm()) {
        std::fprintf(stderr, "restarted game: no JVM\n");
        return 2;
    }
    zolktest::GameOptions options;
    options.dataFolder = dataFolder;
    auto game = std::make_unique<zolktest::HeadlessGame>(options);
    if (!game->started()) return 3;

    game->seconds(1.6);
    engine::MenuItemSprite* play = itemTagged(*game, 1);
    if (play == nullptr) return 4;
    game->tap(play);
    game->seconds(1.1);
    engine::MenuItemSprite* sound = itemTagged(*game, 3);
    if (sound == nullptr || game->find<Game::LevelScene>() == nullptr) return 5;

    std::printf("sound=%d\n", Game::SettingsManager::shared()->isSoundOn() ? 1 : 0);
    std::printf("soundPicture=%s\n", zolktest::HeadlessGame::pictureOf(sound->getNormalImage()).c_str());
    std::printf("effectsVolume=%g\n", game->audio().effectsVolume());

    // A short run, so the panel shows the best time the game remembered.
    game->freezeClock(true);
    game->down(engine::Vec2(360, 640));
    // With the clock frozen the run lasts exactly 1000 ms, so "Last" reads 00:01:00 each time; on
    // a fresh folder that is the best time as well.
    game->advanceClock(1000);
    game->frames(1);
    game->up(engine::Vec2(360, 640));
    // The end of a run follows the lift by a few frames; printing earlier would show the old
    // labels.
    game->frames(4);
    std::printf("last=%s\n", labelStartingWith(*game, "Last: ").c_str());
    std::printf("best=%s\n", labelStartingWith(*game, "Best: ").c_str());
    game.reset();
    std::fflush(stdout);
    return 0;
}

}  // namespace apptest

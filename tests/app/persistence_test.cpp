// What survives a restart of the game over the same data folder: the best time and the sound
// switch. The restarted game runs in a fresh process (this program, re-run in its child mode).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

// Runs this test program in its restarted-game mode over `dataFolder`; its standard output.
std::string runRestartedProcess(const std::string& dataFolder, int& status) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv("ZOLK_CHILD_DATA_DIR", dataFolder.c_str(), 1);
    FILE* child = popen(("'" + self + "'").c_str(), "r");
    unsetenv("ZOLK_CHILD_DATA_DIR");
    std::string output;
    if (child == nullptr) {
        status = -1;
        return output;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr) output += buffer;
    status = pclose(child);
    return output;
}

TEST_F(AppTest, BestTimeAndSoundSwitchSurviveARestart) {
    zolktest::TempFolder data;
    restartWith({.dataFolder = data.path()});
    enterPlayScene();
    game->seconds(1.0);
    playRunEndedByLift(12345);
    playRunEndedByLift(0);  // ignored: the panel is up, no touch reaches the scene
    game->tap(item(kSoundButton), 1);
    ASSERT_EQ(labelText("Best: "), "Best: 00:12:34");
    game.reset();

    int status = 0;
    const std::string output = runRestartedProcess(data.path(), status);
    ASSERT_EQ(status, 0) << output;
    const std::string soundOff = zolktest::HeadlessGame::picturePath(Game::TextureNames::levelSoundOff);
    EXPECT_EQ(output,
              "sound=0\n"
              "soundPicture=" +
                  soundOff +
                  "\n"
                  "effectsVolume=0\n"
                  "last=Last: 00:01:00\n"
                  "best=Best: 00:12:34\n");
}

TEST_F(AppTest, AFreshDataFolderStartsWithSoundOnAndNoBestTime) {
    zolktest::TempFolder data;
    int status = 0;
    const std::string output = runRestartedProcess(data.path(), status);
    ASSERT_EQ(status, 0) << output;
    const std::string soundOn = zolktest::HeadlessGame::picturePath(Game::TextureNames::levelSoundOn);
    EXPECT_EQ(output,
              "sound=1\n"
              "soundPicture=" +
                  soundOn +
                  "\n"
                  "effectsVolume=1\n"
                  "last=Last: 00:01:00\n"
                  "best=Best: 00:01:00\n");
}

}  // namespace
}  // namespace apptest

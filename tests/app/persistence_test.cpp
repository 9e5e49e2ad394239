// What survives a restart of the game over the same data folder: the best time and the sound
// switch. The restarted game runs in a fresh process (this program, re-run in its child mode).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/SettingsManager.h"
#include "platform/engine/settings/SettingsFile.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/app/app_fixture.h"
#include "tests/support/TestFiles.h"

namespace {
std::mutex g_syncMutex;
std::vector<std::thread::id> g_syncThreads;  // the thread of each file sync of this program
}  // namespace

// Every file sync of this program is noted with its thread, then done.
extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    {
        std::lock_guard<std::mutex> lock(g_syncMutex);
        g_syncThreads.push_back(std::this_thread::get_id());
    }
    return real != nullptr ? real(fd) : -1;
}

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

// Waits for the store's writes; every file sync since the list was cleared must have been on another
// thread than this one, and at least one made; what the settings file now holds lands in `onDisk`.
void expectSyncedOffThisThread(std::map<std::string, std::string>& onDisk) {
    ASSERT_TRUE(engine::SettingsStore::shared().finishWrites());
    std::vector<std::thread::id> syncs;
    {
        std::lock_guard<std::mutex> lock(g_syncMutex);
        syncs = g_syncThreads;
    }
    EXPECT_FALSE(syncs.empty()) << "nothing reached the disk";
    for (const std::thread::id thread : syncs) EXPECT_NE(thread, std::this_thread::get_id());
    ASSERT_TRUE(
        engine::parseSettings(zolktest::readText(engine::SettingsStore::shared().filePath()), onDisk));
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

// A run's start and end and the sound switch store what they change, but the disk is waited for on the
// store's own writer thread, never in a frame.
TEST_F(AppTest, PlayStoresItsRecordsWithoutAFrameWaitingForTheDisk) {
    enterPlayScene();
    game->seconds(1.0);
    {
        std::lock_guard<std::mutex> lock(g_syncMutex);
        g_syncThreads.clear();
    }
    playRunEndedByLift(2345);
    waitForPanel();
    game->tap(item(kSoundButton), 1);
    std::map<std::string, std::string> onDisk;
    ASSERT_NO_FATAL_FAILURE(expectSyncedOffThisThread(onDisk));
    EXPECT_EQ(onDisk["levels.level.GlobalWorld_level0.slowest"], "2345");
    EXPECT_EQ(onDisk[Game::soundSwitchKey], "false");
}

// The launch stores the kit's values too, with the disk waited for on the writer thread as well.
TEST_F(AppTest, LaunchStoresTheKitsValuesWithoutWaitingForTheDisk) {
    zolktest::TempFolder data;
    game.reset();
    {
        std::lock_guard<std::mutex> lock(g_syncMutex);
        g_syncThreads.clear();
    }
    restartWith({.dataFolder = data.path()});
    std::map<std::string, std::string> onDisk;
    ASSERT_NO_FATAL_FAILURE(expectSyncedOffThisThread(onDisk));
    EXPECT_NE(onDisk["store.kv.referrer"].find("ZOLK"), std::string::npos);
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

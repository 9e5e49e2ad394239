// A game process killed (SIGKILL) right after a run has ended keeps that run's best time and the
// sound switch set during it: a restarted game over the same data folder shows both.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/SettingsManager.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "tests/proof/kill_child.h"
#include "tests/proof/proof_game.h"
#include "tests/support/GameHarness.h"

extern char** environ;

namespace prooftest {

int runKilledGame(const char* dataFolder, std::int64_t holdMs, bool switchSound) {
    if (!zolktest::startJvm()) return 2;
    zolktest::GameOptions options;
    options.dataFolder = dataFolder;
    zolktest::HeadlessGame game(options);
    Player player(game);
    if (!game.started() || !player.enterPlayScene()) return 3;

    const engine::Vec2 at(360, 640);
    game.freezeClock(true);
    const std::int64_t startMs = game.clockMs();
    game.down(at);
    player.frames(1);
    game.advanceClock(holdMs);
    if (switchSound) {
        // A second finger on the sound button while the run goes on.
        const engine::Vec2 button = zolktest::HeadlessGame::centreOf(player.item(kSoundButton));
        game.down(button, 1);
        player.frames(1);
        game.up(button, 1);
        player.frames(1);
    }
    game.up(at);
    const int endedBefore = engine::LogCapture::count("Ended level with index: 0.");
    for (int i = 0; i < 10 && engine::LogCapture::count("Ended level with index: 0.") == endedBefore; ++i)
        player.frames(1);
    if (engine::LogCapture::count("Ended level with index: 0.") == endedBefore) return 4;
    std::printf("ended %lld sound %d\n", static_cast<long long>(game.clockMs() - startMs),
                Game::SettingsManager::shared()->isSoundOn() ? 1 : 0);
    std::fflush(stdout);
    // Plays on (the panel sliding in) until killed. Headless frames take microseconds, so a frame
    // count would run out before a busy parent's kill lands; the bound is wall time instead.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) player.frames(1);
    return 5;
}

namespace {

struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

// This program again, in its killed-game mode, its standard output on a pipe.
Child spawnKilledGame(const std::string& folder, std::int64_t holdMs, bool switchSound) {
    Child child;
    int fds[2];
    if (::pipe(fds) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string mode = std::string(kKillChildVariable) + "=" + folder + "|" + std::to_string(holdMs) +
                             "|" + (switchSound ? "1" : "0");
    std::vector<std::string> env{mode};
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(self.c_str()), nullptr};
    if (posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    child.out = ::fdopen(fds[0], "r");
    return child;
}

TEST(KillAfterRunTest, BestTimeAndSoundSwitchOutliveAKillRightAfterTheRun) {
    zolktest::TempFolder data;
    struct Trial {
        std::int64_t holdMs;
        bool switchSound;
    };
    // Longer, shorter (the best stays), longer again; the switch flips in some runs only.
    const Trial trials[] = {{4200, true}, {2500, false}, {9100, true}, {9000, true}, {12750, false}};
    std::int64_t best = 0;
    bool soundOn = true;
    for (const Trial& trial : trials) {
        SCOPED_TRACE("run held " + std::to_string(trial.holdMs) + " ms");
        Child child = spawnKilledGame(data.path(), trial.holdMs, trial.switchSound);
        ASSERT_GT(child.pid, 0);
        ASSERT_NE(child.out, nullptr);
        char line[128] = {};
        const bool told = std::fgets(line, sizeof line, child.out) != nullptr;
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        std::fclose(child.out);
        ASSERT_TRUE(told) << "the game ended with status " << status << " before its run ended";
        long long ran = 0;
        int sound = -1;
        ASSERT_EQ(std::sscanf(line, "ended %lld sound %d", &ran, &sound), 2) << line;
        ASSERT_TRUE(WIFSIGNALED(status));
        if (trial.switchSound) soundOn = !soundOn;
        ASSERT_EQ(sound, soundOn ? 1 : 0);
        best = std::max<std::int64_t>(best, ran);

        zolktest::GameOptions options;
        options.dataFolder = data.path();
        zolktest::HeadlessGame game(options);
        Player player(game);
        ASSERT_TRUE(player.enterPlayScene());
        EXPECT_EQ(Game::SettingsManager::shared()->isSoundOn(), soundOn);
        EXPECT_EQ(Game::ProgressManager::shared()->getBestTime(), best);
    }
}

}  // namespace
}  // namespace prooftest

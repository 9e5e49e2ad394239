// The start hook, run in launches of their own (child processes): every launch starts the 48-bit
// generator somewhere else, so the first run's blades differ from one launch to the next.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "jni/main.h"

namespace {

// A child that starts as every launch does, from the generator's state at program start, runs the
// start hook when asked, and reports its first draw.
long firstDrawOfALaunch(bool runStartHook) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        srand48(0x1234ABCD);  // the same state in every launch before the game starts
        if (runStartHook) native_app_init(nullptr, nullptr);
        const long draw = lrand48();
        const bool written = write(fds[1], &draw, sizeof draw) == static_cast<ssize_t>(sizeof draw);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    long draw = -1;
    if (child < 0 || read(fds[0], &draw, sizeof draw) != static_cast<ssize_t>(sizeof draw)) draw = -1;
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? draw : -1;
}

TEST(StartHookTest, EveryLaunchSeedsTheGeneratorDifferently) {
    const long unseeded = firstDrawOfALaunch(false);
    ASSERT_GE(unseeded, 0);
    EXPECT_EQ(firstDrawOfALaunch(false), unseeded);  // without the hook every launch draws alike
    std::set<long> draws;
    for (int launch = 0; launch < 4; ++launch) {
        const long draw = firstDrawOfALaunch(true);
        ASSERT_GE(draw, 0);
        EXPECT_NE(draw, unseeded);
        draws.insert(draw);
    }
    EXPECT_EQ(draws.size(), 4u);
}

}  // namespace

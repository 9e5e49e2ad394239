// The real game in the real host with scripted input and a fixed step: when a lifted finger ends the
// run, when the game-over panel's servo sounds, when the panel arrives and when its buttons answer,
// counted in the host's frames (each reads its input, then runs), and that every launch sends the
// blades elsewhere. 720 x 1280: one model point a point.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "tests/desktop/picture_checks.h"
#include "tests/desktop/process_run.h"

using namespace zolktest;

namespace {

// Frame k runs at loop time (k - 1) / 60 s and reads what the script holds up to then.
int frameReading(double ms) { return static_cast<int>((ms * 60.0 + 999.0) / 1000.0) + 1; }

// Play at 2.5 s, a run from 5.0 s whose finger is lifted at 5.295 s (read by frame 319), then the
// panel's restart button pressed at `restartMs`.
std::string runScript(int restartMs) {
    return "2500 down 200 765\n2550 up 200 765\n"
           "4995 down 360 640\n5295 up 360 640\n" +
           std::to_string(restartMs) + " down 380 285\n6511 up 380 285\n";
}

// The frames at which each effect starts to sound (one more of it than in the frame before).
std::map<std::string, std::vector<int>> effectStarts(const std::string& soundLog) {
    std::map<std::string, std::vector<int>> starts;
    std::map<std::string, int> before;
    std::ifstream in(soundLog);
    const std::regex frameField("^frame=([0-9]+) ");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, frameField)) continue;
        const int frame = std::stoi(m[1]);
        std::map<std::string, int> now;
        const auto at = line.find(" effects=");
        std::string list = at == std::string::npos ? "-" : line.substr(at + 9);
        for (std::size_t from = 0; list != "-" && from <= list.size();) {
            const auto bar = list.find('|', from);
            ++now[list.substr(from, bar == std::string::npos ? std::string::npos : bar - from)];
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        for (const auto& [name, count] : now)
            if (count > before[name]) starts[name].push_back(frame);
        before = now;
    }
    return starts;
}

int firstAfter(const std::vector<int>& frames, int after) {
    for (int f : frames)
        if (f > after) return f;
    return -1;
}

class GameTiming : public ::testing::Test {
protected:
    RunResult zolk(const std::string& name, const std::string& script, std::vector<std::string> args) {
        std::ofstream(folder_.file(name + ".txt")) << script;
        std::vector<std::string> argv = {ZOLK_PROGRAM,
                                         "--hidden",
                                         "--size",
                                         "720x1280",
                                         "--fixed-step",
                                         "--data-dir",
                                         folder_.file(name + "-data"),
                                         "--script",
                                         folder_.file(name + ".txt"),
                                         "--sound-log",
                                         folder_.file(name + "-sound.txt"),
                                         "--frames",
                                         "400"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(
            folder_,
            "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=handle_segv=0:detect_leaks=0",
            argv);
    }
    std::string shot(const std::string& name, int frame) {
        return std::to_string(frame) + ":" + folder_.file(name + "-" + std::to_string(frame) + ".png");
    }
    Picture picture(const std::string& name, int frame) {
        return readPng(folder_.file(name + "-" + std::to_string(frame) + ".png"));
    }
    TempFolder folder_;
};

TEST_F(GameTiming, ALiftEndsTheRunThreeFramesLaterAndThePanelKeepsItsFrames) {
    const int lift = frameReading(5295);
    ASSERT_EQ(lift, 319);
    const int over = lift + 3;  // the game over, if the run ends when it should
    // The restart pressed in the frame that makes the buttons usable, and in the one after.
    const int tooEarly = frameReading(6445), inTime = frameReading(6461);
    ASSERT_EQ(tooEarly, over + 66);
    ASSERT_EQ(inTime, over + 67);

    auto result = zolk("first", runScript(6445),
                       {"--screenshot", shot("first", 318), "--screenshot", shot("first", over + 31),
                        "--screenshot", shot("first", over + 59), "--screenshot", shot("first", over + 60),
                        "--screenshot", shot("first", over + 61)});
    ASSERT_EQ(result.status, 0) << result.err;
    auto starts = effectStarts(folder_.file("first-sound.txt"));

    // The lift, read by frame 319, ends the run (the wrong-move sound) in frame 322: 0.05 s later.
    ASSERT_EQ(starts["wrong 3.ogg"].size(), 1u) << "a blade ended the run first";
    EXPECT_EQ(starts["wrong 3.ogg"].front(), over);
    EXPECT_TRUE(starts["Sword Impact Blood.ogg"].empty());
    // The panel's servo 0.5 s after the game over.
    EXPECT_EQ(firstAfter(starts["high servo2.ogg"], over), over + 30);
    // Its 0.5 s slide starts then: one frame in, 1/30 of the slide's time, 2^(-1/3) of the way short
    // (its right edge near x = 97 of 468).
    const Picture started = picture("first", over + 31);
    EXPECT_GT(share(started, 40, 300, 85, 500, isMetalGrey), 0.5);
    EXPECT_LT(share(started, 110, 300, 170, 500, isMetalGrey), 0.05);
    // It arrives 0.5 s later: its edges still move into frame 60 and stay from then on.
    const Picture before = picture("first", over + 59), arrived = picture("first", over + 60),
                  after = picture("first", over + 61);
    for (const int x0 : {0, 462}) {
        SCOPED_TRACE(x0);
        EXPECT_FALSE(sameRegion(before, arrived, x0, 260, x0 + 8, 560));
        EXPECT_TRUE(sameRegion(arrived, after, x0, 260, x0 + 8, 560));
    }
    // The buttons answer from 1.1 s after the game over: a press read in frame 66 is not taken...
    EXPECT_EQ(firstAfter(starts["MenuItemClick.ogg"], over), -1);
    EXPECT_TRUE(starts["high servo3.ogg"].empty());

    // ... one read in frame 67 is: the click and the slide-out come with the release.
    result = zolk("second", runScript(6461), {});
    ASSERT_EQ(result.status, 0) << result.err;
    starts = effectStarts(folder_.file("second-sound.txt"));
    EXPECT_EQ(starts["wrong 3.ogg"], std::vector<int>{over});
    EXPECT_EQ(firstAfter(starts["MenuItemClick.ogg"], over), frameReading(6511));
    EXPECT_EQ(firstAfter(starts["high servo3.ogg"], over), frameReading(6511));
}

TEST_F(GameTiming, TwoLaunchesOfOneScriptSendTheBladesDifferentWays) {
    for (const char* name : {"one", "two"}) {
        const auto result = zolk(name, runScript(6445), {"--screenshot", shot(name, 318)});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    const Picture one = picture("one", 318), two = picture("two", 318);
    ASSERT_EQ(one.width, 720);
    ASSERT_EQ(two.width, 720);
    // 17 frames into the run the blades are elsewhere; the border line is where it was.
    EXPECT_FALSE(sameRegion(one, two, 20, 20, 700, 1150));
    EXPECT_TRUE(sameRegion(one, two, 0, 0, 720, 10));
}

}  // namespace

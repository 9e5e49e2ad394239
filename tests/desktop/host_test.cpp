// The host program: its command line and scripts, and the real program run with a small game of its
// own, both without an X server (SDL's offscreen driver) and under Xvfb.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop/DataFolder.h"
#include "desktop/HostOptions.h"
#include "desktop/TouchScript.h"
#include "tests/desktop/gl_fixture.h"
#include "tests/desktop/process_run.h"
#include "tests/desktop/xvfb.h"

using zolk::HostOptions;
using zolk::ScriptEvent;
using zolktest::isColour;

namespace {

// Puts a program name in front, since the parser takes main's argc and argv and the first entry
// there is the name, not an option. `args` is a copy, so the insert leaves the caller's table of
// cases alone.
bool parse(std::vector<const char*> args, HostOptions& options, std::string& error) {
    args.insert(args.begin(), "zolk");
    return zolk::parseHostOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(HostOptionsTest, ReadsEveryOption) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--size", "360x640", "--data-dir", "/d", "--resources", "/r", "--script", "s.txt",
                       "--screenshot", "150:menu.png", "--screenshot", "2:b:c.png", "--frames", "300",
                       "--fixed-step", "--hidden", "--sound-log", "sound.txt"},
                      o, error))
        << error;
    EXPECT_EQ(o.width, 360);
    EXPECT_EQ(o.height, 640);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.resourceRoot, "/r");
    EXPECT_EQ(o.scriptPath, "s.txt");
    // Stops the test here on a wrong count, because the next lines index into the vector.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 150u);
    EXPECT_EQ(o.screenshots[0].path, "menu.png");
    // Only the first colon splits the frame from the path: "2:b:c.png" is frame 2 and the file
    // "b:c.png".
    EXPECT_EQ(o.screenshots[1].path, "b:c.png");
    EXPECT_EQ(o.frames, 300u);
    EXPECT_TRUE(o.fixedStep);
    EXPECT_TRUE(o.hidden);
    EXPECT_EQ(o.soundLog, "sound.txt");
    EXPECT_FALSE(o.help);

    HostOptions defaults;
    ASSERT_TRUE(parse({}, defaults, error));
    // With no --size the width stays 0, which cannot be mistaken for a size that was asked for,
    // since even 10x10 is refused.
    EXPECT_EQ(defaults.width, 0);
    EXPECT_TRUE(defaults.dataDir.empty());
    EXPECT_FALSE(defaults.fixedStep);
}

TEST(HostOptionsTest, RefusesBadValuesWithOneLine) {
    // An option that ends the command line without its value is refused (--size, --data-dir), and
    // so is a well-formed value out of range (10x10). Frames count from 1, so 0 is refused both as
    // a limit and as a screenshot's frame.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--size"},
        {"--size", "720"},
        {"--size", "10x10"},
        {"--size", "7x-1"},
        {"--frames", "0"},
        {"--frames", "ten"},
        {"--screenshot", "menu.png"},
        {"--screenshot", "0:a.png"},
        {"--screenshot", "5:"},
        {"--data-dir"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front());
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error));
        EXPECT_FALSE(error.empty());
        // The message must hold no line break: the program tests below count the lines on stderr
        // and expect exactly one for a bad option.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(TouchScriptTest, ReadsEventsCommentsAndFingers) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(
        zolk::parseTouchScript("# a run\n"
                               "0 down 100 200\n"
                               "\n"
                               "16.5 move 110.5 210   # drag\n"
                               "20 down 5 6 2\n"
                               "500 up 110 210\n"
                               "600 background\n700 foreground\n800 quit\n",
                               events, error))
        << error;
    // Nine lines of text give seven events: the comment line and the blank line add none, and the
    // "# drag" after a move is cut off.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Down);
    EXPECT_FLOAT_EQ(events[0].x, 100);
    EXPECT_FLOAT_EQ(events[0].y, 200);
    // A line without a finger number means finger 0; "20 down 5 6 2" names finger 2 with its last
    // word.
    EXPECT_EQ(events[0].finger, 0);
    EXPECT_DOUBLE_EQ(events[1].ms, 16.5);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Move);
    EXPECT_FLOAT_EQ(events[1].x, 110.5f);
    EXPECT_EQ(events[2].finger, 2);
    EXPECT_EQ(events[3].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(events[4].kind, ScriptEvent::Kind::Background);
    EXPECT_EQ(events[5].kind, ScriptEvent::Kind::Foreground);
    EXPECT_EQ(events[6].kind, ScriptEvent::Kind::Quit);
}

TEST(TouchScriptTest, NamesTheLineItCannotRead) {
    // Lines count from 1. Times may not go back (8 after 9), and "nan" needs a refusal of its own,
    // as every ordering comparison with it is false. -2147483649 is one below the smallest 32-bit
    // int.
    const struct {
        const char* text;
        const char* line;
    } bad[] = {
        {"0 down 1 2\nten down 1 2\n", "line 2"},
        {"5 down 1\n", "line 1"},
        {"5 hop 1 2\n", "line 1"},
        {"9 down 1 2\n8 up 1 2\n", "line 2"},
        {"1 up 1 2 -3\n", "line 1"},
        {"1 quit now\n", "line 1"},
        {"-1 quit\n", "line 1"},
        {"1 down 1 2 3 4\n", "line 1"},
        {"1\n", "line 1"},
        {"1 down 1 2 x\n", "line 1"},
        {"nan quit\n", "line 1"},
        // Numbers that would not fit the events they become.
        {"1 down 1e30 1e30\n", "line 1: x and y must lie within"},
        {"0 quit\n1 move 5 -2000000\n", "line 2: x and y must lie within"},
        {"1 down 1 2 99999999999\n", "line 1: finger number out of range: 99999999999"},
        {"1 up 1 2 -2147483649\n", "line 1: finger number out of range"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(zolk::parseTouchScript(c.text, events, error));
        // Looks for a part of the message, so a row can ask for the line number alone or for the
        // reason as well.
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
}

// The real host, run with the test game, in a fresh folder that is also its data folder.
class HostProgramTest : public ::testing::TestWithParam<const char*> {
protected:
    // ASan builds: the JVM needs its own SEGV handling, and Mesa leaks at exit.
    static constexpr const char* kSanitizers = "ASAN_OPTIONS=handle_segv=0:detect_leaks=0 ";

    // `extraEnv`: more NAME=value words for the program's environment.
    std::string prefix(const std::string& extraEnv = "") const {
        // Under xvfb the driver variable is removed so that SDL chooses for itself on the X server
        // that the wrapper starts. `extraEnv` stands before the wrapper, which hands it down to
        // the program. kSanitizers ends in a space, so more words can follow it directly.
        const std::string display = GetParam();
        if (display == "xvfb")
            return "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + std::string(kSanitizers) + extraEnv +
                   " " + zolktest::kXvfbRun;
        return "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(kSanitizers) + extraEnv;
    }
    void SetUp() override {
        // The shell is asked only for the xvfb parameter. A skip in SetUp keeps the test body from
        // running, so a machine without xvfb-run still runs the offscreen half.
        if (std::string(GetParam()) == "xvfb" && std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    }
    // Relative file names in `args` end up in folder_, which is where the tests look for the
    // pictures and logs.
    zolktest::RunResult host(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {ZOLK_DEMO_HOST, "--hidden", "--data-dir", folder_.path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return zolktest::runProgram(folder_, prefix(), argv);
    }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the program starts. A second call in one test would overwrite the first script.
    std::string writeScript(const std::string& text) {
        const std::string path = folder_.file("script.txt");
        std::ofstream(path) << text;
        return path;
    }

    zolktest::TempFolder folder_;
};

TEST_P(HostProgramTest, ScriptedTouchesReachTheGameAndScreenshotsShowThem) {
    // A fixed step is 1/60 s and frame 1 is at 0 ms, so frame 2 (about 17 ms) has read only the
    // first line and frame 10 (150 ms) has read all four. Finger 3 is never lifted.
    const std::string script = writeScript(
        "0 down 100 100\n"
        "50 move 300 500\n"
        "60 down 60 700 3\n"
        "100 up 300 500\n");
    const auto result = host({"--size", "360x800", "--fixed-step", "--script", script, "--screenshot",
                              "2:first.png", "--screenshot", "10:moved.png", "--frames", "12"});
    ASSERT_EQ(result.status, 0) << result.err;

    const auto first = zolktest::readPng(folder_.file("first.png"));
    ASSERT_EQ(first.width, 360);
    ASSERT_EQ(first.height, 800);
    EXPECT_TRUE(isColour(first.at(100, 100), 255, 255, 255));  // under the mouse
    EXPECT_TRUE(isColour(first.at(300, 500), 0, 0, 0));

    const auto moved = zolktest::readPng(folder_.file("moved.png"));
    ASSERT_EQ(moved.width, 360);
    EXPECT_TRUE(isColour(moved.at(300, 500), 255, 255, 255));
    EXPECT_TRUE(isColour(moved.at(318, 518), 255, 255, 255));  // the square's 40 x 40 reach
    // 322 is 22 points right of the touch at 300, past the half width of 20, while 318 above is
    // inside it: the square is centred on the touch.
    EXPECT_TRUE(isColour(moved.at(322, 500), 0, 0, 0));
    // The old place is black again, so the square moved and left no copy behind.
    EXPECT_TRUE(isColour(moved.at(100, 100), 0, 0, 0));
    EXPECT_TRUE(isColour(moved.at(60, 700), 255, 0, 0));  // the touch-screen finger
}

TEST_P(HostProgramTest, BackgroundStopsDrawingUntilTheForeground) {
    // No --frames here: the quit at 500 ms is what ends the run.
    const std::string script = writeScript("100 background\n300 foreground\n500 quit\n");
    const auto result =
        host({"--size", "180x320", "--fixed-step", "--script", script, "--sound-log", "sound.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::ifstream log(folder_.file("sound.txt"));
    int frames = 0, before = 0, after = 0;
    // The sound log has one line for each frame drawn, so it shows when drawing stopped without
    // any screenshot.
    for (std::string line; std::getline(log, line);) {
        ++frames;
        const auto at = line.find(" ms=");
        ASSERT_NE(at, std::string::npos) << line;
        // Skips the four characters of " ms="; stol then reads the digits and stops at whatever
        // follows them.
        const long ms = std::stol(line.substr(at + 4));
        EXPECT_TRUE(ms < 100 || ms >= 300) << "drew while in the background: " << line;
        (ms < 100 ? before : after) += 1;
        // Frame numbers run on without a gap over the pause, because only drawn frames are
        // counted. rfind with position 0 is a "starts with" test.
        EXPECT_EQ(line.rfind("frame=" + std::to_string(frames) + " ", 0), 0u) << line;
    }
    // Frames at 0, 17, 33, 50, 67 and 83 ms; the one due at 100 ms finds the background event
    // already read.
    EXPECT_EQ(before, 6);
    // 200 ms at 60 frames a second, from 300 up to about 483 ms; the quit is read before a frame
    // at 500 is drawn.
    EXPECT_EQ(after, 12);
}

TEST_P(HostProgramTest, AFrameNeverDrawnOrAnUnwritableFileFails) {
    // The run stops after frame 3, so the picture asked of frame 9 is never taken, and that must
    // fail the run rather than pass in silence.
    auto result = host({"--size", "180x320", "--fixed-step", "--frames", "3", "--screenshot", "9:late.png"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("frame 9 was never drawn"), std::string::npos) << result.err;
    result = host(
        {"--size", "180x320", "--fixed-step", "--frames", "3", "--screenshot", "2:/no/such/folder/a.png"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write the screenshot /no/such/folder/a.png"), std::string::npos)
        << result.err;
}

TEST_P(HostProgramTest, AContextTheDriverCannotGiveIsOneClearLine) {
    // Calls runProgram itself because host() has no way to add a variable to the environment.
    const auto result =
        zolktest::runProgram(folder_, prefix("ZOLK_DEMO_DEPTH_BITS=64"),
                             {ZOLK_DEMO_HOST, "--hidden", "--data-dir", folder_.path(), "--frames", "3"});
    EXPECT_EQ(result.status, 1);
    const auto lines = result.errLines();
    ASSERT_FALSE(lines.empty());
    // Only the last line is held to the program's own form, so other lines may come before it.
    EXPECT_EQ(lines.back().rfind("zolk: ", 0), 0u) << result.err;
    // The refusal may come while the window is opened or while the context is made, so either
    // message will do.
    EXPECT_TRUE(lines.back().find("OpenGL ES 2.0 context") != std::string::npos ||
                lines.back().find("cannot open a window") != std::string::npos)
        << result.err;
}

// Runs each TEST_P of the fixture once per name. prefix() and SetUp() compare with "xvfb" exactly,
// and any other value would be run as offscreen.
INSTANTIATE_TEST_SUITE_P(Displays, HostProgramTest, ::testing::Values("offscreen", "xvfb"));

TEST(HostProgramCommandLine, HelpBadOptionsAndNoDisplay) {
    zolktest::TempFolder folder;
    // The last loop of this test cuts off the leading "env " and appends a variable, so both those
    // four characters and the closing space matter.
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=handle_segv=0:detect_leaks=0 ";
    auto result = zolktest::runProgram(folder, env, {ZOLK_DEMO_HOST, "--help"});
    EXPECT_EQ(result.status, 0);
    std::ifstream out(folder.file("stdout.txt"));
    std::stringstream usage;
    usage << out.rdbuf();
    EXPECT_NE(usage.str().find("--screenshot N:FILE"), std::string::npos);

    result = zolktest::runProgram(folder, env, {ZOLK_DEMO_HOST, "--size", "big"});
    // Status 2 is for a command line or script that cannot be used, 1 for a run that failed.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errLines().size(), 1u) << result.err;

    std::ofstream(folder.file("bad.txt")) << "0 down 1 2\n10 jump\n";
    result = zolktest::runProgram(folder, env, {ZOLK_DEMO_HOST, "--script", folder.file("bad.txt")});
    EXPECT_EQ(result.status, 2);
    ASSERT_EQ(result.errLines().size(), 1u) << result.err;
    EXPECT_NE(result.err.find("script line 2: unknown event jump"), std::string::npos) << result.err;

    // A folder is no script, and a finger number too big for one is not finger 0.
    std::ofstream(folder.file("big-finger.txt")) << "0 down 1 2 4294967296\n";
    // 4294967296 is 2 to the power 32, whose low 32 bits are all zero, so a plain cut to an int
    // would give 0.
    const struct {
        std::string path;
        std::string line;
    } badScripts[] = {
        {folder.path(), "zolk: cannot read the script " + folder.path() + ": it is a folder"},
        {folder.file("big-finger.txt"), "script line 1: finger number out of range: 4294967296"},
    };
    for (const auto& bad : badScripts) {
        result = zolktest::runProgram(folder, env,
                                      {ZOLK_DEMO_HOST, "--data-dir", folder.path(), "--script", bad.path});
        EXPECT_EQ(result.status, 2);
        ASSERT_EQ(result.errLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find(bad.line), std::string::npos) << result.err;
    }

    // No X server: one line that says what to do, whether X11 was asked for or SDL had to guess (and
    // would have settled for a window nobody sees).
    for (const char* videoEnv : {"SDL_VIDEODRIVER=x11", ""}) {
        SCOPED_TRACE(videoEnv);
        // env takes its -u options only before the first NAME=value, so the new one goes in front
        // and `videoEnv` at the end, where it can set the variable again.
        result = zolktest::runProgram(folder, "env -u SDL_VIDEODRIVER " + env.substr(4) + videoEnv,
                                      {ZOLK_DEMO_HOST, "--data-dir", folder.path()});
        EXPECT_EQ(result.status, 1);
        ASSERT_EQ(result.errLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find("zolk: no display"), std::string::npos);
        EXPECT_NE(result.err.find("xvfb-run -a"), std::string::npos);
    }
}

TEST(DataFolderTest, DefaultFollowsTheEnvironment) {
    const char* saved[] = {std::getenv("ZOLK_DATA_DIR"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
    // Copies the texts, as the setenv calls below may invalidate what getenv returned. After that
    // `saved` serves only to tell an unset variable from an empty one.
    const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};

    // Goes from the weakest source to the strongest, adding one variable at a time: each result
    // shows that the new one wins over those still set. ZOLK_DATA_DIR is taken as it is, with no
    // "zolk" added.
    setenv("HOME", "/home/player", 1);
    unsetenv("ZOLK_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(zolk::defaultDataFolder(), "/home/player/.local/share/zolk");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(zolk::defaultDataFolder(), "/xdg/zolk");
    setenv("ZOLK_DATA_DIR", "/chosen", 1);
    EXPECT_EQ(zolk::defaultDataFolder(), "/chosen");

    const char* names[] = {"ZOLK_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    // The checks above are EXPECTs, so a failed one still reaches this loop and later tests get
    // their environment back. `names` must keep the order of `saved`.
    for (int i = 0; i < 3; ++i) {
        if (saved[i] != nullptr)
            setenv(names[i], keep[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace

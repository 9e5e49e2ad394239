// The real game in the real host: scripted touches, screenshots checked at known regions, the sound
// log of SDL_mixer on the dummy driver. Each picture test runs without an X server (SDL's offscreen
// driver) and under Xvfb. Times and places are for a 720 x 1280 window (one model point a point).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/desktop/picture_checks.h"
#include "tests/desktop/process_run.h"
#include "tests/desktop/xvfb.h"
#include "tests/support/ScriptedRun.h"

using namespace zolktest;

namespace {

// Play is pressed at 2.5 s; the fade into the play scene takes 1 s; the first touch of the field starts
// the run, lifting the finger ends it 0.05 s later.
const char* const kRunScript = zolktest::kScriptedRun;

class GameScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "xvfb" && std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    }
    // The JVM needs its own SEGV handling under ASan, and Mesa leaks at exit.
    std::string prefix() const {
        const std::string env = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=handle_segv=0:detect_leaks=0";
        return std::string(GetParam()) == "xvfb" ? "env -u SDL_VIDEODRIVER " + env + " " + kXvfbRun
                                                 : "env SDL_VIDEODRIVER=offscreen " + env;
    }
    RunResult zolk(const std::string& dataDir, const std::string& script, std::vector<std::string> args) {
        std::ofstream(folder_.file("script.txt")) << script;
        std::vector<std::string> argv = {ZOLK_PROGRAM, "--hidden",     "--size",
                                         "720x1280",   "--fixed-step", "--data-dir",
                                         dataDir,      "--script",     folder_.file("script.txt")};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(folder_, prefix(), argv);
    }
    Picture shot(const std::string& name) {
        Picture p = readPng(folder_.file(name));
        EXPECT_EQ(p.width, 720) << name;
        EXPECT_EQ(p.height, 1280) << name;
        return p;
    }

    TempFolder folder_;
};

TEST_P(GameScreens, MainMenuHasItsLogoPlayAndBoardInPlaceAfterTwoAndAHalfSeconds) {
    const auto result =
        zolk(folder_.file("data"), "",
             {"--screenshot", "30:early.png", "--screenshot", "150:menu.png", "--frames", "150"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Picture early = shot("early.png"), menu = shot("menu.png");
    if (HasFailure()) return;

    EXPECT_GT(share(menu, 80, 980, 640, 1140, isLight), 0.4) << "the ZOLK logo";
    EXPECT_GT(share(menu, 20, 700, 400, 830, isRed), 0.35) << "the Play button, slid in under the logo";
    EXPECT_GT(share(menu, 20, 360, 440, 660, isMetalGrey), 0.3) << "the options board, slid in under Play";
    EXPECT_GT(share(menu, 0, 1268, 720, 1280, isHazardYellow), 0.25) << "the top border line";
    EXPECT_GT(share(menu, 0, 0, 720, 12, isHazardYellow), 0.25) << "the bottom border line";
    // At 0.5 s the logo is there but Play and the board still wait beyond the left edge.
    EXPECT_GT(share(early, 80, 980, 640, 1140, isLight), 0.4);
    EXPECT_LT(share(early, 20, 700, 400, 830, isRed), 0.02);
    EXPECT_LT(share(early, 20, 360, 440, 660, isMetalGrey), 0.1);
}

TEST_P(GameScreens, ARunShowsBladesTheMarkerUnderTheFingerAndTheTimeBarThenTheGameOverPanel) {
    const auto result =
        zolk(folder_.file("data"), kRunScript,
             {"--screenshot", "280:run.png", "--screenshot", "460:over.png", "--frames", "460"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Picture run = shot("run.png"), over = shot("over.png");
    if (HasFailure()) return;

    // During the run (4.65 s): the marker's ring around the finger at (420, 360), its white centre.
    EXPECT_GT(share(run, 340, 280, 500, 440, isMarkerGreen), 0.05) << "the marker under the finger";
    EXPECT_GT(share(run, 410, 350, 430, 370, isLight), 0.5) << "the marker's centre";
    EXPECT_GT(share(run, 20, 20, 700, 1150, isLight), 0.012) << "the blades on the field";
    EXPECT_GT(share(run, 330, 1190, 600, 1245, isDark), 0.5) << "the time bar's window, slid in";
    EXPECT_GT(share(run, 330, 1195, 500, 1240, isLight), 0.08) << "the running time's digits";
    EXPECT_GT(share(run, 0, 1135, 150, 1240, isMetalGrey), 0.2) << "the sound button";
    EXPECT_LT(share(run, 10, 210, 455, 620, isMetalGrey), 0.1) << "no game-over panel yet";

    // After the finger was lifted: the panel with GAME OVER, the Best and Last labels and its buttons.
    EXPECT_GT(share(over, 10, 210, 455, 620, isMetalGrey), 0.3) << "the game-over panel";
    EXPECT_GT(share(over, 50, 530, 430, 590, isRed), 0.2) << "GAME OVER";
    EXPECT_GT(share(over, 75, 456, 425, 486, isLight), 0.05) << "the Best label";
    EXPECT_GT(share(over, 75, 420, 425, 450, isLight), 0.05) << "the Last label";
    EXPECT_GT(share(over, 330, 240, 430, 330, isButtonGreen), 0.2) << "the restart button";
    EXPECT_GT(share(over, 10, 120, 440, 185, isRed), 0.3) << "the more-games button under the panel";
    EXPECT_LT(share(over, 340, 280, 500, 440, isMarkerGreen), 0.01) << "the marker is gone";
}

TEST_P(GameScreens, TheBestTimeIsRememberedBetweenPlays) {
    const std::string data = folder_.file("data");
    auto result = zolk(data, kRunScript, {"--screenshot", "460:first.png", "--frames", "460"});
    ASSERT_EQ(result.status, 0) << result.err;
    // A shorter second run in a new process over the same data folder.
    result = zolk(
        data, "2500 down 200 765\n2550 up 200 765\n4200 down 360 300\n4500 move 420 360\n4700 up 420 360\n",
        {"--screenshot", "460:second.png", "--frames", "460"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Picture first = shot("first.png"), second = shot("second.png");
    if (HasFailure()) return;
    EXPECT_TRUE(sameRegion(first, second, 75, 456, 425, 486)) << "Best must still show the first run's time";
    EXPECT_FALSE(sameRegion(first, second, 75, 420, 425, 450)) << "Last must show the second run's time";
}

INSTANTIATE_TEST_SUITE_P(Displays, GameScreens, ::testing::Values("offscreen", "xvfb"));

// One line of the host's sound log.
struct SoundLine {
    long ms = 0;
    float effectsVolume = 1, musicVolume = 1;
    bool music = false;
    std::string musicFile, effects;
    int peak = 0;
};

std::vector<SoundLine> readSoundLog(const std::string& path) {
    std::vector<SoundLine> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        SoundLine line;
        const auto field = [&](const std::string& name) {
            const auto at = text.find(" " + name + "=");
            if (at == std::string::npos) return std::string();
            const auto from = at + name.size() + 2;
            // File names hold blanks: the music file runs to " peak=", the effects to the line's end.
            const auto to = name == "musicFile" ? text.find(" peak=", from)
                            : name == "effects" ? std::string::npos
                                                : text.find(' ', from);
            return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
        };
        line.ms = std::stol(field("ms"));
        line.effectsVolume = std::stof(field("effectsVolume"));
        line.musicVolume = std::stof(field("musicVolume"));
        line.music = field("music") == "1";
        line.musicFile = field("musicFile");
        line.effects = field("effects");
        line.peak = std::stoi(field("peak"));
        lines.push_back(line);
    }
    return lines;
}

// Sound follows wall time, so these runs do too, on a small window (360 x 640: the layout at half scale).
class GameSound : public ::testing::Test {
protected:
    RunResult zolk(const std::string& script, const std::string& log) {
        std::ofstream(folder_.file("script.txt")) << script;
        return runProgram(
            folder_,
            "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=handle_segv=0:detect_leaks=0",
            {ZOLK_PROGRAM, "--hidden", "--size", "360x640", "--data-dir", folder_.file("data"), "--script",
             folder_.file("script.txt"), "--sound-log", folder_.file(log)});
    }
    static int loudest(const std::vector<SoundLine>& lines, long from, long to,
                       const std::function<bool(const SoundLine&)>& which = {}) {
        int peak = -1;
        for (const auto& l : lines)
            if (l.ms >= from && l.ms < to && (!which || which(l))) peak = std::max(peak, l.peak);
        return peak;
    }
    TempFolder folder_;
};

constexpr const char* kBlades = "circular.ogg";
constexpr const char* kMusic = "Fast Agressive Metal Loop.ogg";

TEST_F(GameSound, BladesLoopInThePlaySceneMusicDuringARunSilenceWithTheSwitchOff) {
    const auto result = zolk(
        "2500 down 100 382\n2550 up 100 382\n"  // Play
                                                // A run of 0.9 s at the field's centre, which no blade
                                                // reaches that soon whatever directions the launch's
                                                // generator gives them.
        "6000 down 180 360\n6300 move 190 370\n"
        "6900 up 190 370\n"
        "9000 down 40 594\n9050 up 40 594\n"  // the sound button: off
        "11000 quit\n",
        "sound.txt");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = readSoundLog(folder_.file("sound.txt"));
    ASSERT_FALSE(lines.empty());

    for (const auto& l : lines) {
        if (l.ms < 2500) {
            EXPECT_EQ(l.effects.find(kBlades), std::string::npos) << "blades in the menu at " << l.ms;
        }
        if (l.ms >= 3700) {
            EXPECT_NE(l.effects.find(kBlades), std::string::npos) << "no blade loop at " << l.ms;
        }
        if (l.ms >= 6200 && l.ms < 6800) {
            EXPECT_TRUE(l.music) << "no music during the run at " << l.ms;
            EXPECT_EQ(l.musicFile, kMusic);
        }
        if (l.ms >= 3700 && l.ms < 5900) {
            EXPECT_FALSE(l.music) << "music before the run at " << l.ms;
        }
        if (l.ms >= 7200) {
            EXPECT_FALSE(l.music) << "music after the run at " << l.ms;
        }
        if (l.ms >= 9300) {
            EXPECT_EQ(l.effectsVolume, 0.0f);
            EXPECT_EQ(l.musicVolume, 0.0f);
        }
    }
    // Audible: the blade loop alone (between the servo sounds and the run), then music and blades.
    EXPECT_GT(loudest(lines, 4600, 5900, [](const SoundLine& l) { return l.effects == kBlades; }), 1000);
    EXPECT_GT(loudest(lines, 6300, 6800), 1000);
    // Switched off: the loop goes on, silently.
    EXPECT_EQ(loudest(lines, 9400, 11000), 0);

    // The switch is kept: the next play scene is silent from the start.
    const auto again = zolk("2500 down 100 382\n2550 up 100 382\n5500 quit\n", "again.txt");
    ASSERT_EQ(again.status, 0) << again.err;
    const auto second = readSoundLog(folder_.file("again.txt"));
    bool bladesSeen = false;
    for (const auto& l : second)
        if (l.ms >= 3000) {
            EXPECT_EQ(l.effectsVolume, 0.0f) << l.ms;
            bladesSeen = bladesSeen || l.effects.find(kBlades) != std::string::npos;
        }
    EXPECT_TRUE(bladesSeen);
    EXPECT_EQ(loudest(second, 3000, 5500), 0);
}

}  // namespace

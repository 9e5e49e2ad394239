// The real host among hostile surroundings: screenshot paths it must not destroy, a second copy of the
// game on one data folder, and scripts too big for SDL's event queue. SDL's offscreen driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "desktop/DataFolderLock.h"
#include "tests/desktop/background_program.h"
#include "tests/desktop/gl_fixture.h"
#include "tests/desktop/process_run.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry under `folder` with its bytes (a link: its target), to tell that nothing was touched; the
// names in `skip` (relative to `folder`) are left out.
std::map<std::string, std::string> snapshot(const std::string& folder,
                                            const std::vector<std::string>& skip = {}) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (std::find(skip.begin(), skip.end(), fs::relative(entry.path(), folder).string()) != skip.end())
            continue;
        const auto status = fs::symlink_status(entry.path());
        files[entry.path().string()] =
            fs::is_symlink(status)        ? "-> " + fs::read_symlink(entry.path()).string()
            : fs::is_regular_file(status) ? readFile(entry.path().string())
                                          : "kind " + std::to_string(int(status.type()));
    }
    return files;
}

class HostFilesTest : public ::testing::Test {
protected:
    // ASan builds: the JVM needs its own SEGV handling, and Mesa leaks at exit.
    static std::string prefix() {
        return "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
               "ASAN_OPTIONS=handle_segv=0:detect_leaks=0";
    }
    std::vector<std::string> host(const std::vector<std::string>& args,
                                  const std::string& dataDir = "") const {
        std::vector<std::string> argv = {ZOLK_DEMO_HOST, "--hidden",
                                         "--size",       "360x640",
                                         "--data-dir",   dataDir.empty() ? folder_.file("data") : dataDir};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    zolktest::RunResult run(const std::vector<std::string>& args, const std::string& wrapper = "") const {
        return zolktest::runProgram(folder_, wrapper + prefix(), host(args));
    }

    zolktest::TempFolder folder_;
};

TEST_F(HostFilesTest, AScreenshotThatCannotBeWrittenLeavesWhatWasAtItsPathAlone) {
    const std::string victim = folder_.file("victim.txt");
    const std::string locked = folder_.file("locked");
    const struct {
        const char* what;
        std::string path;
        std::function<void(const std::string&)> make;
        std::string wrapper;  // shell words before the program
        const char* why;
    } cases[] = {
        {"link", folder_.file("link.png"), [&](const std::string& at) { fs::create_symlink(victim, at); }, "",
         "it is a symbolic link, not a regular file; left as it is"},
        {"FIFO", folder_.file("fifo.png"),
         [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "",
         "it is a FIFO, not a regular file; left as it is"},
        // A write cut short (a file size limit here) must not leave half a picture, nor delete the old one.
        {"write cut short", folder_.file("old.png"),
         [](const std::string& at) { std::ofstream(at) << "old"; }, "ulimit -f 2; trap '' XFSZ; ",
         "File too large"},
        // A writable file in a folder that is not: the picture cannot be put there whole, so not at all.
        // Root passes over permission bits, so then the program runs as the "nobody" user.
        {"unwritable folder", locked + "/old.png",
         [&](const std::string& at) {
             fs::create_directory(locked);
             std::ofstream(at) << "old";
             fs::permissions(at, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                     ~fs::perms::others_exec);
             fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
             fs::permissions(folder_.path(),
                             fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
             fs::permissions(folder_.file("data"), fs::perms::all);
         },
         ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "",
         "cannot create a temporary file beside it: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(victim) << "not a picture";
        fs::remove_all(folder_.file("data"));
        fs::create_directory(folder_.file("data"));
        c.make(c.path);
        // The program's output, and the data folder's files, may be new; nothing else is.
        const std::vector<std::string> output = {"stderr.txt", "stdout.txt", "data/settings.dat",
                                                 "data/zolk.lock"};
        const auto before = snapshot(folder_.path(), output);
        // "timeout": a host that opens the FIFO would wait for a reader for ever.
        const auto result = zolktest::runProgram(
            folder_, c.wrapper + "timeout 60 " + prefix(),
            host({"--fixed-step", "--frames", "3", "--screenshot", "2:" + c.path}, folder_.file("data")));
        EXPECT_EQ(result.status, 1) << result.err;
        ASSERT_EQ(result.errLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find("zolk: cannot write the screenshot " + c.path + ": "), std::string::npos);
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_EQ(snapshot(folder_.path(), output), before);
    }
}

TEST_F(HostFilesTest, AScreenshotReplacesAnOlderPictureWhole) {
    const std::string path = folder_.file("shot.png");
    std::ofstream(path) << "an older picture";
    const auto result = run({"--fixed-step", "--frames", "3", "--screenshot", "2:" + path});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(zolktest::readPng(path).width, 360);
    for (const auto& entry : fs::directory_iterator(folder_.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << "left beside it: " << entry.path();
}

// The first copy on a data folder holds it until it ends, however it ends; a second copy says so in one
// line and touches nothing. Either copy may be the first.
TEST_F(HostFilesTest, OneCopyOfTheGameAtATimeOnADataFolder) {
    const std::string data = folder_.file("data");
    const auto secondCopyIsTurnedAway = [&](const std::string& copy) {
        const std::string name = copy + "-second";
        const auto before = snapshot(data);
        const auto result = run({"--fixed-step", "--frames", "3", "--sound-log", name + ".sound",
                                 "--screenshot", "2:" + name + ".png"});
        EXPECT_EQ(result.status, 1) << result.err;
        ASSERT_EQ(result.errLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find("zolk: another copy of the game is using the data folder " + data),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(snapshot(data), before);
        EXPECT_FALSE(fs::exists(folder_.file(name + ".sound")));
        EXPECT_FALSE(fs::exists(folder_.file(name + ".png")));
    };
    const struct {
        const char* first;
        const char* second;
        int signal;  // how the first one ends
        int status;  // and what that leaves as its exit status
    } orders[] = {{"a", "b", SIGKILL, -1}, {"b", "a", SIGTERM, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.first);
        zolktest::BackgroundProgram first(
            folder_, prefix(), host({"--sound-log", std::string(order.first) + ".sound"}), order.first);
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(zolktest::waitForLine(folder_.file(std::string(order.first) + ".sound"), first))
            << readFile(folder_.file(std::string(order.first) + ".err"));
        secondCopyIsTurnedAway(order.second);
        EXPECT_EQ(first.stop(order.signal), order.status)
            << readFile(folder_.file(std::string(order.first) + ".err"));
        // Its lock went with it.
        const auto result = run({"--fixed-step", "--frames", "3"});
        EXPECT_EQ(result.status, 0) << result.err;
    }
    EXPECT_TRUE(fs::exists(fs::path(data) / zolk::DataFolderLock::kFileName));
}

// More events at one instant than SDL's queue holds (65,535): every one reaches the game, in order.
TEST_F(HostFilesTest, AScriptBiggerThanTheEventQueueLosesNothing) {
    std::ofstream script(folder_.file("script.txt"));
    script << "0 down 100 100\n";
    for (int i = 0; i < 70000; ++i) script << "0 move " << 100 + i % 7 << " 100\n";
    script << "0 move 300 500\n";
    script.close();
    const auto result = run({"--fixed-step", "--frames", "4", "--script", folder_.file("script.txt"),
                             "--screenshot", "3:moved.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto moved = zolktest::readPng(folder_.file("moved.png"));
    ASSERT_EQ(moved.width, 360);
    EXPECT_TRUE(zolktest::isColour(moved.at(300, 500), 255, 255, 255));  // the last move arrived
    EXPECT_TRUE(zolktest::isColour(moved.at(100, 100), 0, 0, 0));
}

}  // namespace

// A process killed (SIGKILL) at any moment of a flush leaves a settings file that loads and holds one
// whole generation of values: the last one it finished flushing, or the one it was writing. The same
// holds for flushes left to the store's writer thread, counting a generation from when it was handed
// over.
// ZOLK_KILL_TRIALS sets the number of trials (200 by default; the long run uses 1000).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 24;
constexpr std::uint32_t kFlushFailed = 0xFFFFFFFFu;

std::string keyName(int i) { return "key" + std::to_string(100 + i); }

// Every value of generation g names g, and its length changes with g, so a file stitched from two
// generations or cut short shows.
std::string valueOf(std::uint32_t g, int i) {
    std::string value = "g" + std::to_string(g) + ":" + std::to_string(i) + ":";
    value.append(40 + (g * 37 + static_cast<std::uint32_t>(i) * 11) % 300, static_cast<char>('a' + i % 26));
    return value;
}

void setGeneration(engine::SettingsStore& store, std::uint32_t g) {
    store.setStringForKey("generation", std::to_string(g));
    for (int i = 0; i < kKeys; ++i) store.setStringForKey(keyName(i), valueOf(g, i));
    // The two values a finished run leaves behind.
    store.setStringForKey("best", std::to_string(g * 1000u + 17u));
    store.setBoolForKey("sound", g % 2 == 0);
}

// What the store holds must be exactly generation `g`: every key, nothing stitched in.
::testing::AssertionResult holdsGeneration(const engine::SettingsStore& store, std::uint32_t g) {
    for (int i = 0; i < kKeys; ++i) {
        if (!store.hasKey(keyName(i))) return ::testing::AssertionFailure() << keyName(i) << " missing";
        if (store.getStringForKey(keyName(i)) != valueOf(g, i))
            return ::testing::AssertionFailure() << keyName(i) << " is not of generation " << g << ": "
                                                 << store.getStringForKey(keyName(i)).substr(0, 24);
    }
    if (store.getStringForKey("best") != std::to_string(g * 1000u + 17u))
        return ::testing::AssertionFailure() << "best time of another generation";
    if (!store.hasKey("sound") || store.getBoolForKey("sound", g % 2 != 0) != (g % 2 == 0))
        return ::testing::AssertionFailure() << "sound switch of another generation";
    return ::testing::AssertionSuccess();
}

int trialCount() {
    const char* text = std::getenv("ZOLK_KILL_TRIALS");
    if (text == nullptr || *text == '\0') return 200;
    const int n = std::atoi(text);
    return n > 0 ? n : 200;
}

bool writeWord(int fd, std::uint32_t word) {
    return ::write(fd, &word, sizeof word) == static_cast<ssize_t>(sizeof word);
}

// The child: flushes generations first, first + 1, ... (on the writer thread when `background`) and
// reports each finished (or handed over) one on `fd`, until killed. Bounded in case the parent is gone.
[[noreturn]] void flushForever(const std::string& folder, std::uint32_t first, bool background, int fd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::LogCapture::setEcho(false);
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.open(folder);
    writeWord(fd, 0);  // open: the parent's delay starts now
    const auto stopAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::uint32_t g = first; std::chrono::steady_clock::now() < stopAt; ++g) {
        setGeneration(store, g);
        if (background) {
            store.flushInBackground();
        } else if (!store.flush()) {
            writeWord(fd, kFlushFailed);
            ::_exit(2);
        }
        writeWord(fd, g);
    }
    ::_exit(0);
}

class SettingsKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = temp_.file("data");
        engine::LogCapture::setEcho(false);
        engine::LogCapture::clear();
    }
    void TearDown() override {
        engine::SettingsStore::shared().open("");
        engine::LogCapture::setEcho(true);
    }

    // Files of the folder whose names hold `part`.
    int filesNamed(const std::string& part) const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().find(part) != std::string::npos) ++n;
        return n;
    }

    // Trials of a child flushing (on the writer thread when `background`) until killed at random.
    void killFlushes(bool background);

    zolktest::TempFolder temp_{"kill"};
    std::string folder_;
};

void SettingsKillTest::killFlushes(bool background) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.open(folder_);
    setGeneration(store, 1);
    ASSERT_TRUE(store.flush());

    std::mt19937 random(20261227u);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    std::uint32_t onDisk = 1;
    int newer = 0;
    const int trials = trialCount();
    for (int trial = 0; trial < trials; ++trial) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            flushForever(folder_, onDisk + 1, background, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        std::uint32_t word = 0;
        ASSERT_EQ(::read(pipeFds[0], &word, sizeof word), static_cast<ssize_t>(sizeof word));
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

        // The last generation the child saw flushed; the file may be one further (renamed, not yet told).
        std::uint32_t lastFlushed = onDisk;
        while (::read(pipeFds[0], &word, sizeof word) == static_cast<ssize_t>(sizeof word)) {
            ASSERT_NE(word, kFlushFailed) << "flush failed in the child at trial " << trial;
            lastFlushed = word;
        }
        ::close(pipeFds[0]);

        engine::LogCapture::clear();
        store.open(folder_);
        ASSERT_EQ(engine::LogCapture::count("damaged"), 0) << "trial " << trial;
        ASSERT_TRUE(store.hasKey("generation")) << "the file lost its values at trial " << trial;
        const auto loaded = static_cast<std::uint32_t>(std::stoul(store.getStringForKey("generation")));
        ASSERT_TRUE(loaded == lastFlushed || loaded == lastFlushed + 1)
            << "trial " << trial << ": generation " << loaded << " after " << lastFlushed << " was flushed";
        ASSERT_TRUE(holdsGeneration(store, loaded)) << "trial " << trial;
        if (loaded != onDisk) ++newer;
        onDisk = loaded;
    }
    EXPECT_EQ(filesNamed(".damaged-"), 0);
    // Each kill may leave the temporary file of the flush it cut short; the next start clears it away.
    EXPECT_EQ(filesNamed(".tmp"), 0);
    EXPECT_EQ(filesNamed(".next-"), 0);
    std::printf("%d trials, %d of them left a newer generation than the trial began with\n", trials, newer);
}

TEST_F(SettingsKillTest, KilledFlushLeavesTheOldOrTheNewGenerationWhole) { killFlushes(false); }

TEST_F(SettingsKillTest, KilledBackgroundFlushKeepsEveryGenerationHandedOver) { killFlushes(true); }

}  // namespace

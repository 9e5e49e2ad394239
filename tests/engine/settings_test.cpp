#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "platform/engine/base/Log.h"
#include "platform/engine/settings/SettingsFile.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOLK_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZOLK_TEST_ASAN)
constexpr bool kAddressSanitizer = true;  // its shadow memory does not fit an address space limit
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `body` in a child process (so a hang, an abort or a lowered limit stays there) and returns what it
// returned: empty when all was well, else what went wrong.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(fds[0]);
        ::alarm(30);  // a store that blocks is a failure, not a hung test
        engine::LogCapture::setEcho(false);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("threw ") + e.what();
        }
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, std::size_t(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result += "child ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    return result;
}

// Files in `folder` whose names start with `prefix`.
int filesNamed(const fs::path& folder, const std::string& prefix) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

// Each test gets a fresh data folder; reopening the shared store over it is what a restart does.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(temp_.path()) / "data";
        engine::LogCapture::clear();
    }
    void TearDown() override { store().open(""); }
    static engine::SettingsStore& store() { return engine::SettingsStore::shared(); }
    void reopen() { store().open(folder_.string()); }
    fs::path settingsFile() const { return fs::path(store().filePath()); }
    // What the settings file holds for `key`: "absent", or "unreadable" when it does not parse.
    std::string onDisk(const std::string& key) const {
        std::map<std::string, std::string> values;
        if (!engine::parseSettings(readFile(settingsFile()), values)) return "unreadable";
        return values.count(key) ? values[key] : "absent";
    }
    zolktest::TempFolder temp_{"settings"};
    fs::path folder_;
};

TEST_F(SettingsStoreTest, ValuesSurviveFlushAndReopen) {
    reopen();
    EXPECT_TRUE(fs::is_directory(folder_));
    EXPECT_TRUE(store().getBoolForKey("lnvxvlbo7s3gjrb", true));  // absent: the default
    store().setBoolForKey("lnvxvlbo7s3gjrb", false);
    store().setBoolForKey("other", true);
    store().setStringForKey("name", "zolk");
    ASSERT_TRUE(store().flush());

    reopen();
    EXPECT_FALSE(store().getBoolForKey("lnvxvlbo7s3gjrb", true));
    EXPECT_TRUE(store().getBoolForKey("other", false));
    EXPECT_EQ(store().getStringForKey("name"), "zolk");
    EXPECT_EQ(store().getStringForKey("absent", "fallback"), "fallback");
    EXPECT_EQ(store().getStringForKey("absent"), "");
    EXPECT_EQ(settingsFile().parent_path(), folder_);
}

TEST_F(SettingsStoreTest, UnflushedValuesAreDroppedOnReopen) {
    reopen();
    store().setStringForKey("kept", "1");
    ASSERT_TRUE(store().flush());
    store().setStringForKey("lost", "2");
    store().removeKey("kept");
    reopen();
    EXPECT_TRUE(store().hasKey("kept"));
    EXPECT_FALSE(store().hasKey("lost"));
}

TEST_F(SettingsStoreTest, TrickyKeysAndValuesRoundTrip) {
    const std::map<std::string, std::string> tricky = {
        {"quotes", "say \"hi\" and 'bye'"},
        {"<angle>&amp;", "</value><value>"},
        {"new\nline", "two\nlines\r\nand\n"},
        {"non-ascii \xC3\xA9\xE6\x97\xA5", "\xF0\x9F\x92\x80 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A"},
        {std::string("nul\0key", 7), std::string("nul\0value", 9)},
        {"", "empty key"},
        {"empty value", ""},
        {"END 1 00000000\n", "looks like the trailer"},
        {"12 34\n", "looks like a record header"},
    };
    reopen();
    for (const auto& [key, value] : tricky) store().setStringForKey(key, value);
    ASSERT_TRUE(store().flush());
    reopen();
    for (const auto& [key, value] : tricky) {
        EXPECT_TRUE(store().hasKey(key)) << key;
        EXPECT_EQ(store().getStringForKey(key, "missing"), value) << key;
    }
}

TEST_F(SettingsStoreTest, BooleansReadOnlyFromTheirOwnTexts) {
    reopen();
    store().setStringForKey("text", "yes");
    store().setBoolForKey("flag", true);
    EXPECT_TRUE(store().getBoolForKey("text", true));
    EXPECT_FALSE(store().getBoolForKey("text", false));
    EXPECT_EQ(store().getStringForKey("flag"), "true");
}

TEST_F(SettingsStoreTest, FailedFlushLeavesTheOldFileIntactAndNoTemporaryFile) {
    reopen();
    store().setStringForKey("best", "old");
    ASSERT_TRUE(store().flush());
    const std::string before = readFile(settingsFile());

    // A file size limit makes the write itself fail, after the temporary file was made.
    const std::string failure = inChild([&]() -> std::string {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return "no file size limit";
        store().setStringForKey("best", std::string(65536, 'n'));
        engine::LogCapture::clear();
        if (store().flush()) return "the flush went through";
        if (engine::LogCapture::count("SettingsStore: cannot write") != 1) return "no single line said why";
        return "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(readFile(settingsFile()), before);
    EXPECT_EQ(filesNamed(folder_, "settings.dat.tmp"), 0);

    reopen();
    EXPECT_EQ(store().getStringForKey("best"), "old");
}

// Writes handed to the store's writer land in order, each with the values of the moment it was handed
// over; flush() and open() wait for them, so none lands over a later one.
TEST_F(SettingsStoreTest, BackgroundFlushesLandInOrderAndNothingLandsOverALaterWrite) {
    reopen();
    for (int i = 0; i < 50; ++i) {
        store().setStringForKey("count", std::to_string(i));
        store().flushInBackground();
    }
    store().setStringForKey("later", "not handed over");
    ASSERT_TRUE(store().finishWrites());
    EXPECT_EQ(onDisk("count"), "49");
    EXPECT_EQ(onDisk("later"), "absent");
    EXPECT_EQ(filesNamed(folder_, "settings.dat.tmp"), 0);

    store().setStringForKey("count", "handed over");
    store().flushInBackground();
    store().setStringForKey("count", "flushed");
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(onDisk("count"), "flushed");

    store().setStringForKey("count", "handed over before the restart");
    store().flushInBackground();
    reopen();
    EXPECT_EQ(store().getStringForKey("count"), "handed over before the restart");
}

// A game killed after handing its values over, before the writer renamed them into place, leaves them
// staged: the next open takes the newest whole one and removes the rest; what is not a regular file is
// not the store's and stays.
TEST_F(SettingsStoreTest, TheNewestWholeStagedFileIsTakenAtTheNextOpen) {
    reopen();
    store().setStringForKey("best", "flushed");
    ASSERT_TRUE(store().flush());
    const std::string staged = settingsFile().string() + ".next-0000000000000000000";
    writeFile(staged + "7-aaaaaa", engine::serializeSettings({{"best", "older"}}));
    writeFile(staged + "8-bbbbbb", engine::serializeSettings({{"best", "newest"}}));
    const std::string cutShort = engine::serializeSettings({{"best", "cut short"}});
    writeFile(staged + "9-cccccc", cutShort.substr(0, cutShort.size() / 2));
    fs::create_directories(staged + "9-dddddd");

    engine::LogCapture::clear();
    reopen();
    EXPECT_EQ(store().getStringForKey("best"), "newest");
    EXPECT_EQ(engine::LogCapture::count("damaged"), 0);
    EXPECT_EQ(filesNamed(folder_, "settings.dat.next-"), 1);
    EXPECT_TRUE(fs::is_directory(staged + "9-dddddd"));
    EXPECT_EQ(onDisk("best"), "newest");
}

// A background write that fails says why in the log, as flush() does, and finishWrites() reports it;
// what cannot be written at all is refused at once.
TEST_F(SettingsStoreTest, AFailedBackgroundWriteIsLoggedAndReported) {
    reopen();
    store().setStringForKey("best", "old");
    ASSERT_TRUE(store().flush());
    const fs::path aside = folder_.parent_path() / "aside";
    fs::rename(settingsFile(), aside);
    fs::create_directories(settingsFile() / "inside");  // no file can replace a folder
    engine::LogCapture::clear();
    store().setStringForKey("best", "new");
    store().flushInBackground();
    EXPECT_FALSE(store().finishWrites());
    EXPECT_EQ(engine::LogCapture::count("SettingsStore: cannot write"), 1);
    EXPECT_TRUE(store().finishWrites()) << "a failure is reported once";
    fs::remove_all(settingsFile());

    store().open("");
    engine::LogCapture::clear();
    store().flushInBackground();
    EXPECT_EQ(engine::LogCapture::count("SettingsStore: flush with no data folder open; nothing written"), 1);
    EXPECT_TRUE(store().finishWrites());
}

TEST_F(SettingsStoreTest, WhatIsAtTheOldTemporaryNameIsNeitherFollowedNorInTheWay) {
    const fs::path victim = folder_.parent_path() / "victim.txt";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"link", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"folder", [](const fs::path& at) { fs::create_directories(at / "inside"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(victim, "not the store's");
        reopen();
        const fs::path oldTemp = settingsFile().string() + ".tmp";
        c.make(oldTemp);
        store().setStringForKey("best", c.what);
        EXPECT_TRUE(store().flush());
        EXPECT_EQ(readFile(victim), "not the store's");
        reopen();
        EXPECT_EQ(store().getStringForKey("best"), c.what);
        EXPECT_TRUE(fs::exists(fs::symlink_status(oldTemp)));  // not ours: left where it is
        fs::remove_all(oldTemp);
    }
}

TEST_F(SettingsStoreTest, LeftoverTempFileOfATornFlushIsIgnoredAndReplaced) {
    reopen();
    store().setStringForKey("best", "old");
    ASSERT_TRUE(store().flush());
    const std::string good = readFile(settingsFile());
    // A crash mid-write leaves half a new file beside the old one.
    writeFile(settingsFile().string() + ".tmp", good.substr(0, good.size() / 2));

    reopen();
    EXPECT_EQ(store().getStringForKey("best"), "old");
    EXPECT_EQ(engine::LogCapture::count("damaged"), 0);
    store().setStringForKey("best", "new");
    ASSERT_TRUE(store().flush());
    EXPECT_FALSE(fs::exists(settingsFile().string() + ".tmp"));
    reopen();
    EXPECT_EQ(store().getStringForKey("best"), "new");

    // Leftovers under the new names go at the next start too; a link of that name is not ours.
    writeFile(settingsFile().string() + ".tmp-a1b2c3", good);
    fs::create_symlink(settingsFile(), settingsFile().string() + ".tmp-link");
    reopen();
    EXPECT_FALSE(fs::exists(settingsFile().string() + ".tmp-a1b2c3"));
    EXPECT_TRUE(fs::is_symlink(settingsFile().string() + ".tmp-link"));
    EXPECT_EQ(store().getStringForKey("best"), "new");
}

TEST_F(SettingsStoreTest, DamagedFilesAreSetAsideUnderNewNamesAndTheStoreStartsEmpty) {
    reopen();
    store().setStringForKey("key", "value");
    ASSERT_TRUE(store().flush());
    const std::string good = readFile(settingsFile());
    std::string flipped = good;
    flipped[flipped.find("value")] = 'V';

    const std::string damages[] = {
        good.substr(0, good.size() - 5),              // torn
        flipped,                                      // a changed byte: the checksum no longer matches
        "<?xml version=\"1.0\"?><userDefaultRoot/>",  // not our format at all
    };
    int n = 0;
    for (const auto& damaged : damages) {
        ++n;
        writeFile(settingsFile(), damaged);
        engine::LogCapture::clear();
        reopen();
        EXPECT_FALSE(store().hasKey("key")) << n;
        EXPECT_EQ(engine::LogCapture::count("damaged"), 1) << n;
        EXPECT_FALSE(fs::exists(settingsFile())) << n;
        // Earlier set-aside copies are kept as they were.
        for (int earlier = 1; earlier <= n; ++earlier) {
            const fs::path aside = settingsFile().string() + ".damaged-" + std::to_string(earlier);
            ASSERT_TRUE(fs::exists(aside)) << n;
            EXPECT_EQ(readFile(aside), damages[earlier - 1]) << n;
        }
    }
    // The store works on after a damaged file.
    store().setStringForKey("fresh", "start");
    ASSERT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getStringForKey("fresh"), "start");
}

TEST_F(SettingsStoreTest, AFolderInItsPlaceIsSetAsideAndTheStoreWorksOn) {
    // A folder where the file should be: not a settings file, so it is moved out of the way whole.
    reopen();
    const fs::path path = settingsFile();
    fs::create_directories(path / "inside");
    writeFile(path / "inside" / "kept.txt", "kept");
    engine::LogCapture::clear();
    reopen();
    EXPECT_EQ(engine::LogCapture::count("damaged"), 1);
    const fs::path aside = path.string() + ".damaged-1";
    EXPECT_EQ(readFile(aside / "inside" / "kept.txt"), "kept");
    store().setStringForKey("best", "1");
    ASSERT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getStringForKey("best"), "1");
}

TEST_F(SettingsStoreTest, WhatIsNotARegularFileOfASaneSizeIsSetAsideWithoutBeingFollowed) {
    reopen();
    store().setStringForKey("best", "elsewhere");
    ASSERT_TRUE(store().flush());
    const fs::path elsewhere = folder_.parent_path() / "elsewhere.dat";
    fs::rename(settingsFile(), elsewhere);
    const std::string elsewhereBytes = readFile(elsewhere);
    // A store that reads and parses well, only too big for any store the game writes.
    const std::string tooBig = engine::serializeSettings({{"best", std::string(5u << 20, 'b')}});

    const fs::path path = settingsFile();
    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "a FIFO"},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, "a symbolic link"},
        {"link to a good store", [&] { fs::create_symlink(elsewhere, path); }, "a symbolic link"},
        {"sparse 64 MiB",
         [&] {
             writeFile(path, "");
             fs::resize_file(path, 64u << 20);
         },
         "larger than 4 MiB"},
        {"valid but 5 MiB", [&] { writeFile(path, tooBig); }, "larger than 4 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
        c.make();
        const auto kind = fs::symlink_status(path).type();
        const std::string failure = inChild([&]() -> std::string {
            if (!kAddressSanitizer) {
                const rlimit memory{1u << 30, 1u << 30};  // a store that reads without end stops here
                ::setrlimit(RLIMIT_AS, &memory);
            }
            engine::LogCapture::clear();
            reopen();
            const auto damaged = engine::LogCapture::lines();
            if (engine::LogCapture::count("damaged (") != 1 || engine::LogCapture::count(c.reason) != 1)
                return "not one line naming the damage: " + (damaged.empty() ? "" : damaged.back());
            if (store().hasKey("best")) return "values were taken from it";
            store().setStringForKey("best", "fresh");
            if (!store().flush()) return "no flush after setting it aside";
            return "";
        });
        EXPECT_EQ(failure, "");
        if (!failure.empty()) continue;  // what hung or aborted the child would do so here
        const fs::path aside = path.string() + ".damaged-1";
        EXPECT_EQ(fs::symlink_status(aside).type(), kind);
        EXPECT_EQ(readFile(elsewhere), elsewhereBytes);  // a link's target is never touched
        reopen();
        EXPECT_EQ(store().getStringForKey("best"), "fresh");
    }
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsLeftAloneAndNeverOverwritten) {
    // Real permission bits: as root (which they do not stop) the reading is done by the "nobody" user.
    reopen();
    store().setStringForKey("best", "12345");
    ASSERT_TRUE(store().flush());
    const std::string before = readFile(settingsFile());
    fs::permissions(settingsFile(), fs::perms::none);
    fs::permissions(folder_.parent_path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(folder_, fs::perms::all);

    const std::string failure = inChild([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "cannot become nobody";
        engine::LogCapture::clear();
        reopen();
        if (engine::LogCapture::count("SettingsStore: cannot read") != 1)
            return "no line that it cannot be read";
        if (engine::LogCapture::count("damaged") != 0) return "called damaged";
        if (store().hasKey("best")) return "values from nowhere";
        store().setStringForKey("best", "1");
        engine::LogCapture::clear();
        if (store().flush()) return "flushed over a file it could not read";
        if (engine::LogCapture::count("SettingsStore: not saving") != 1)
            return "no line for the refused flush";
        return "";
    });
    EXPECT_EQ(failure, "");
    fs::permissions(settingsFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(settingsFile()), before);
    EXPECT_EQ(filesNamed(folder_, "settings.dat"), 1);  // nothing set aside, no temporary file
    reopen();
    EXPECT_EQ(store().getStringForKey("best"), "12345");
}

TEST_F(SettingsStoreTest, FlushWithoutAFolderFailsWithALogLine) {
    store().open("");
    store().setBoolForKey("k", true);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(engine::LogCapture::count("SettingsStore:"), 2);
}

// A file body with a valid header and trailer around it, so only the records can be at fault.
std::string sealed(const std::string& records, int count) {
    const std::string body = "ZOLK-SETTINGS 1\n" + records;
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "END %d %08lx\n", count,
                  crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return body + trailer;
}

TEST(SettingsFile, RejectsEveryDamagedForm) {
    std::map<std::string, std::string> sealedOk;
    ASSERT_TRUE(engine::parseSettings(sealed("1 1\na1\n", 1), sealedOk));  // the helper itself seals right
    EXPECT_EQ(sealedOk.at("a"), "1");
    const std::string good = engine::serializeSettings({{"a", "1"}, {"b", "22"}});
    std::map<std::string, std::string> parsed;
    ASSERT_TRUE(engine::parseSettings(good, parsed));
    EXPECT_EQ(parsed, (std::map<std::string, std::string>{{"a", "1"}, {"b", "22"}}));

    const std::string bad[] = {
        "", good.substr(0, good.size() - 1), good + "x", "ZOLK-SETTINGS 2\n" + good.substr(16),
        // Well sealed, yet wrong inside.
        sealed("9 1\na1\n", 1),           // a record that runs past the end
        sealed("1 1\na1\n1 1\na2\n", 2),  // the same key twice
        sealed("1 1\nb1\n1 1\na2\n", 2),  // keys out of order
        sealed("1 1\na1\n", 2),           // fewer records than the trailer counts
        sealed("x 1\na1\n", 1),           // a length that is not a number
    };
    for (const auto& bytes : bad) {
        parsed = {{"stale", "entry"}};
        std::string error;
        EXPECT_FALSE(engine::parseSettings(bytes, parsed, &error)) << bytes;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(parsed.empty());
    }
}

}  // namespace

/*
 * Checks how file names become full paths and how files are then read, using real files in a
 * temporary folder. A name is tried under each search path in order and then under the root
 * itself, while an absolute name is taken as it is. Reading goes through the same lookup, so most
 * tests write a few files, set the search paths and compare either the path or the bytes. The
 * FileUtils object is shared by the whole process, which is why the root and search paths are set
 * before each test and reset after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/files/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A resource root in a fresh temporary folder; the shared FileUtils is pointed at it and put back after.
class FileUtilsTest : public ::testing::Test {
protected:
    // The search paths are emptied too, as the shared object may still hold those of an earlier
    // test.
    void SetUp() override {
        root_ = temp_.path();
        files().setResourceRoot(root_.string());
        files().setSearchPaths({});
    }
    // Runs before temp_ is destroyed, so the shared object does not keep pointing into a folder
    // that belongs to a finished test.
    void TearDown() override {
        files().setResourceRoot(".");
        files().setSearchPaths({});
    }
    static engine::FileUtils& files() { return engine::FileUtils::shared(); }
    // Returns the full path, so a test can compare it with a lookup. The stream is a temporary
    // that closes at the end of its statement, so the bytes are on disk before the caller reads
    // them.
    std::string write(const std::string& relative, const std::string& bytes) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    zolktest::TempFolder temp_{"files"};
    fs::path root_;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    write("assets/both.txt", "from assets");
    write("extra/both.txt", "from extra");
    write("extra/only-extra.txt", "x");
    write("both.txt", "from root");
    write("top.txt", "from root");
    // both.txt exists in three places and must come from assets, the path added first.
    // only-extra.txt falls through to the second path and top.txt to the root.
    files().addSearchPath("assets");
    files().addSearchPath("extra");

    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"both.txt", (root_ / "assets/both.txt").string()},
        {"only-extra.txt", (root_ / "extra/only-extra.txt").string()},
        {"top.txt", (root_ / "top.txt").string()},
        // Nothing exists: the name under the first search path.
        {"absent.txt", (root_ / "assets/absent.txt").string()},
    };
    for (const auto& c : cases) EXPECT_EQ(files().fullPathForFilename(c.name), c.expected) << c.name;
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"assets", "extra"}));
}

TEST_F(FileUtilsTest, AddSearchPathAppendsAfterEarlierPaths) {
    write("first/a.txt", "first");
    write("assets/a.txt", "assets");
    // setSearchPaths replaces the whole list and addSearchPath puts one at its end, so first still
    // wins over assets.
    files().setSearchPaths({"first"});
    files().addSearchPath("assets");
    EXPECT_EQ(files().getStringFromFile("a.txt"), "first");
}

TEST_F(FileUtilsTest, AbsoluteNamesAndAbsoluteSearchPathsSkipTheRoot) {
    const std::string elsewhere = write("elsewhere/x.bin", "abs");
    EXPECT_EQ(files().fullPathForFilename(elsewhere), elsewhere);
    // An absolute search path must not be joined to the root, or the result would name a folder
    // inside the root that does not exist.
    files().addSearchPath((root_ / "elsewhere").string());
    EXPECT_EQ(files().fullPathForFilename("x.bin"), elsewhere);
}

TEST_F(FileUtilsTest, FullPathsOfARelativeRootLookUpAndReadAsThemselves) {
    // Callers hold full paths and hand them back (the sound service, the strings files), so a full path
    // must resolve to itself whatever form the root was given in.
    write("assets/sound/a.ogg", "ogg");
    write("top.txt", "top");
    files().setSearchPaths({"assets"});
    // The roots below are relative names, so they only lead to the test files when the working
    // folder is the parent of the root.
    const zolktest::WorkingFolder inParent(root_.parent_path());
    for (const std::string& root : {root_.filename().string(), "./" + root_.filename().string() + "/"}) {
        SCOPED_TRACE(root);
        files().setResourceRoot(root);
        // The root is stored in absolute form: the leading "./" and the closing slash are gone,
        // and both spellings give the same string.
        EXPECT_EQ(files().getResourceRoot(), root_.string());
        for (const char* name : {"sound/a.ogg", "top.txt", "absent.txt"}) {
            SCOPED_TRACE(name);
            const std::string full = files().fullPathForFilename(name);
            EXPECT_EQ(full.front(), '/');
            // Resolving twice must change nothing, even for absent.txt, whose path is made up from
            // the first search path.
            EXPECT_EQ(files().fullPathForFilename(full), full);
            EXPECT_EQ(files().isFileExist(full), files().isFileExist(name));
        }
        EXPECT_EQ(files().getStringFromFile(files().fullPathForFilename("sound/a.ogg")), "ogg");
    }
}

TEST_F(FileUtilsTest, ReadsWholeFilesByteForByte) {
    std::string bytes;
    // The cast keeps the low byte of i * 7, so the values wrap round and 0 turns up again at every
    // 256th position. A reader that stopped at a NUL would return nothing.
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));  // holds NULs, spans chunks
    write("assets/blob.bin", bytes);
    files().addSearchPath("assets");

    std::vector<unsigned char> data;
    ASSERT_TRUE(files().getDataFromFile("blob.bin", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files().getStringFromFile("blob.bin"), bytes);
    EXPECT_TRUE(files().isFileExist("blob.bin"));
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersReadAsNothing) {
    // A folder with a picture's name: it exists on disk but must not count as a file.
    fs::create_directories(root_ / "assets/folder.png");
    files().addSearchPath("assets");
    for (const char* name : {"missing.png", "folder.png", ""}) {
        // Filled beforehand, so the test shows that a failed read empties the caller's buffer
        // instead of leaving old bytes in it.
        std::vector<unsigned char> data{1, 2, 3};
        EXPECT_FALSE(files().getDataFromFile(name, data)) << name;
        EXPECT_TRUE(data.empty()) << name;
        EXPECT_FALSE(files().isFileExist(name)) << name;
        EXPECT_EQ(files().getStringFromFile(name), "") << name;
    }
}

}  // namespace

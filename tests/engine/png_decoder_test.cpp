// The PNG loader against pictures written by a separate encoder (tests/engine/png_fixtures.py: Python's
// zlib and hand-made chunks), each decoded pixel compared with the samples that were written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/PngDecoder.h"
#include "platform/engine/resources/TextureCache.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers have to
// check the size or let a later decode fail.
std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both libraries are run over the same files, so that choosing one or the other does not change
// what a picture looks like or which files are accepted.
const engine::PngDecoderBackend kBackends[] = {engine::PngDecoderBackend::Libpng,
                                               engine::PngDecoderBackend::Libspng};

// Holds the folder of generated pictures, shared by all tests in the suite because making it means
// starting Python. Tests read from it and must not change it.
class PngFixtures : public ::testing::Test {
protected:
    // Runs once before the first test. The script gets the target folder as its argument, and the
    // single quotes keep paths with spaces in one piece. A non-zero exit status is reported
    // together with the command.
    static void SetUpTestSuite() {
        temp_ = std::make_unique<zolktest::TempFolder>("png-fixtures");
        folder_ = temp_->path();
        const std::string command =
            std::string("'") + ZOLK_PYTHON3 + "' '" + ZOLK_PNG_FIXTURES + "' '" + folder_.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The folder is held by a static pointer, so it is dropped here, after the last test, instead
    // of lasting until the program exits.
    static void TearDownTestSuite() { temp_.reset(); }

    struct Picture {
        std::string name;
        int width = 0;
        int height = 0;
    };
    // Each entry of good.txt is a name, a width and a height. Reading stops at the first entry
    // that does not parse, so a damaged list gives fewer pictures; the minimum counts in the tests
    // catch that.
    static std::vector<Picture> goodPictures() {
        std::vector<Picture> pictures;
        std::ifstream list(folder_ / "good.txt");
        Picture p;
        while (list >> p.name >> p.width >> p.height) pictures.push_back(p);
        return pictures;
    }
    static inline std::unique_ptr<zolktest::TempFolder> temp_;
    static inline fs::path folder_;
};

// Where a decoded picture first differs from the samples written, or empty when it does not.
std::string firstDifference(const engine::DecodedImage& image, const std::vector<unsigned char>& expected) {
    // Sizes are compared first, which also keeps the loop below from reading past the end of the
    // decoded samples.
    if (image.rgba.size() != expected.size())
        return "size " + std::to_string(image.rgba.size()) + " for " + std::to_string(expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (image.rgba[i] != expected[i]) {
            // Four bytes make a pixel, so in a picture 2 wide, byte 10 belongs to pixel 10 / 4 =
            // 2, which is column 0 of row 1, channel 2.
            std::ostringstream where;
            where << "pixel (" << (i / 4) % std::size_t(image.width) << ", "
                  << (i / 4) / std::size_t(image.width) << ") channel " << i % 4 << ": " << int(image.rgba[i])
                  << " for " << int(expected[i]);
            return where.str();
        }
    return {};
}

TEST_F(PngFixtures, EveryColourTypeDepthAndInterlaceGivesTheStoredSamples) {
    const auto pictures = goodPictures();
    // 5 colour types, 1 to 16 bits, interlaced or not, with and without tRNS and gAMA.
    ASSERT_GE(pictures.size(), 100u);
    for (const Picture& p : pictures) {
        const auto png = readBytes(folder_ / "good" / (p.name + ".png"));
        const auto expected = readBytes(folder_ / "good" / (p.name + ".rgba"));
        // Checks the fixture itself: 4 bytes per pixel, so a 3 by 2 picture needs 24. A mismatch
        // here means bad test data, not a bad decoder.
        ASSERT_EQ(expected.size(), std::size_t(p.width) * p.height * 4) << p.name;
        for (const auto backend : kBackends) {
            SCOPED_TRACE(std::string(engine::pngDecoderName(backend)) + " " + p.name);
            engine::DecodedImage image;
            std::string error;
            ASSERT_TRUE(engine::decodePngWith(backend, png.data(), png.size(), image, &error)) << error;
            EXPECT_EQ(image.width, p.width);
            EXPECT_EQ(image.height, p.height);
            EXPECT_EQ(firstDifference(image, expected), "");
        }
        // decodePng is the entry point that takes no backend, so it is compared with the same
        // samples separately.
        engine::DecodedImage inUse;
        ASSERT_TRUE(engine::decodePng(png.data(), png.size(), inUse)) << p.name;
        EXPECT_EQ(inUse.rgba, expected) << p.name;
    }
}

// An interlaced picture, or one tagged with a gamma, gives the same samples as its plain twin.
TEST_F(PngFixtures, InterlacedAndGammaTaggedTwinsDecodeAlike) {
    // Counted so that the test cannot pass by finding no twins, for instance after the naming of
    // the pictures changes.
    int twins = 0;
    for (const Picture& p : goodPictures()) {
        // The twin's name is the picture's own with every mark cut out: "x-interlaced-gama45455"
        // becomes "x". A name without marks is already plain and is skipped.
        std::string plain = p.name;
        for (const char* mark : {"-interlaced", "-gama100000", "-gama45455"})
            if (const auto at = plain.find(mark); at != std::string::npos) plain.erase(at, std::strlen(mark));
        if (plain == p.name) continue;
        SCOPED_TRACE(p.name + " and " + plain);
        ++twins;
        const auto png = readBytes(folder_ / "good" / (p.name + ".png"));
        // If no plain twin was written, this is empty and the decode below fails, so a missing
        // twin shows up as a failure.
        const auto twinPng = readBytes(folder_ / "good" / (plain + ".png"));
        engine::DecodedImage image, twin;
        ASSERT_TRUE(engine::decodePng(png.data(), png.size(), image));
        ASSERT_TRUE(engine::decodePng(twinPng.data(), twinPng.size(), twin));
        EXPECT_EQ(image.rgba, twin.rgba);
    }
    EXPECT_GE(twins, 50);
}

TEST_F(PngFixtures, BrokenFilesAreRefusedWithOneLogLine) {
    // Covers damage at each level: checksums, early ends of file, chunks missing or out of order,
    // and sizes that are zero or too large.
    const char* const broken[] = {"bad-crc-ihdr",
                                  "bad-crc-idat",
                                  "bad-crc-text",
                                  "bad-adler32",
                                  "truncated-in-idat",
                                  "truncated-before-iend",
                                  "signature-only",
                                  "idat-before-ihdr",
                                  "no-ihdr",
                                  "plte-after-idat",
                                  "palette-without-plte",
                                  "huge-claimed-size",
                                  "wider-than-allowed",
                                  "zero-width"};
    const zolktest::TempFolder rootFolder("png-root");
    const fs::path root = rootFolder.path();
    // The second half of the test loads by name through the texture cache, so the resource root
    // has to be a folder the test can copy files into.
    engine::FileUtils::shared().setResourceRoot(root.string());
    engine::FileUtils::shared().setSearchPaths({});
    // Starts from an empty cache, so that a texture left by another test cannot answer for one of
    // these names.
    engine::TextureCache::shared().removeAllTextures();
    for (const char* name : broken) {
        const fs::path file = folder_ / "broken" / (std::string(name) + ".png");
        const auto png = readBytes(file);
        // An empty buffer would be refused as well, and the test would then pass without having
        // tried the damage it is about.
        ASSERT_FALSE(png.empty()) << name;
        for (const auto backend : kBackends) {
            SCOPED_TRACE(std::string(engine::pngDecoderName(backend)) + " " + name);
            engine::DecodedImage image;
            std::string error;
            EXPECT_FALSE(engine::decodePngWith(backend, png.data(), png.size(), image, &error));
            EXPECT_FALSE(error.empty());
            // No partly decoded rows may remain after a failure, even for a file cut off in the
            // middle of its pixel data.
            EXPECT_TRUE(image.rgba.empty());
        }
        fs::copy_file(file, root / (std::string(name) + ".png"));
        // Cleared after the direct decodes, so the counts below cover the texture cache's own
        // attempt and nothing before it.
        engine::LogCapture::clear();
        EXPECT_EQ(engine::TextureCache::shared().addImage(std::string(name) + ".png"), nullptr) << name;
        EXPECT_EQ(engine::LogCapture::lines().size(), 1u) << name;
        EXPECT_EQ(engine::LogCapture::count("TextureCache: cannot decode picture"), 1) << name;
    }
    // The cache and the root are shared with other tests, so both are put back before rootFolder
    // goes out of scope.
    engine::TextureCache::shared().removeAllTextures();
    engine::FileUtils::shared().setResourceRoot(".");
}

}  // namespace

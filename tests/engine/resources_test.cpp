/*
 * Checks that pictures, bitmap fonts and particle descriptions load properly from a resource
 * folder on disk, and that bad files yield nothing and one log line. A test writes its own files
 * through the fixture's helpers, asks the shared engine singletons for them by asset name, then
 * compares the decoded values, the identity of returned objects and the captured log. File lookup,
 * texture cache, font cache, failure memory and log are all process-wide, so the fixture resets
 * them before a test and must drop hooks that refer to a finished test's locals. Tests of caching
 * rewrite files between calls, so the sizes that come back show whether the old decode or a new
 * one was used.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/BMFont.h"
#include "platform/engine/resources/ParticleDescription.h"
#include "platform/engine/resources/PngDecoder.h"
#include "platform/engine/resources/TextureCache.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Assets in a fresh temporary resource root, found through the "assets" search path as the game does.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singletons keep their state from one test to the next in the same process, so
        // whatever an earlier test cached or failed to load has to go first. The log is cleared
        // last because many tests count its lines exactly, and a line left by the resetting itself
        // would be counted too.
        root_ = temp_.path();
        engine::FileUtils::shared().setResourceRoot(root_.string());
        engine::FileUtils::shared().setSearchPaths({"assets"});
        engine::TextureCache::shared().setTextureAddedCallback(nullptr);
        engine::TextureCache::shared().removeAllTextures();
        engine::FontCache::shared().clear();
        engine::clearParticleDescriptionFailures();
        engine::LogCapture::clear();
    }
    void TearDown() override {
        // Hooks go first: a test's lambda captures its local vectors by reference, and those no
        // longer exist here. Emptying the cache or loading anything with such a hook still set
        // could write through a dangling reference.
        engine::TextureCache::shared().setTextureAddedCallback(nullptr);
        engine::TextureCache::shared().removeAllTextures();
        engine::FontCache::shared().clear();
        // temp_ is destroyed with the fixture after this method, so the shared file lookup is
        // pointed away from it.
        engine::FileUtils::shared().setResourceRoot(".");
        engine::FileUtils::shared().setSearchPaths({});
    }
    // Gives the place where an asset belongs and makes its parent folders, but not the file. That
    // lets a test hand the path to libpng, or name a file it will write later.
    fs::path asset(const std::string& name) {
        const fs::path path = root_ / "assets" / name;
        fs::create_directories(path.parent_path());
        return path;
    }
    void writeAsset(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the loader sees the full contents straight away. An existing file is truncated, which
        // the tests that rewrite assets rely on. Binary mode keeps "\r\n" and zero bytes as given.
        std::ofstream(asset(name), std::ios::binary) << bytes;
    }
    // An RGBA picture whose pixel (x, y) is (x, y, x + y, alpha); written with libpng.
    void writePicture(const std::string& name, int width, int height, unsigned char alpha = 255) {
        engine::DecodedImage image{width, height,
                                   std::vector<unsigned char>(std::size_t(width) * height * 4)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &image.rgba[(std::size_t(y) * width + x) * 4];
                // The casts wrap at 256, so large pictures repeat the pattern. The last pixel of a
                // 720 x 1440 picture has x = 719, y = 1439 and x + y = 2158, stored as 207, 159
                // and 110; a test must apply the same casts when it compares.
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[2] = static_cast<unsigned char>(x + y);
                p[3] = alpha;
            }
        std::string error;
        // A failed ASSERT returns from this helper only, not from the test that called it; the
        // test goes on and reports its own failures too.
        ASSERT_TRUE(engine::writePng(asset(name).string(), image, &error)) << error;
    }
    zolktest::TempFolder temp_{"resources"};
    fs::path root_;
};

std::string readFile(const fs::path& path) {
    // The stream-buffer iterators copy raw bytes without skipping white space. A file that cannot
    // be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- Pictures ----

TEST_F(ResourcesTest, PictureSizesAndPixelsComeFromThePngFile) {
    // The sizes cover a single pixel, a picture whose sides both exceed 255, and one much wider
    // than high, where a mix-up of width and height would show.
    const struct {
        const char* name;
        int width, height;
    } pictures[] = {
        {"textures/misc/white_pixel.png", 1, 1}, {"textures/bg/bg.png", 720, 1440}, {"wide.png", 150, 3}};
    // Alpha 200 instead of 255 makes a premultiplied result visible: in wide.png the red byte 149
    // would come back as about 117.
    for (const auto& p : pictures) writePicture(p.name, p.width, p.height, 200);

    for (const auto& p : pictures) {
        engine::Texture2D* texture = engine::TextureCache::shared().addImage(p.name);
        ASSERT_NE(texture, nullptr) << p.name;
        EXPECT_EQ(texture->getPixelsWide(), p.width);
        EXPECT_EQ(texture->getPixelsHigh(), p.height);
        EXPECT_EQ(texture->getContentSize(), engine::Size(float(p.width), float(p.height)));
        EXPECT_EQ(texture->getPath(), p.name);
        ASSERT_EQ(texture->getPixels().size(), std::size_t(p.width) * p.height * 4);
        // Straight alpha: colour bytes are what was written, not scaled by alpha.
        const int x = p.width - 1, y = p.height - 1;
        // The bottom right pixel is the one that shows a flipped or mirrored picture. For wide.png
        // it starts at byte (2 * 150 + 149) * 4 = 1796 of 1800, so it also checks the far end of
        // the buffer.
        const unsigned char* last = &texture->getPixels()[(std::size_t(y) * p.width + x) * 4];
        EXPECT_EQ(last[0], static_cast<unsigned char>(x));
        EXPECT_EQ(last[1], static_cast<unsigned char>(y));
        EXPECT_EQ(last[2], static_cast<unsigned char>(x + y));
        EXPECT_EQ(texture->alphaAt(x, y), 200);
        // One column past the right edge must read as transparent. Plain index arithmetic would
        // land on the first pixel of the next row in a picture with several rows, and give 200.
        EXPECT_EQ(texture->alphaAt(p.width, 0), 0);
    }
    EXPECT_EQ(engine::LogCapture::lines().size(), 0u);
}

TEST_F(ResourcesTest, OtherPngColourTypesDecodeToRgba) {
    // An 8-bit grey picture without alpha, written with libpng directly.
    const unsigned char grey[] = {0, 128, 255, 64};
    png_image image;
    // libpng's simplified interface expects the structure zeroed and its version set before any
    // call; without that the write is refused.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_GRAY;
    // The first 0 asks for no conversion to 8 bits, and the row stride of 0 lets libpng use the
    // tightly packed width, here 2 bytes a row. Grey has no colour map, hence the null pointer.
    ASSERT_TRUE(png_image_write_to_file(&image, asset("grey.png").c_str(), 0, grey, 0, nullptr));

    engine::Texture2D* texture = engine::TextureCache::shared().addImage("grey.png");
    ASSERT_NE(texture, nullptr);
    // A grey byte is spread over red, green and blue, and the absent alpha becomes opaque: 128
    // turns into 128, 128, 128, 255. Pixels follow row by row.
    const std::vector<unsigned char> expected = {0,   0,   0,   255, 128, 128, 128, 255,
                                                 255, 255, 255, 255, 64,  64,  64,  255};
    EXPECT_EQ(texture->getPixels(), expected);
}

TEST_F(ResourcesTest, SamePathGivesTheSameTextureAndTheRendererSeesEachOnce) {
    writePicture("a.png", 4, 4);
    writePicture("b.png", 8, 2);
    auto& cache = engine::TextureCache::shared();
    engine::Texture2D* a = cache.addImage("a.png");
    ASSERT_NE(a, nullptr);

    std::vector<std::string> uploaded;
    // Setting the hook calls it at once for textures already in the cache, so a renderer attached
    // late misses none. The lambda refers to the local vector and stays set until TearDown removes
    // it.
    cache.setTextureAddedCallback([&](engine::Texture2D* t) { uploaded.push_back(t->getPath()); });
    EXPECT_EQ(uploaded, std::vector<std::string>{"a.png"});  // held before the hook was set
    // A hit hands back the same pointer and leaves the hook alone, so the list grows only by
    // b.png, and only on its first request.
    EXPECT_EQ(cache.addImage("a.png"), a);
    engine::Texture2D* b = cache.addImage("b.png");
    EXPECT_EQ(cache.addImage("b.png"), b);
    EXPECT_EQ(uploaded, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(cache.getTextureForKey("b.png"), b);
    EXPECT_EQ(cache.getTextureForKey("c.png"), nullptr);
    EXPECT_EQ(cache.count(), 2u);
}

// Many pictures at once decode side by side, yet enter the cache in the order given, each once, and
// bad files are logged in that order as addImage logs them.
TEST_F(ResourcesTest, PicturesAddedTogetherEnterInOrderWithTheSameTexturesAndLogLines) {
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back("p" + std::to_string(i) + ".png");
        // The sizes differ so that a picture can be told by its width: p7.png is 10 pixels wide. A
        // result put in the wrong slot would then fail the width check below.
        writePicture(paths.back(), 3 + i, 2 + i);
    }
    writeAsset("broken.png", "not a picture");
    // An insertion shifts what follows, so the order of these three lines matters. The list
    // becomes p0, p1, p2, broken, p3, absent, p4, p0, p5 and on to p11: 15 entries, with the
    // repeat at index 7.
    paths.insert(paths.begin() + 3, "broken.png");
    paths.insert(paths.begin() + 5, "absent.png");
    paths.insert(paths.begin() + 7, "p0.png");  // twice
    auto& cache = engine::TextureCache::shared();
    // One picture is in the cache before the batch starts, to show that the batch returns it as it
    // is and does not announce it again.
    engine::Texture2D* held = cache.addImage("p1.png");
    std::vector<std::string> added;
    cache.setTextureAddedCallback([&](engine::Texture2D* t) { added.push_back(t->getPath()); });
    // Setting the hook has just reported p1.png, so the list is emptied to hold only what the
    // batch adds.
    added.clear();
    engine::LogCapture::clear();

    const std::vector<engine::Texture2D*> textures = cache.addImages(paths);
    ASSERT_EQ(textures.size(), paths.size());
    std::vector<std::string> expectedAdded;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool bad = paths[i] == "broken.png" || paths[i] == "absent.png";
        // Results line up with the given paths: a bad file leaves a null in its slot and does not
        // shift the later ones.
        EXPECT_EQ(textures[i] == nullptr, bad) << paths[i];
        if (bad) continue;
        EXPECT_EQ(textures[i], cache.getTextureForKey(paths[i])) << paths[i];
        // Dropping the "p" leaves "10.png" and the like, and stoi stops at the dot. The bad names
        // have to be skipped before this, since "roken.png" holds no number and stoi would throw.
        const int n = std::stoi(paths[i].substr(1));
        EXPECT_EQ(textures[i]->getPixelsWide(), 3 + n) << paths[i];
        // The held p1.png and the repeated p0.png are not new to the cache. Of 15 entries, two are
        // bad and two are left out here, so 11 names are expected in the hook's list.
        if (paths[i] != "p1.png" && i != 7) expectedAdded.push_back(paths[i]);
    }
    EXPECT_EQ(textures[1], held);
    EXPECT_EQ(textures[7], textures[0]);
    EXPECT_EQ(added, expectedAdded);
    ASSERT_EQ(engine::LogCapture::lines().size(), 2u)
        << ::testing::PrintToString(engine::LogCapture::lines());
    EXPECT_NE(engine::LogCapture::lines()[0].find("broken.png"), std::string::npos);
    EXPECT_NE(engine::LogCapture::lines()[1].find("absent.png"), std::string::npos);
    EXPECT_EQ(cache.count(), 12u);
    cache.setTextureAddedCallback({});

    // What waits meanwhile is asked again only while it says it has more to do.
    cache.removeAllTextures();
    int idleCalls = 0;
    // The callback answers true on its first two calls and false on the third, after which it must
    // not be called again. Only an upper bound can be tested: decoding may be over before it has
    // been asked three times.
    cache.setIdleCallback([&] { return ++idleCalls < 3; });
    const std::vector<engine::Texture2D*> again = cache.addImages(paths);
    cache.setIdleCallback({});
    EXPECT_LE(idleCalls, 3);
    // After the cache was emptied, the same list decodes afresh with the same outcome: two nulls
    // for the bad files and 12 distinct pictures held.
    EXPECT_EQ(std::count(again.begin(), again.end(), nullptr), 2);
    EXPECT_EQ(cache.count(), 12u);
}

// Pictures decoded ahead are what the later calls get (the files are rewritten once they are decoded,
// so a second decode would show), failures are logged only when asked for, and what nobody asks for
// is dropped with the next batch or when the search paths send the path elsewhere.
TEST_F(ResourcesTest, PicturesDecodedAheadAreTakenByTheLaterCallsAndTheRestDropped) {
    auto& cache = engine::TextureCache::shared();
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) writePicture(name, 2, 2);
    writePicture("elsewhere/d.png", 7, 1);
    writeAsset("broken.png", "not a picture");
    // Six names are given but a.png is there twice, so five wait. The broken file counts as well,
    // because its failure is kept until somebody asks for it.
    cache.decodeAhead({"a.png", "b.png", "c.png", "d.png", "broken.png", "a.png"});
    EXPECT_EQ(cache.decodedAheadCount(), 5u);
    // Without this wait the rewriting below could race with the decoding, and a picture could come
    // out in its new size. An empty batch does not drop what is waiting: four textures are still
    // there afterwards.
    cache.decodeAhead({});  // waits for the batch before it
    // From here on width 2 means the picture was decoded ahead, and width 5 means the file was
    // read again.
    for (const char* name : {"a.png", "b.png", "c.png"}) writePicture(name, 5, 3);
    EXPECT_EQ(engine::LogCapture::lines().size(), 0u);
    // What is done, in the order given (a renderer may upload it before it is asked for).
    const std::vector<engine::Texture2D*> done = cache.decodedAhead();
    ASSERT_EQ(done.size(), 4u) << "the broken file yields none";
    for (std::size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i]->getPath(), std::string(1, char('a' + i)) + ".png");

    engine::Texture2D* a = cache.addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, done[0]) << "the very texture decoded ahead is handed over";
    // Taking a picture removes it from the waiting ones: the finished textures go from 4 to 3, and
    // the count from 5 to 4 because it still includes the broken file.
    EXPECT_EQ(cache.decodedAhead().size(), 3u);
    EXPECT_EQ(a->getPixelsWide(), 2);
    EXPECT_EQ(a->getPath(), "a.png");
    EXPECT_EQ(cache.addImage("a.png"), a);
    EXPECT_EQ(cache.decodedAheadCount(), 4u);
    // The first request takes the failure kept from decoding ahead and logs it. The second fails
    // too but adds no line, as this path has already been reported.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    ASSERT_EQ(engine::LogCapture::lines().size(), 1u);
    EXPECT_NE(engine::LogCapture::lines()[0].find("broken.png"), std::string::npos);

    // Resolved to another file since: that file is decoded.
    engine::FileUtils::shared().setSearchPaths({"assets/elsewhere", "assets"});
    engine::Texture2D* d = cache.addImage("d.png");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getPixelsWide(), 7);
    engine::FileUtils::shared().setSearchPaths({"assets"});

    // This batch takes b.png from the waiting pictures, finds a.png in the cache, and drops the
    // rest. c.png is therefore decoded again below and shows its rewritten width of 5.
    const std::vector<engine::Texture2D*> batch = cache.addImages({"b.png", "a.png"});
    ASSERT_NE(batch[0], nullptr);
    EXPECT_EQ(batch[0]->getPixelsWide(), 2);
    EXPECT_EQ(batch[1], a);
    EXPECT_EQ(cache.decodedAheadCount(), 0u);
    EXPECT_TRUE(cache.decodedAhead().empty());
    engine::Texture2D* c = cache.addImage("c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPixelsWide(), 5);

    // Emptying the cache drops what waits too.
    cache.decodeAhead({"e.png", "a.png"});
    EXPECT_EQ(cache.decodedAheadCount(), 1u);  // a.png is held
    cache.removeAllTextures();
    EXPECT_EQ(cache.decodedAheadCount(), 0u);
    // The single line is still the one for broken.png. The missing e.png was never asked for, so
    // its failure went away unlogged.
    EXPECT_EQ(engine::LogCapture::lines().size(), 1u);
    EXPECT_EQ(cache.count(), 0u);
}

// Before the search paths are set, a folder stands in for one; a full path (a font page's, found
// beside its font) is taken as it is, and the later call with the same path takes what was decoded.
TEST_F(ResourcesTest, DecodingAheadFromAFolderTakesFullPathsAsTheyAre) {
    auto& cache = engine::TextureCache::shared();
    // The fixture has already set search paths, so they are taken away again to get the state
    // before start-up. The helpers write by root_ and work without them.
    engine::FileUtils::shared().setSearchPaths({});
    writePicture("p.png", 2, 2);
    writePicture("fonts/q.png", 3, 1);
    const std::string full = asset("fonts/q.png").string();
    cache.decodeAhead({"p.png", full}, "assets");
    cache.decodeAhead({});  // waits for them
    // Rewritten since: what is handed over is what was decoded ahead.
    writePicture("p.png", 5, 5);
    writePicture("fonts/q.png", 5, 5);
    // Once the search paths are set, "p.png" resolves to the same file that the folder argument
    // led to, which is why the earlier decode can be used.
    engine::FileUtils::shared().setSearchPaths({"assets"});
    for (const std::string& path : {full, std::string("p.png")}) {
        engine::Texture2D* texture = cache.addImage(path);
        ASSERT_NE(texture, nullptr) << path;
        // The widths decoded ahead were 2 and 3; 5 could only come from the rewritten files.
        EXPECT_NE(texture->getPixelsWide(), 5) << path;
    }
    EXPECT_EQ(cache.decodedAheadCount(), 0u);
    EXPECT_TRUE(engine::LogCapture::lines().empty());
}

TEST_F(ResourcesTest, TexturesUsedElsewhereOutliveTheCacheAndFreeTheirRendererCopy) {
    writePicture("a.png", 2, 2);
    std::vector<unsigned> freed;
    // The releaser is static and the fixture does not reset it, so the test clears it at its end,
    // before the vector it refers to goes away.
    engine::Texture2D::setHandleReleaser([&](unsigned handle) { freed.push_back(handle); });
    engine::Texture2D* a = engine::TextureCache::shared().addImage("a.png");
    ASSERT_NE(a, nullptr);
    a->setRendererHandle(42);
    // The cache holds one reference and this adds a second, so emptying the cache below must not
    // destroy the texture.
    a->retain();  // as a sprite would
    engine::TextureCache::shared().removeAllTextures();
    EXPECT_EQ(engine::TextureCache::shared().getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(a->getPixelsWide(), 2);
    EXPECT_TRUE(freed.empty());
    // This gives up the last reference. The texture is destroyed, its handle 42 goes to the
    // releaser, and the pointer must not be used after this line.
    a->release();
    EXPECT_EQ(freed, std::vector<unsigned>{42});
    engine::Texture2D::setHandleReleaser(nullptr);
}

TEST_F(ResourcesTest, MissingOrBrokenPicturesGiveNullAndOneLogLine) {
    writePicture("good.png", 16, 16);
    const std::string good = readFile(asset("good.png"));
    writeAsset("truncated.png", good.substr(0, good.size() / 2));
    // The first 8 bytes of a PNG file are its signature, so this file passes for a PNG but has no
    // header chunk.
    writeAsset("header-only.png", good.substr(0, 8));
    writeAsset("not-a-png.png", "GIF89a but not really");
    writeAsset("empty.png", "");
    std::string corrupt = good;
    // A PNG ends with a 12-byte IEND chunk, so 20 bytes from the end lies before it. XOR with a
    // non-zero value is certain to change the byte, whatever it was.
    corrupt[corrupt.size() - 20] ^= 0x5a;  // inside the compressed data or its CRC
    writeAsset("corrupt.png", corrupt);

    for (const char* name : {"absent.png", "truncated.png", "header-only.png", "not-a-png.png", "empty.png",
                             "corrupt.png", ""}) {
        engine::LogCapture::clear();
        EXPECT_EQ(engine::TextureCache::shared().addImage(name), nullptr) << name;
        EXPECT_EQ(engine::LogCapture::lines().size(), 1u) << name;
        // With one line in total and one line from the cache, no other part, such as the decoder,
        // has logged the same failure a second time.
        EXPECT_EQ(engine::LogCapture::count("TextureCache:"), 1) << name;
    }
    // Failures are not kept as textures, and they do not keep the cache from loading a good file
    // afterwards.
    EXPECT_EQ(engine::TextureCache::shared().count(), 0u);
    EXPECT_NE(engine::TextureCache::shared().addImage("good.png"), nullptr);
}

TEST(PngDecoder, RefusesPicturesTooLargeToAllocate) {
    // A valid header claiming 100000 x 100000 pixels and nothing more.
    engine::DecodedImage small{1, 1, {1, 2, 3, 4}};
    const zolktest::TempFolder temp("png");
    const fs::path folder = temp.path();
    ASSERT_TRUE(engine::writePng((folder / "small.png").string(), small));
    std::string bytes = readFile(folder / "small.png");
    // PNG stores numbers with the high byte first: 0x000186a0 is 65536 + 34464 = 100000. As RGBA
    // such a picture would need 40,000,000,000 bytes.
    const unsigned char huge[] = {0x00, 0x01, 0x86, 0xa0};
    // Width and height follow the 8-byte signature and the 4-byte length and 4-byte type of the
    // first chunk, so they start at bytes 16 and 20.
    std::memcpy(&bytes[16], huge, 4);
    std::memcpy(&bytes[20], huge, 4);

    engine::DecodedImage out;
    std::string error;
    EXPECT_FALSE(
        engine::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out, &error));
    EXPECT_FALSE(error.empty());
    // A refused picture leaves no pixels behind that a caller could take for a result.
    EXPECT_TRUE(out.rgba.empty());
}

// A resource root given as a relative path (as "--resource-root build/release" gives it) finds the same
// files as the absolute one, for every kind of asset.
TEST_F(ResourcesTest, RelativeResourceRootFindsEveryAsset) {
    writePicture("textures/a.png", 6, 4);
    writeAsset("fonts/f.fnt",
               "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"f.png\"\n"
               "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0\n");
    writeAsset("particles/p.plist",
               "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>3</integer></dict></plist>");
    const zolktest::WorkingFolder inParent(root_.parent_path());  // the relative root is a plain name
    for (const std::string& root : {root_.string(), root_.filename().string()}) {
        SCOPED_TRACE(root);
        engine::FileUtils::shared().setResourceRoot(root);
        // Textures and fonts from the first round are dropped, so the second round has to find the
        // files through the relative root instead of being answered from the caches.
        engine::TextureCache::shared().removeAllTextures();
        engine::FontCache::shared().clear();
        engine::LogCapture::clear();
        engine::Texture2D* texture = engine::TextureCache::shared().addImage("textures/a.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 6);
        // The font loads without a log line although no f.png exists: reading a font does not read
        // its page picture.
        EXPECT_NE(engine::FontCache::shared().get("fonts/f.fnt"), nullptr);
        engine::ParticleDescription d;
        EXPECT_TRUE(engine::loadParticleDescription("particles/p.plist", d));
        EXPECT_EQ(d.maxParticles, 3);
        EXPECT_TRUE(engine::LogCapture::lines().empty());
    }
}

// ---- Bitmap fonts ----

const char* const kFont =
    "info face=\"Venus Rising\" size=80 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 "
    "spacing=1,1\r\n"
    "common lineHeight=96 base=76 scaleW=512 scaleH=256 pages=1 packed=0\r\n"
    "page id=0 file=\"venus rising_80.png\"\r\n"
    "chars count=3\r\n"
    "char id=32   x=0    y=0    width=0  height=0  xoffset=0  yoffset=76 xadvance=20 page=0 chnl=15\r\n"
    "char id=65   x=10   y=20   width=50 height=60 xoffset=-2 yoffset=16 xadvance=48 page=0 chnl=15\r\n"
    "char id=86   x=70   y=20   width=52 height=60 xoffset=1  yoffset=16 xadvance=50 page=0 chnl=15\r\n"
    "kernings count=2\r\n"
    "kerning first=65  second=86  amount=-5\r\n"
    "kerning first=86  second=65  amount=-4\r\n";

TEST_F(ResourcesTest, FontFileParsesToGlyphsAndKerning) {
    // The text has "\r\n" line ends, runs of blanks between fields, an empty quoted value and
    // quoted values with a blank inside. The parser must therefore not simply split a line at
    // blanks, or the face would come out cut short.
    writeAsset("fonts/venusrising_80.fnt", kFont);
    const auto font = engine::FontCache::shared().get("fonts/venusrising_80.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->face, "Venus Rising");
    EXPECT_EQ(font->size, 80);
    EXPECT_EQ(font->lineHeight, 96);
    EXPECT_EQ(font->base, 76);
    EXPECT_EQ(font->scaleW, 512);
    EXPECT_EQ(font->scaleH, 256);
    EXPECT_EQ(font->pages, 1);
    EXPECT_EQ(font->pageFiles, std::vector<std::string>{"venus rising_80.png"});
    // The page picture sits beside the .fnt.
    EXPECT_EQ(font->atlasPath(), (root_ / "assets/fonts/venus rising_80.png").string());

    // The rows repeat the char lines above in the same field order. Glyph 32 has no size but an
    // advance of 20, so a glyph without a picture must still be kept to move the pen.
    const struct {
        unsigned id;
        int x, y, width, height, xoffset, yoffset, xadvance;
    } glyphs[] = {
        {32, 0, 0, 0, 0, 0, 76, 20}, {65, 10, 20, 50, 60, -2, 16, 48}, {86, 70, 20, 52, 60, 1, 16, 50}};
    ASSERT_EQ(font->chars.size(), 3u);
    for (const auto& g : glyphs) {
        const engine::BMFontChar* c = font->findChar(g.id);
        ASSERT_NE(c, nullptr) << g.id;
        EXPECT_EQ(c->x, g.x);
        EXPECT_EQ(c->y, g.y);
        EXPECT_EQ(c->width, g.width);
        EXPECT_EQ(c->height, g.height);
        EXPECT_EQ(c->xoffset, g.xoffset);
        EXPECT_EQ(c->yoffset, g.yoffset);
        EXPECT_EQ(c->xadvance, g.xadvance);
        EXPECT_EQ(c->page, 0);
    }
    // A character that the font lacks gives null, not an empty glyph, so callers have to check.
    EXPECT_EQ(font->findChar(66), nullptr);
    // Kerning goes by ordered pair: 65 then 86 gives -5, the reverse gives -4, and a pair not
    // listed gives 0.
    EXPECT_EQ(font->kerningAmount(65, 86), -5);
    EXPECT_EQ(font->kerningAmount(86, 65), -4);
    EXPECT_EQ(font->kerningAmount(65, 65), 0);

    // A second request returns the very same font object instead of parsing the file again.
    EXPECT_EQ(engine::FontCache::shared().get("fonts/venusrising_80.fnt"), font);
}

TEST_F(ResourcesTest, BrokenFontFilesAreLoggedOnceAndYieldNothing) {
    // These two lines are good by themselves, so a case below can be made to differ from a
    // readable font in just one place.
    const std::string common = "common lineHeight=96 base=76 scaleW=512 scaleH=256 pages=1\n";
    const std::string page = "page id=0 file=\"f.png\"\n";
    // Some cases are easy to misread. "x=1O" ends in the letter O, page=3 lies outside the single
    // page declared, and 4000000000 is above the 32-bit int limit of 2147483647. The binary text
    // is given its length of 8 because it contains zero bytes, at which a plain C string would
    // end.
    const struct {
        const char* name;
        std::string text;
    } broken[] = {
        {"empty.fnt", ""},
        {"no-common.fnt",
         page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0\n"},
        {"no-page.fnt", common},
        {"open-quote.fnt", "info face=\"Venus\n" + common + page},
        {"bad-number.fnt", common + page + "char id=65 x=1O y=0 width=1 height=1 xadvance=1 page=0\n"},
        {"no-id.fnt", common + page + "char x=0 y=0 width=1 height=1 xadvance=1 page=0\n"},
        {"negative-width.fnt", common + page + "char id=65 x=0 y=0 width=-1 height=1 xadvance=1 page=0\n"},
        {"missing-page.fnt", common + page + "char id=65 x=0 y=0 width=1 height=1 xadvance=1 page=3\n"},
        {"huge-page-id.fnt", common + "page id=4000000000 file=\"f.png\"\n"},
        {"binary.fnt", std::string("BMF\x03\x01\x00\x00\x00", 8)},
        {"kerning-without-amount.fnt", common + page + "kerning first=65 second=86\n"},
    };
    for (const auto& b : broken) writeAsset(std::string("fonts/") + b.name, b.text);
    for (const auto& b : broken) {
        engine::LogCapture::clear();
        EXPECT_EQ(engine::FontCache::shared().get(std::string("fonts/") + b.name), nullptr) << b.name;
        EXPECT_EQ(engine::LogCapture::count("FontCache:"), 1) << b.name;
        EXPECT_EQ(engine::LogCapture::lines().size(), 1u) << b.name;
    }
    engine::LogCapture::clear();
    // An absent file fails like a broken one, and the message names the path as it was asked for.
    EXPECT_EQ(engine::FontCache::shared().get("fonts/absent.fnt"), nullptr);
    EXPECT_EQ(engine::LogCapture::count("FontCache: cannot read font fonts/absent.fnt"), 1);
}

// ---- Particle descriptions ----

std::string plist(const std::string& entries) {
    // Wraps the given key and value pairs in the XML heading and a single dictionary, so that a
    // test spells out only the entries it is about.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n" +
           entries + "</dict></plist>\n";
}

TEST_F(ResourcesTest, ParticleDescriptionReadsEveryKindOfValue) {
    // Whole numbers appear both as real and as integer, as with maxParticles and emitterType, and
    // the reader must take either. The keys left out show what the defaults are.
    writeAsset("particles/sparks1.plist",
               plist("<key>maxParticles</key><real>40</real>\n"
                     "<key>duration</key><real>0.1</real>\n"
                     "<key>emitterType</key><integer>0</integer>\n"
                     "<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>\n"
                     "<key>speed</key><real>300.5</real><key>speedVariance</key><real>-20</real>\n"
                     "<key>particleLifespan</key><real>0.5</real>\n"
                     "<key>startParticleSize</key><real>12</real>\n"
                     "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.75</real>\n"
                     "<key>finishColorVarianceAlpha</key><real>0.25</real>\n"
                     "<key>gravityx</key><real>0</real><key>gravityy</key><real>-600</real>\n"
                     "<key>sourcePositionVariancex</key><real>4</real>\n"
                     "<key>tangentialAccelVariance</key><real>7</real>\n"
                     "<key>rotationIsDir</key><true/>\n"
                     "<key>blendFuncSource</key><integer>770</integer>\n"
                     "<key>blendFuncDestination</key><integer>1</integer>\n"
                     "<key>textureFileName</key><string>spark.png</string>\n"
                     "<key>customKey</key><string>kept</string>\n"));
    writePicture("particles/spark.png", 8, 8);

    engine::ParticleDescription d;
    ASSERT_TRUE(engine::loadParticleDescription("particles/sparks1.plist", d));
    EXPECT_EQ(d.maxParticles, 40);
    EXPECT_FLOAT_EQ(d.duration, 0.1f);
    EXPECT_EQ(d.emitterType, engine::ParticleDescription::kGravity);
    EXPECT_FLOAT_EQ(d.angle, 90.0f);
    EXPECT_FLOAT_EQ(d.angleVariance, 180.0f);
    EXPECT_FLOAT_EQ(d.speed, 300.5f);
    // A negative variance is passed on as it stands, neither clamped to zero nor made positive.
    EXPECT_FLOAT_EQ(d.speedVariance, -20.0f);
    EXPECT_FLOAT_EQ(d.startParticleSize, 12.0f);
    EXPECT_FLOAT_EQ(d.finishParticleSize, -1.0f);  // absent: keeps the start size
    EXPECT_FLOAT_EQ(d.startColor.r, 1.0f);
    EXPECT_FLOAT_EQ(d.startColor.g, 0.75f);
    EXPECT_FLOAT_EQ(d.startColor.b, 0.0f);
    EXPECT_FLOAT_EQ(d.finishColorVariance.a, 0.25f);
    EXPECT_FLOAT_EQ(d.gravity.y, -600.0f);
    EXPECT_FLOAT_EQ(d.sourcePositionVariance.x, 4.0f);
    EXPECT_FLOAT_EQ(d.tangentialAccelVariance, 7.0f);
    EXPECT_TRUE(d.rotationIsDir);
    EXPECT_EQ(d.blendFuncSource, 770);
    EXPECT_EQ(d.blendFuncDestination, 1);
    EXPECT_FALSE(d.hasEmissionRate);
    // The file gives no rate, so it is worked out from 40 particles living 0.5 seconds each: 40 /
    // 0.5 = 80 a second. hasEmissionRate stays false to tell this from a rate stated in the file.
    EXPECT_FLOAT_EQ(d.emissionRate, 80.0f);  // maxParticles / particleLifespan
    EXPECT_EQ(d.textureFileName, "spark.png");
    // The picture name is resolved beside the description, not from the asset root.
    EXPECT_EQ(d.texturePath, (root_ / "assets/particles/spark.png").string());
    // Keys the reader has no field for are kept as text, so a caller can still look them up.
    EXPECT_EQ(d.values.at("customKey"), "kept");
}

TEST_F(ResourcesTest, BrokenParticleDescriptionsAreLoggedOnceAndYieldFalse) {
    // Two cases test more than parsing. 2000000000 fits in an int, so it has to be refused by a
    // limit on the count and not by overflow. The text "nan" is accepted by the standard number
    // parsers, so it takes a separate check for finite values.
    const struct {
        const char* name;
        std::string text;
    } broken[] = {
        {"empty.plist", ""},
        {"not-xml.plist", "maxParticles = 40"},
        {"unclosed.plist", "<plist><dict><key>angle</key><real>1</real>"},
        {"no-dict.plist", "<plist version=\"1.0\"><array/></plist>"},
        {"key-without-value.plist", plist("<key>angle</key><key>speed</key><real>1</real>")},
        {"value-without-key.plist", plist("<real>1</real>")},
        {"text-for-number.plist", plist("<key>speed</key><real>fast</real>")},
        {"not-finite.plist", plist("<key>speed</key><real>nan</real>")},
        {"too-many.plist", plist("<key>maxParticles</key><integer>2000000000</integer>")},
        {"negative-count.plist", plist("<key>maxParticles</key><integer>-3</integer>")},
        {"unknown-emitter.plist", plist("<key>emitterType</key><integer>7</integer>")},
    };
    for (const auto& b : broken) writeAsset(std::string("particles/") + b.name, b.text);
    for (const auto& b : broken) {
        engine::LogCapture::clear();
        engine::ParticleDescription d;
        // The 99 stands for data from an earlier load. Seeing 0 afterwards proves that the output
        // is reset even when the file is empty and no value is ever reached.
        d.maxParticles = 99;
        EXPECT_FALSE(engine::loadParticleDescription(std::string("particles/") + b.name, d)) << b.name;
        EXPECT_EQ(d.maxParticles, 0) << b.name;  // nothing half-read is left behind
        EXPECT_EQ(engine::LogCapture::count("ParticleDescription:"), 1) << b.name;
        EXPECT_EQ(engine::LogCapture::lines().size(), 1u) << b.name;
    }
    engine::LogCapture::clear();
    engine::ParticleDescription d;
    // An empty path counts as an unreadable file: it fails and is logged like one.
    EXPECT_FALSE(engine::loadParticleDescription("", d));
    EXPECT_EQ(engine::LogCapture::count("ParticleDescription: cannot read"), 1);
}

// ---- Bad files across calls ----

// The game asks for a file again at every use (a wall touch makes sparks): a bad one is tried again each
// time but logged once, until it loads or its cache is cleared.
TEST_F(ResourcesTest, EachBadFileIsLoggedOnceUntilItLoadsOrTheCacheIsCleared) {
    const std::string fontText =
        "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"f.png\"\n";
    const std::string plistText =
        "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>3</integer></dict></plist>";
    // The three loaders differ in how they are called and cleared, so these functions hide the
    // difference and one loop runs the same steps on all of them. The text strings are captured by
    // reference and must outlive the table.
    const struct {
        const char* kind;
        std::string name;
        std::function<void()> writeGood;
        std::function<bool(const std::string&)> load;
        std::function<void()> clear;
    } loaders[] = {
        {"picture", "textures/p.png", [this] { writePicture("textures/p.png", 4, 4); },
         [](const std::string& n) { return engine::TextureCache::shared().addImage(n) != nullptr; },
         [] { engine::TextureCache::shared().removeAllTextures(); }},
        {"font", "fonts/f.fnt", [&] { writeAsset("fonts/f.fnt", fontText); },
         [](const std::string& n) { return engine::FontCache::shared().get(n) != nullptr; },
         [] { engine::FontCache::shared().clear(); }},
        {"particle description", "particles/p.plist", [&] { writeAsset("particles/p.plist", plistText); },
         [](const std::string& n) {
             engine::ParticleDescription d;
             return engine::loadParticleDescription(n, d);
         },
         [] { engine::clearParticleDescriptionFailures(); }},
    };
    for (const auto& l : loaders) {
        SCOPED_TRACE(l.kind);
        // Counts the log lines that name this file. The log is not cleared again within a round,
        // so the numbers add up: 1 after the missing file, still 1 while it is broken and once
        // mended, and 2 at the end.
        const auto lines = [&] { return engine::LogCapture::count(l.name); };
        engine::LogCapture::clear();
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(l.load(l.name)) << "missing";
        EXPECT_EQ(lines(), 1);
        // These bytes are neither a PNG, a font text nor a property list, so the same content
        // breaks all three loaders.
        writeAsset(l.name, "broken \x01\x02 <");
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(l.load(l.name)) << "broken";
        EXPECT_EQ(lines(), 1) << "the same path, broken another way";

        l.writeGood();
        // Succeeding here shows that a remembered failure only silences the log; the file itself
        // is opened again at the next request.
        EXPECT_TRUE(l.load(l.name)) << "mended, it is read again";
        EXPECT_EQ(lines(), 1);

        // A cleared cache forgets: the file read afresh and broken again is logged again, once.
        l.clear();
        writeAsset(l.name, "broken again");
        EXPECT_FALSE(l.load(l.name));
        EXPECT_FALSE(l.load(l.name));
        EXPECT_EQ(lines(), 2) << ::testing::PrintToString(engine::LogCapture::lines());
        l.clear();
    }
}

// Only the description reader has no cache to clear: a file that loads is forgotten, so breaking it
// later is news again.
TEST_F(ResourcesTest, DescriptionThatLoadedAndBrokeAgainIsLoggedAgain) {
    engine::ParticleDescription d;
    writeAsset("particles/p.plist", "not xml");
    EXPECT_FALSE(engine::loadParticleDescription("particles/p.plist", d));
    writeAsset("particles/p.plist", plist("<key>maxParticles</key><integer>5</integer>"));
    // Loading successfully is what forgets the first failure. Without this step the later ones
    // would stay silent.
    EXPECT_TRUE(engine::loadParticleDescription("particles/p.plist", d));
    writeAsset("particles/p.plist", "not xml either");
    EXPECT_FALSE(engine::loadParticleDescription("particles/p.plist", d));
    EXPECT_FALSE(engine::loadParticleDescription("particles/p.plist", d));
    // Three loads failed but two lines are expected: one before the good file, one after it, and
    // none for the immediate repeat.
    EXPECT_EQ(engine::LogCapture::count("particles/p.plist is not a particle description"), 2);
}

// Fonts are kept by full path: a font of the same name from another asset folder or search path is its
// own font, not the one read first.
TEST_F(ResourcesTest, FontOfTheSameNameElsewhereIsReadFromItsOwnFile) {
    // The line height marks which file a font came from: 10 in the fixture's root, 20 in the other
    // root, and 30 in that root's "hd" folder.
    const auto fontWithLineHeight = [](int height) {
        return "common lineHeight=" + std::to_string(height) +
               " base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"f.png\"\n";
    };
    writeAsset("fonts/f.fnt", fontWithLineHeight(10));
    const zolktest::TempFolder otherTemp("resources-other");
    const fs::path other = otherTemp.path();
    fs::create_directories(other / "assets/fonts");
    std::ofstream(other / "assets/fonts/f.fnt") << fontWithLineHeight(20);
    fs::create_directories(other / "hd/fonts");
    std::ofstream(other / "hd/fonts/f.fnt") << fontWithLineHeight(30);

    const auto first = engine::FontCache::shared().get("fonts/f.fnt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lineHeight, 10);

    // The font cache is deliberately not cleared here. The name asked for stays the same and only
    // the root changes, so a cache keyed by that name would wrongly return the first font.
    engine::FileUtils::shared().setResourceRoot(other.string());
    const auto second = engine::FontCache::shared().get("fonts/f.fnt");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->lineHeight, 20);
    EXPECT_EQ(second->atlasPath(), (other / "assets/fonts/f.png").string());

    // "hd" comes before "assets", so its copy wins although both folders contain the file.
    engine::FileUtils::shared().setSearchPaths({"hd", "assets"});
    const auto third = engine::FontCache::shared().get("fonts/f.fnt");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->lineHeight, 30);

    // Back in the first folder, the font read there is the one kept.
    engine::FileUtils::shared().setResourceRoot(root_.string());
    engine::FileUtils::shared().setSearchPaths({"assets"});
    // Compares the objects, not their contents: the first font was kept through both changes and
    // is not read a second time.
    EXPECT_EQ(engine::FontCache::shared().get("fonts/f.fnt"), first);
    EXPECT_TRUE(engine::LogCapture::lines().empty());
}

}  // namespace

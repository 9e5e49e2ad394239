// Checks the generated asset folder against what the game expects of it.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/resources/BMFont.h"
#include "platform/engine/resources/ParticleDescription.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Reads a folder of generated pictures, sounds, a font and a particle description, and holds each
// kind to rules about size, format, content and length. Two tables drive the picture and sound
// tests: a test joins a table path to this root, decodes the file with readPng or decodeOgg, and
// measures the raw pixels or samples. The font and particle tests take text from readText, hand it
// to the engine's parsers, and then decode the picture the parsed data names. The last two tests
// run the generator as a separate process, once into a fresh folder for a byte comparison and once
// against a path it cannot create. The tests share no changing state, so they can run in any
// order.
const fs::path kAssets = ZOLK_TEST_ASSET_DIR;

// The path is relative to kAssets, and the sizes are in pixels and compared exactly.
struct Picture {
    const char* path;
    int width;
    int height;
};

// The picture table the game loads: every path with the size its layout rests on.
const Picture kPictures[] = {
    {"textures/misc/white_pixel.png", 1, 1},
    {"textures/misc/error.png", 64, 64},
    {"textures/bg/bg.png", 720, 1440},
    {"textures/bg/line_1.png", 720, 13},
    {"textures/bg/line_2.png", 13, 1440},
    {"textures/bg/blood.png", 408, 433},
    {"textures/gui/menu_scene/play1.png", 599, 215},
    {"textures/gui/menu_scene/play1_2.png", 599, 215},
    {"textures/gui/menu_scene/options.png", 599, 110},
    {"textures/gui/menu_scene/options_2.png", 599, 110},
    {"textures/gui/menu_scene/logo.png", 720, 420},
    {"textures/gui/menu_scene/options_menu.png", 657, 481},
    {"textures/gui/menu_scene/telega.png", 180, 180},
    {"textures/gui/menu_scene/leader.png", 180, 180},
    {"textures/gui/menu_scene/more_games_button.png", 180, 180},
    {"textures/gui/menu_scene/achievements.png", 161, 146},
    {"textures/gui/menu_scene/achievements_pressed.png", 161, 146},
    {"textures/gui/menu_scene/1_t.png", 161, 146},
    {"textures/gui/menu_scene/1_t_press.png", 161, 146},
    {"textures/gui/menu_scene/2_f.png", 152, 146},
    {"textures/gui/menu_scene/2_f_press.png", 152, 146},
    {"textures/gui/menu_scene/3_e.png", 161, 146},
    {"textures/gui/menu_scene/3_e_press.png", 161, 146},
    {"textures/gui/level_scene/time.png", 598, 110},
    {"textures/gui/level_scene/game_over.png", 669, 609},
    {"textures/gui/level_scene/menu.png", 180, 180},
    {"textures/gui/level_scene/restart.png", 180, 180},
    {"textures/gui/level_scene/twitter.png", 180, 180},
    {"textures/gui/level_scene/sound_on.png", 236, 172},
    {"textures/gui/level_scene/sound_off.png", 236, 172},
    {"textures/gui/level_scene/more_games.png", 650, 110},
    {"textures/gui/level_scene/more_games_2.png", 650, 110},
    {"textures/zolk/1_180.png", 180, 180},
    {"textures/zolk/1_180_0_v2.png", 180, 180},
    {"textures/zolk/1_180_1.png", 180, 180},
    {"textures/zolk/2_160.png", 160, 160},
    {"textures/zolk/2_160_0_v2.png", 160, 160},
    {"textures/zolk/2_160_1.png", 160, 160},
    {"textures/zolk/3_146.png", 146, 146},
    {"textures/zolk/3_146_0_v2.png", 146, 146},
    {"textures/zolk/3_146_1.png", 146, 146},
    {"textures/zolk/4_114.png", 114, 114},
    {"textures/zolk/4_114_0_v2.png", 114, 114},
    {"textures/zolk/4_114_1.png", 114, 114},
    {"textures/marker/cursor2.png", 150, 150},
    {"textures/blood/splatter/v2_01.png", 360, 360},
    {"textures/blood/splatter/v2_02.png", 360, 360},
    {"textures/blood/splatter/v2_03.png", 360, 360},
    {"textures/blood/splatter/v2_04.png", 360, 360},
    {"textures/blood/splatter/v2_05.png", 360, 360},
    {"textures/blood/marks/v2_1.png", 360, 360},
    {"textures/blood/marks/v2_2.png", 360, 360},
    {"textures/blood/marks/v2_3.png", 360, 360},
    {"textures/blood/marks/v2_4.png", 360, 360},
    {"textures/blood/marks/v4_1.png", 360, 360},
    {"textures/blood/marks/v4_2.png", 360, 360},
    {"textures/blood/marks/v4_3.png", 360, 360},
    {"textures/blood/marks/v4_4.png", 360, 360},
};

/// A PNG decoded to 8-bit RGBA rows.
struct Image {
    int width = 0;
    int height = 0;
    // Colour type and bit depth describe the file as stored, not the converted pixels in rgba. The
    // -1 matches no PNG colour type, so an image that was never read cannot pass for one.
    int colorType = -1;
    int bitDepth = 0;
    std::vector<uint8_t> rgba;
    // Rows run from the top without padding, four bytes to a pixel. In a picture 10 wide, pixel
    // (2, 1) starts at byte (1 * 10 + 2) * 4 = 48. Nothing checks the range, so x and y must lie
    // inside the picture.
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Reads the header with libpng and decodes every row, so that a truncated file fails too.
bool readPng(const fs::path& path, Image& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open";
        return false;
    }
    // With no error handlers given, libpng uses its own, which jump back to the setjmp below
    // instead of returning an error code.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // The first pass returns 0 and goes on. A decoding error in the libpng calls below lands here
    // again with a nonzero value, so this one branch releases the reader and the file for them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        error = "libpng cannot decode it";
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These four values are taken before the conversions are set up. After png_read_update_info
    // libpng would report the converted format, and a palette or 16-bit file could no longer be
    // told from an 8-bit RGBA one.
    out.width = int(png_get_image_width(png, info));
    out.height = int(png_get_image_height(png, info));
    out.colorType = png_get_color_type(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    // The four conversions bring any PNG to 8-bit RGBA: palettes and small grey depths are
    // expanded, 16-bit channels cut to 8, grey spread over three channels, and an opaque alpha
    // added where the file has none. The buffer size and at() both count on those four bytes per
    // pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    rows.resize(size_t(out.height));
    // The row pointers lead into one block, so libpng fills it in the layout at() reads. The block
    // has its final size by now; growing it later would leave these pointers dangling.
    for (int y = 0; y < out.height; ++y) rows[size_t(y)] = &out.rgba[size_t(y) * out.width * 4];
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file cut off after its last row of pixels fails as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// Binary mode keeps the bytes unchanged, which the generator comparison needs. A file that cannot
// be opened gives an empty string and no error.
std::string readText(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A picture that cannot be decoded ends the test at once, while a wrong size or format is noted
// and the loop goes on to the next path.
TEST(Pictures, EveryTablePathIsAnRgbaPngOfTheTableSize) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.path);
        Image img;
        std::string error;
        ASSERT_TRUE(readPng(kAssets / p.path, img, error)) << error;
        EXPECT_EQ(img.width, p.width);
        EXPECT_EQ(img.height, p.height);
        EXPECT_EQ(img.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
        EXPECT_EQ(img.bitDepth, 8);
    }
}

TEST(Pictures, EveryPictureShowsSomething) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.path);
        Image img;
        std::string error;
        ASSERT_TRUE(readPng(kAssets / p.path, img, error)) << error;
        size_t visible = 0;
        std::map<uint32_t, int> colours;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* px = img.at(x, y);
                // Colours hidden under zero alpha are left out, or an invisible picture could seem
                // to have content.
                if (px[3] == 0) continue;
                ++visible;
                // The key packs red, green, blue and alpha, so opaque red is 0xFF0000FF. Alpha
                // counts too: a shape of one colour with soft edges has several keys. The map
                // stops at four keys, since the test only asks whether there is more than one. Red
                // is widened first because shifting 255 by 24 bits does not fit a signed int.
                if (colours.size() < 4) colours[uint32_t(px[0]) << 24 | px[1] << 16 | px[2] << 8 | px[3]]++;
            }
        EXPECT_GT(visible, 0u) << "nothing but transparency";
        // A picture of a single pixel can hold only one colour and is exempt.
        if (img.width * img.height > 1) {
            EXPECT_GT(colours.size(), 1u) << "one flat colour";
        }
    }
}

TEST(Pictures, FloorWallsAndWhitePixelAreOpaque) {
    for (const char* path : {"textures/bg/bg.png", "textures/bg/line_1.png", "textures/bg/line_2.png",
                             "textures/misc/white_pixel.png", "textures/misc/error.png"}) {
        SCOPED_TRACE(path);
        Image img;
        std::string error;
        ASSERT_TRUE(readPng(kAssets / path, img, error)) << error;
        int translucent = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) translucent += img.at(x, y)[3] != 255;
        EXPECT_EQ(translucent, 0);
    }
    Image white;
    std::string error;
    ASSERT_TRUE(readPng(kAssets / "textures/misc/white_pixel.png", white, error));
    // The AND of the three channels is 255 only when each is 255; a blue of 254 would already give
    // 254.
    EXPECT_EQ(white.at(0, 0)[0] & white.at(0, 0)[1] & white.at(0, 0)[2], 255);
}

// The clipping node shows the overlay where the body's alpha is above 0.9: the body must be a solid disc
// (nothing see-through within its inner part) with nothing outside its rim, so the teeth are its only edge.
TEST(Pictures, BladeBodiesAreSolidDiscsForTheStencil) {
    for (const char* path : {"textures/zolk/1_180.png", "textures/zolk/2_160.png", "textures/zolk/3_146.png",
                             "textures/zolk/4_114.png"}) {
        SCOPED_TRACE(path);
        Image img;
        std::string error;
        ASSERT_TRUE(readPng(kAssets / path, img, error)) << error;
        // Centre and radius both come from the width, as the table lists these pictures as square.
        // For the 180-pixel blade both are 90.
        const double c = img.width / 2.0, R = img.width / 2.0;
        int holes = 0, outside = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Distances run from pixel centres, hence the 0.5. In the 180-pixel blade, pixel
                // (0, 0) lies hypot(89.5, 89.5), about 126.6, from the centre, beyond the radius
                // of 90, so it must be fully transparent.
                double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
                int a = img.at(x, y)[3];
                // The inner part reaches to 0.65 of the radius, 58.5 pixels for the largest blade.
                // Between there and the rim any alpha passes, which leaves room for the teeth.
                if (r < 0.65 * R && a != 255) ++holes;
                if (r > R && a != 0) ++outside;
            }
        EXPECT_EQ(holes, 0);
        EXPECT_EQ(outside, 0);
    }
}

struct Sound {
    const char* path;
    // Chooses the rules for the file: a loop must be long and join up, a one-shot must be short
    // and end quietly.
    bool loops;
};

const Sound kSounds[] = {
    {"sound/effects/misc/error.ogg", false},
    {"sound/effects/high servo2.ogg", false},
    {"sound/effects/high servo3.ogg", false},
    {"sound/effects/circular.ogg", true},
    {"sound/effects/Sword Impact Blood.ogg", false},
    {"sound/effects/wrong 3.ogg", false},
    {"sound/effects/Metallic Swoosh and Bash 1.ogg", false},
    {"sound/effects/MenuItemClick.ogg", false},
    {"sound/tracks/Fast Agressive Metal Loop.ogg", true},
};

// The first channel holds one sample per frame, so its length divided by the rate gives seconds,
// whatever the number of channels.
struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<float> mono;  // first channel
};

bool decodeOgg(const fs::path& path, Decoded& out, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    // Asks for the current logical stream, which is the first one here because nothing has been
    // read yet.
    vorbis_info* vi = ov_info(&vf, -1);
    out.rate = int(vi->rate);
    out.channels = vi->channels;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Gives up to 4096 samples per channel, 0 at the end and a negative code for damaged data.
        // The samples sit in the decoder's own buffers and hold only until the next call, so they
        // are copied out below.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        // A gap in the data also comes back as a negative code, so a file with a damaged middle
        // fails instead of just sounding shorter.
        if (n < 0) {
            ov_clear(&vf);
            error = "decoding fails midway";
            return false;
        }
        out.mono.insert(out.mono.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return true;
}

TEST(Sounds, EveryStemDecodesWithItsLengthClass) {
    for (const Sound& s : kSounds) {
        SCOPED_TRACE(s.path);
        Decoded d;
        std::string error;
        ASSERT_TRUE(decodeOgg(kAssets / s.path, d, error)) << error;
        ASSERT_GT(d.rate, 0);
        EXPECT_GE(d.channels, 1);
        // At 44100 Hz, 22050 samples make 0.5 seconds, which passes as an effect but not as a
        // loop. Exactly 1.5 seconds fails both.
        const double seconds = double(d.mono.size()) / d.rate;
        if (s.loops) {
            EXPECT_GT(seconds, 1.5);
        } else {
            EXPECT_LT(seconds, 1.5);
            EXPECT_GT(seconds, 0.02);
        }
        float peak = 0;
        // Float decoding does not clamp, so a peak above 1.0 stays visible here. Only the first
        // channel is measured.
        for (float v : d.mono) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << "next to silent";
        EXPECT_LE(peak, 1.0f) << "clips";
    }
}

// A loop joins its end to its start: both ends near zero and close to each other, as near as neighbouring
// samples inside the loop are. A one-shot ends in silence instead of being cut off.
TEST(Sounds, LoopsJoinCleanlyAndEffectsEndQuietly) {
    for (const Sound& s : kSounds) {
        SCOPED_TRACE(s.path);
        Decoded d;
        std::string error;
        ASSERT_TRUE(decodeOgg(kAssets / s.path, d, error)) << error;
        // Makes sure there is a first and a last sample, and enough steps between samples for the
        // percentile below.
        ASSERT_GT(d.mono.size(), 100u);
        const float first = d.mono.front(), last = d.mono.back();
        if (s.loops) {
            std::vector<float> steps;
            for (size_t i = 1; i < d.mono.size(); ++i) steps.push_back(std::fabs(d.mono[i] - d.mono[i - 1]));
            // Puts the 90th-percentile step in its sorted place without sorting the rest. With
            // 1001 samples there are 1000 steps, and the one at index 900 is at least as large as
            // the 900 before it.
            std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 0.9), steps.end());
            const float typicalStep = steps[size_t(steps.size() * 0.9)];
            EXPECT_LT(std::fabs(first), 0.05f);
            EXPECT_LT(std::fabs(last), 0.05f);
            // The jump from the last sample back to the first may be as large as that step. The
            // floor of 0.01 keeps a quiet or slowly changing loop from failing over a tiny
            // difference.
            EXPECT_LE(std::fabs(last - first), std::max(typicalStep, 0.01f));
        } else {
            EXPECT_LT(std::fabs(last), 0.02f);
        }
    }
}

TEST(Font, ParsesAndCoversEveryLabelCharacter) {
    const fs::path fnt = kAssets / "fonts/venusrising_80.fnt";
    engine::BMFontConfiguration font;
    std::string error;
    ASSERT_TRUE(engine::parseBMFont(readText(fnt), font, &error)) << error;
    EXPECT_EQ(font.size, 80);
    EXPECT_EQ(font.pages, 1);
    EXPECT_GT(font.lineHeight, 60);
    EXPECT_GT(font.base, 0);
    EXPECT_LE(font.base, font.lineHeight);
    ASSERT_EQ(font.pageFiles.size(), 1u);

    Image page;
    // The page name is resolved against the folder of the .fnt file, not against the asset root.
    ASSERT_TRUE(readPng(fnt.parent_path() / font.pageFiles[0], page, error)) << error;
    EXPECT_EQ(page.width, font.scaleW);
    EXPECT_EQ(page.height, font.scaleH);
    // White everywhere, coverage in alpha: a label's colour tints it and filtering adds no dark rim.
    int coloured = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const uint8_t* px = page.at(x, y);
            coloured += px[0] != 255 || px[1] != 255 || px[2] != 255;
        }
    EXPECT_EQ(coloured, 0);

    // Printable ASCII, among them everything the time, Best and Last labels show.
    for (unsigned c = 32; c < 127; ++c) {
        SCOPED_TRACE(std::string("char '") + char(c) + "'");
        const engine::BMFontChar* g = font.findChar(c);
        ASSERT_NE(g, nullptr);
        // Checked for the space too, since its advance is what separates words. The size and ink
        // checks after the skip do not apply to it.
        EXPECT_GT(g->xadvance, 0);
        EXPECT_GE(g->x, 0);
        EXPECT_GE(g->y, 0);
        EXPECT_LE(g->x + g->width, font.scaleW);
        EXPECT_LE(g->y + g->height, font.scaleH);
        if (c == ' ') continue;
        EXPECT_GT(g->width, 0);
        EXPECT_GT(g->height, 0);
        // Its rectangle holds ink.
        int ink = 0;
        // Counts pixels covered by more than about half, so a faint haze from a neighbouring glyph
        // does not pass as ink.
        for (int y = g->y; y < g->y + g->height; ++y)
            for (int x = g->x; x < g->x + g->width; ++x) ink += page.at(x, y)[3] > 128;
        EXPECT_GT(ink, 0);
    }
    for (char c : std::string("0123456789:Best: Last: ")) EXPECT_NE(font.findChar(unsigned(c)), nullptr) << c;

    // Kerning pairs name glyphs the font has and stay small next to the glyphs.
    EXPECT_FALSE(font.kernings.empty());
    // Each entry is keyed by a pair of character codes. An amount of zero would shift nothing, so
    // such an entry is refused.
    for (const auto& [pair, amount] : font.kernings) {
        EXPECT_NE(font.findChar(pair.first), nullptr);
        EXPECT_NE(font.findChar(pair.second), nullptr);
        EXPECT_LT(std::abs(amount), 40);
        EXPECT_NE(amount, 0);
    }
}

TEST(Particles, SparksAreAShortFiniteBurstWithTheirPicture) {
    const fs::path plist = kAssets / "particles/sparks1.plist";
    engine::ParticleDescription d;
    std::string error;
    ASSERT_TRUE(engine::parseParticleDescription(readText(plist), d, &error)) << error;
    EXPECT_GT(d.duration, 0.0f) << "a system that never ends never removes itself";
    EXPECT_LT(d.duration, 1.0f);
    EXPECT_GT(d.maxParticles, 0);
    EXPECT_EQ(d.emitterType, engine::ParticleDescription::kGravity);
    EXPECT_GT(d.particleLifespan, 0.0f);
    // The shortest life the variance allows must still be above zero, or some sparks would be dead
    // on arrival.
    EXPECT_GT(d.particleLifespan - d.particleLifespanVariance, 0.0f);
    EXPECT_GT(d.speed, 0.0f);
    EXPECT_GT(d.startParticleSize, 0.0f);
    EXPECT_GT(d.startColor.a, 0.0f);
    // Rate times duration is the number of particles in the burst: 50 per second over 0.1 seconds
    // gives 5.
    EXPECT_GE(d.emissionRate * d.duration, 1.0f) << "emits nothing in its burst";
    // With an empty name the path below would point at the folder instead of a picture.
    ASSERT_FALSE(d.textureFileName.empty());
    Image spark;
    ASSERT_TRUE(readPng(plist.parent_path() / d.textureFileName, spark, error)) << error;
    EXPECT_GT(spark.width, 0);
}

// Runs the generator again into a fresh folder: the same bytes for every file, as a build would give.
TEST(Generator, WritesTheSameFilesOnEveryRun) {
    const zolktest::TempFolder temp("assets");
    const fs::path fresh = temp.path();
    // The contact sheet lies beside the fresh asset folder, not inside it, so it does not show up
    // as an extra file in the comparison.
    const fs::path sheet = fresh / "sheet.png";
    // The quotes keep a path with spaces as one argument when the shell splits the command.
    const std::string cmd = std::string("\"") + ZOLK_TEST_ASSETGEN + "\" \"" + (fresh / "assets").string() +
                            "\" --contact-sheet \"" + sheet.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    // Both maps are keyed by the path relative to their own root, so the same asset has the same
    // key in each. A file in only one folder shows up through the counts and the lookups together:
    // equal sizes, with each built name found again, mean the same set of names.
    std::map<std::string, std::string> built, again;
    for (auto& e : fs::recursive_directory_iterator(kAssets))
        if (e.is_regular_file()) built[fs::relative(e.path(), kAssets).string()] = readText(e.path());
    for (auto& e : fs::recursive_directory_iterator(fresh / "assets"))
        if (e.is_regular_file())
            again[fs::relative(e.path(), fresh / "assets").string()] = readText(e.path());
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built.size(), again.size());
    for (const auto& [name, bytes] : built) {
        auto it = again.find(name);
        ASSERT_NE(it, again.end()) << name;
        // Compares inside EXPECT_TRUE, so a mismatch prints the file's name and not its binary
        // contents.
        EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
    }
    Image img;
    std::string error;
    EXPECT_TRUE(readPng(sheet, img, error)) << error;
}

// An output folder that cannot be made must fail the build step, not pass with assets missing.
TEST(Generator, FailsWhenItCannotWrite) {
    const zolktest::TempFolder temp("assets");
    const fs::path fresh = temp.path();
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // generator starts. A path that runs through a regular file cannot be created whatever the
    // user's rights, so the test also holds when run as root.
    std::ofstream(fresh / "blocker") << "a file where a folder should go";
    // The generator's error output is thrown away, because failure is expected here and only the
    // exit status matters.
    const std::string cmd = std::string("\"") + ZOLK_TEST_ASSETGEN + "\" \"" +
                            (fresh / "blocker" / "assets").string() + "\" 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fs::exists(fresh / "blocker" / "assets"));
}

}  // namespace

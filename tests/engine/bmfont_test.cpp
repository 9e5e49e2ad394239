// Bitmap fonts as font tools write them, the ones no tool should, and labels laid out with them.
#include "platform/engine/resources/BMFont.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/base/Log.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "tests/engine/scene_fixture.h"

namespace {

using engine::FontCache;
using engine::LogCapture;

// The smallest valid header; tests append their own char and kerning lines to it, so each failure
// comes from the appended line.
const std::string kCommon = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n";
const std::string kPage = "page id=0 file=\"f.png\"\n";

// Each font is a real file under the fixture's folder, so a test covers the path lookup and the
// cache as well as the parser. The cache is keyed by path: use a new name for each font, or clear
// the cache before rewriting a file.
class Fonts : public scenetest::SceneTest {
protected:
    // Writes fonts/<name> and reads it through the font cache.
    std::shared_ptr<const engine::BMFontConfiguration> font(const std::string& name,
                                                            const std::string& text) {
        zolktest::writeText(dir_ / "fonts" / name, text);
        return FontCache::shared().get("fonts/" + name);
    }
};

TEST_F(Fonts, FilesAsFontToolsWriteThemAreRead) {
    // Fractions (rounded to the nearest), the "invalid glyph" id -1 (skipped), a byte-order mark.
    const auto fractional = font("fractional.fnt", kCommon + kPage +
                                                       "char id=65 x=1.0 y=2 width=10 height=12 xoffset=-1.5 "
                                                       "yoffset=0.49 xadvance=12.76171875 page=0\n"
                                                       "kerning first=65 second=65 amount=-0.6\n");
    // Halves round away from zero and negatives round like positives: 12.76 gives 13, -1.5 gives
    // -2, 0.49 gives 0 and -0.6 gives -1. Plain truncation would give 12, -1, 0 and 0.
    ASSERT_NE(fractional, nullptr);
    const engine::BMFontChar* a = fractional->findChar(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->xadvance, 13);
    EXPECT_EQ(a->xoffset, -2);
    EXPECT_EQ(a->yoffset, 0);
    EXPECT_EQ(fractional->kerningAmount(65, 65), -1);

    const auto invalidGlyph =
        font("invalid-glyph.fnt",
             kCommon + kPage +
                 "chars count=2\n"
                 "char id=-1 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n"
                 "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n");
    ASSERT_NE(invalidGlyph, nullptr);
    EXPECT_EQ(invalidGlyph->chars.size(), 1u);
    EXPECT_NE(invalidGlyph->findChar(66), nullptr);
    // The id -1 turned into an unsigned 32-bit number is 0xFFFFFFFF, so this proves the skipped
    // glyph was not stored under its wrapped id.
    EXPECT_EQ(invalidGlyph->findChar(0xFFFFFFFFu), nullptr);

    const auto marked = font("bom.fnt",
                             "\xEF\xBB\xBF"
                             "info face=\"Marked\" size=20\n" +
                                 kCommon + kPage);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->face, "Marked");
    EXPECT_EQ(marked->size, 20);
    // All three fonts load without a word in the log: rounding, skipping glyph -1 and dropping the
    // byte-order mark are normal reading, not warnings.
    EXPECT_TRUE(LogCapture::lines().empty()) << ::testing::PrintToString(LogCapture::lines());
}

TEST_F(Fonts, TrulyBrokenNumbersAndIdsAreStillRefused) {
    // The ids matter as much as the numbers: -1 alone is skipped quietly. -2 is refused, and -1.6
    // must be too, though cutting off its fraction would make it look like -1.
    const struct {
        const char* name;
        std::string line;
    } broken[] = {
        {"two-points.fnt", "char id=65 xadvance=12.7.1 page=0\n"},
        {"letters.fnt", "char id=65 xadvance=twelve page=0\n"},
        {"not-finite.fnt", "char id=65 xadvance=nan page=0\n"},
        {"empty-value.fnt", "char id=65 xadvance= page=0\n"},
        {"other-negative-id.fnt", "char id=-2 xadvance=1 page=0\n"},
        {"fractional-negative-id.fnt", "char id=-1.6 xadvance=1 page=0\n"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        LogCapture::clear();
        EXPECT_EQ(font(b.name, kCommon + kPage + b.line), nullptr);
        // Two checks together: the one line comes from the cache, and nothing else was logged
        // beside it.
        EXPECT_EQ(LogCapture::count("FontCache:"), 1);
        EXPECT_EQ(LogCapture::lines().size(), 1u);
    }
}

// A label sums offsets, widths, advances and kerning; values beyond any real font are refused with a
// line that names the value, so those sums cannot overflow.
TEST_F(Fonts, MetricsBeyondAnyRealFontAreRefusedNamingTheValue) {
    // Each named text is the value as the file spells it, quotes included, so 99999.5 has to
    // appear with its fraction and not rounded. Both ends of the range are covered, as offsets and
    // advances may be negative.
    const struct {
        const char* line;
        const char* named;
    } hostile[] = {
        {"char id=65 x=0 y=0 width=10 height=10 xoffset=2147483647 xadvance=1 page=0\n",
         "xoffset \"2147483647\""},
        {"char id=65 x=0 y=0 width=2147483647 height=10 xadvance=1 page=0\n", "width \"2147483647\""},
        {"char id=65 x=0 y=0 width=10 height=10 xadvance=-70000 page=0\n", "xadvance \"-70000\""},
        {"char id=65 x=0 y=0 width=10 height=10 yoffset=-2147483648 xadvance=1 page=0\n",
         "yoffset \"-2147483648\""},
        {"kerning first=65 second=66 amount=99999.5\n", "amount \"99999.5\""},
    };
    for (const auto& h : hostile) {
        SCOPED_TRACE(h.line);
        LogCapture::clear();
        // Every round reuses the same path, so without this the cache could answer from an earlier
        // round and the new text would go unread.
        FontCache::shared().clear();
        zolktest::writeText(dir_ / "fonts/hostile.fnt", kCommon + kPage + h.line);
        // Goes through the label rather than the cache, to show that a refused font yields a null
        // label and still just one log line.
        EXPECT_EQ(engine::LabelBMFont::create("AAAA", "fonts/hostile.fnt"), nullptr);
        EXPECT_EQ(LogCapture::count(h.named), 1) << ::testing::PrintToString(LogCapture::lines());
        EXPECT_EQ(LogCapture::lines().size(), 1u);
    }
    LogCapture::clear();
    FontCache::shared().clear();
    // The limit covers the common line as well as glyphs and kerning, since line height is added
    // up once per line of text.
    EXPECT_EQ(font("tall.fnt", "common lineHeight=1000000000 base=16 scaleW=64 scaleH=64 pages=1\n" + kPage),
              nullptr);
    EXPECT_EQ(LogCapture::count("lineHeight"), 1);
}

TEST_F(Fonts, LabelOfTheLargestMetricsLaysOutExactly) {
    // Taken from the engine's own constant, so the test stays on the accepted edge if the limit
    // changes.
    const int m = engine::kMaxFontMetric;
    zolktest::writeText(dir_ / "fonts/large.fnt",
                        "common lineHeight=" + std::to_string(m) + " base=0 scaleW=64 scaleH=64 pages=1\n" +
                            kPage + "char id=65 x=0 y=0 width=" + std::to_string(m) +
                            " height=" + std::to_string(m) + " xoffset=" + std::to_string(m) + " yoffset=-" +
                            std::to_string(m) + " xadvance=" + std::to_string(m) + " page=0\n" +
                            "kerning first=65 second=65 amount=-" + std::to_string(m) + "\n");
    engine::LabelBMFont* label = engine::LabelBMFont::create("AAA\nA", "fonts/large.fnt");
    ASSERT_NE(label, nullptr);
    // Each kerning takes back a whole advance, so every A starts where the first did and reaches its
    // offset plus its width: 2m.
    EXPECT_FLOAT_EQ(label->getContentSize().width, float(m) * 2);
    // Two lines of text, each m high, give 2m.
    EXPECT_FLOAT_EQ(label->getContentSize().height, float(m) * 2);
    // The newline starts a new line but adds no glyph, so five characters make four glyphs.
    ASSERT_EQ(label->getGlyphs().size(), 4u);
    // Index 2 is the third A of the first line. Its pen position is 0 + m - m + m - m = 0, which
    // leaves just the offset m.
    EXPECT_FLOAT_EQ(label->getGlyphs()[2].rect.origin.x, float(m));
}

}  // namespace

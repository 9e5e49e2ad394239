// The localisation service over strings files, font folders and bitmap-font labels written by the
// tests into a temporary resource folder.
#include <gtest/gtest.h>
#include <png.h>
#include <utf8.h>

#include <cstdio>
#include <functional>

#include "extensions/qv_localized/qv_localized.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/resources/BMFont.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::LanguageType;
using Table = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

// Checks how texts are parsed, chosen by language, formatted and measured, against small files
// that the tests write themselves. Parser tests feed literal bytes to parse(); service tests
// mostly go through started(), which builds a qv::localized while a DeviceApp with the wanted
// language exists. LocalizedTest points the process-wide FileUtils at its temporary folder, and
// LocalizedLabelTest adds two fonts and a view on top. That shared state, like the font and
// texture caches and sharedLocalized, outlives a test, so each fixture undoes its own part before
// it calls the base TearDown.
class DeviceApp : public engine::Application {
public:
    explicit DeviceApp(LanguageType language) : language_(language) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    LanguageType getCurrentLanguage() override { return language_; }

private:
    LanguageType language_;
};

// Starts from an empty table on each call, so entries of one case cannot reach the next.
Table parse(const std::string& bytes) {
    Table table;
    qv::parseStringsData(table, bytes);
    return table;
}

// The expected tables pin the parser's odd results as firmly as its plain ones, so a stricter
// parser would fail here. A line holding // gives no entry even when the slashes sit inside a
// value, a line without an equals sign is skipped, and the first equals sign ends the key, which
// is why "eq" keeps a=b.
TEST(StringsFile, LinesFollowTheFileRules) {
    struct Case {
        const char* what;
        std::string bytes;
        Table expected;
    };
    // The last character of a value goes as if it were the semicolon, then the quotes at both
    // ends. So ab without a semicolon gives a, while a blank before the semicolon stays and
    // shields the closing quote from being trimmed. In the line-break case the file holds a
    // backslash and an n; each such pair becomes a line feed, and with two backslashes before the
    // n the first one remains.
    const Case cases[] = {
        {"plain line", "\"play\" = \"Play\";\n", {{"play", "Play"}}},
        {"tabs and no blanks", "\t\"a\"\t=\t\"b\";\n\"c\"=\"d\";\n", {{"a", "b"}, {"c", "d"}}},
        {"comment lines", "// header\n\"x\" = \"y\";\n/* \"z\" = \"w\"; */\n", {{"x", "y"}}},
        {"a link makes a comment", "\"url\" = \"https://example.test\";\n\"k\" = \"v\";\n", {{"k", "v"}}},
        {"blank before the semicolon", "\"k\" = \"v\" ;\n", {{"k", "v\" "}}},
        {"last line without line feed", "\"k1\" = \"v1\";\n\"k2\" = \"v2\";", {{"k1", "v1"}, {"k2", "v2"}}},
        {"last line loses its last character", "\"k\" = \"v\"\n\"cut\" = ab", {{"k", "v"}, {"cut", "a"}}},
        {"empty key", "= \"v\";\n", {{"", "v"}}},
        {"value of quotes only", "\"k\" = \"\"\"\";\n", {{"k", ""}}},
        {"repeated key keeps the second", "\"k\" = \"1\";\n\"k\" = \"2\";\n", {{"k", "2"}}},
        {"carriage returns", "\"k\" = \"v\";\r\n\"j\" = \"w\";\r\n", {{"k", "v"}, {"j", "w"}}},
        {"line breaks", "\"k\" = \"a\\nb\\n\\\\n\";\n", {{"k", "a\nb\n\\\n"}}},
        {"lines without equals", "just text\n\n\"k\"=\"v\";\n", {{"k", "v"}}},
        {"equals in the value", "\"eq\" = \"a=b\";\n", {{"eq", "a=b"}}},
        {"empty file", "", {}},
        {"one byte", "x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.bytes), c.expected) << c.what;
}

// One Arabic character is enough to reverse the whole value by code point, digits included: 123
// after the word comes out as 321 before it. U+06FF is the last code point of the Arabic block and
// still swaps the a and b around it. Reversing bytes instead would tear the two-byte letters
// apart.
TEST(StringsFile, ArabicValuesAreReversedWholeAndOthersKeptAsWritten) {
    const Table table = parse("\"ar\" = \"مرحبا 123\";\n\"ru\" = \"Привет 1\";\n\"edge\" = \"a\u06FFb\";\n");
    EXPECT_EQ(table.at("ar"), "321 ابحرم");
    EXPECT_EQ(table.at("ru"), "Привет 1");
    EXPECT_EQ(table.at("edge"), "b\u06FFa");
    // Just outside the block.
    EXPECT_EQ(parse("\"k\" = \"a\u0700b\";\n").at("k"), "a\u0700b");
}

// A plain TEST has no KitTest around it, so this one silences and empties the log capture itself
// and turns the echo back on at the end.
TEST(StringsFile, InvalidUtf8IsKeptAsWrittenWithALogLine) {
    engine::LogCapture::setEcho(false);
    engine::LogCapture::clear();
    const std::pair<std::string, std::string> cases[] = {
        {"\"bad\" = \"\xff\xfe\";\n", "\xff\xfe"},
        {"\"bad\" = \"\xd8\xa7\xd8\";\n", "\xd8\xa7\xd8"},  // Arabic, then a cut-off sequence
        {"\"bad\" = \"\xc0\xaf\";\n", "\xc0\xaf"},          // overlong
    };
    // The second value opens with a whole Arabic letter (D8 A7) and still comes back unreversed:
    // invalid bytes rule out the reversal, whatever valid letters stand beside them.
    for (const auto& [bytes, value] : cases) EXPECT_EQ(parse(bytes).at("bad"), value);
    EXPECT_EQ(
        engine::LogCapture::count("qv::localized: value of key 'bad' is not valid UTF-8; kept as written"),
        3);
    engine::LogCapture::setEcho(true);
}

// The service over a resource folder with English and French strings files.
class LocalizedTest : public kittest::KitTest {
protected:
    // The base goes first, because it opens the settings store and empties the log. The search
    // paths are cleared so that paths set elsewhere in the process cannot supply a file that a
    // test expects to be missing.
    void SetUp() override {
        KitTest::SetUp();
        engine::FileUtils::shared().setResourceRoot(resources_.path());
        engine::FileUtils::shared().setSearchPaths({});
        // The two files differ on purpose: only_en is missing in French and poke in English, wide
        // takes a text in English but a number in French, and the French count swaps its
        // arguments.
        resources_.write("localized/localized_en",
                         "// English\n"
                         "\"play\" = \"Play\";\n"
                         "\"score\" = \"Score: %d\";\n"
                         "\"wide\" = \"%s\";\n"
                         "\"count\" = \"%d of %d\";\n"
                         "\"only_en\" = \"English only\";\n");
        resources_.write("localized/localized_fr",
                         "\"play\" = \"Jouer\";\n"
                         "\"score\" = \"Score : %d\";\n"
                         "\"count\" = \"%2$d sur %1$d\";\n"
                         "\"wide\" = \"%d\";\n"
                         "\"poke\" = \"%n\";\n");
    }
    // Drops the shared service so that the next test's shared() builds a new one, and moves the
    // resource root away from a folder that is removed together with the fixture.
    void TearDown() override {
        qv::sharedLocalized.reset();
        engine::FileUtils::shared().setResourceRoot(".");
        KitTest::TearDown();
    }
    // Nothing hands the application object to the service; its existence during init() is what
    // supplies the device language. It is gone when this returns, so later calls on the service
    // work without an application.
    std::unique_ptr<qv::localized> started(LanguageType device) {
        DeviceApp app(device);
        auto service = std::make_unique<qv::localized>();
        service->init();
        return service;
    }

    zolktest::TempFolder resources_;
};

// With French chosen first, its table stands alone and a missing key does not fall back to
// English. getEnString() still finds the English text, so the two lookups do not share one table.
TEST_F(LocalizedTest, TheDeviceLanguageIsSelectedAtStart) {
    auto service = started(LanguageType::FRENCH);
    EXPECT_EQ(service->getLanguage(), LanguageType::FRENCH);
    EXPECT_EQ(service->getLocString("play"), "Jouer");
    EXPECT_STREQ(service->getEnString("play"), "Play");
    EXPECT_EQ(service->getLocFontFolder(), "fonts/fr/");
    EXPECT_EQ(log(), Lines{"qv::localized: Localized strings precached successfully."});
    // Chosen first, French has no text for keys only English has.
    EXPECT_EQ(service->getLocString("only_en"), "unknown key");
    EXPECT_STREQ(service->getEnString("only_en"), "English only");
    EXPECT_STREQ(service->getEnString("Play"), "unknown key") << "keys match exactly";
}

// The order of loading decides the result: English is loaded first here and French overwrites the
// keys it has, so play changes while only_en survives. Starting in French gives "unknown key" for
// the same only_en.
TEST_F(LocalizedTest, AfterEnglishAnotherLanguageMergesIntoTheEnglishTexts) {
    auto service = started(LanguageType::ENGLISH);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(service->getLocString("only_en"), "English only");
    EXPECT_EQ(service->getLocFontFolder(), "fonts/en/");
    service->setLocalization(LanguageType::FRENCH);
    EXPECT_EQ(service->getLocString("play"), "Jouer");
    EXPECT_EQ(service->getLocString("only_en"), "English only");
    EXPECT_EQ(service->getLocFontFolder(), "fonts/fr/");
}

// getLanguage() reports the language asked for, not the one whose file is in use: it says German
// while texts and font folder are English. poke exists just in the French file, which makes it the
// probe for leftover entries.
TEST_F(LocalizedTest, ALanguageWithoutAFileRollsBackToEnglish) {
    auto service = started(LanguageType::FRENCH);
    engine::LogCapture::clear();
    service->setLocalization(LanguageType::GERMAN);
    EXPECT_EQ(log(), Lines{"qv::localized: Localized strings file not found, rolling back to english."});
    EXPECT_EQ(service->getLocString("play"), "Play");
    EXPECT_EQ(service->getLocString("poke"), "unknown key") << "the French entries are gone";
    EXPECT_EQ(service->getLocFontFolder(), "fonts/en/");
    EXPECT_EQ(service->getLanguage(), LanguageType::GERMAN);
}

// Unlike a language whose file is missing, this one logs no rollback: the English file is loaded
// under the ordinary success line.
TEST_F(LocalizedTest, ALanguageWithoutARowUsesTheEnglishFile) {
    auto service = started(LanguageType::DUTCH);
    EXPECT_EQ(service->getLanguage(), LanguageType::DUTCH);
    EXPECT_EQ(log(), Lines{"qv::localized: Localized strings precached successfully."});
    EXPECT_EQ(service->getLocString("only_en"), "English only");
    EXPECT_EQ(service->getLocFontFolder(), "fonts/en/");
}

// The failed assertion is logged and init() carries on, so lookups on the half-filled service must
// still answer. The file has to go before started(), because init() reads it.
TEST_F(LocalizedTest, AMissingEnglishFileIsAssertedAndEveryEnglishLookupIsUnknown) {
    std::filesystem::remove(std::filesystem::path(resources_.path()) / "localized/localized_en");
    auto service = started(LanguageType::ENGLISH);
    const Lines lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Assert failed: English localization file not found");
    // rfind() from position 0 can match at the start alone, so this is a prefix test that leaves
    // the source line number open.
    EXPECT_EQ(lines[1].rfind("extensions/qv_localized/qv_localized.cpp function:init line:", 0), 0u)
        << lines[1];
    EXPECT_STREQ(service->getEnString("play"), "unknown key");
    EXPECT_EQ(service->getLocString("play"), "unknown key");
    EXPECT_EQ(service->getEnStringF("score", 1), "unknown key");
}

// Builds the service directly instead of through started(), so no DeviceApp exists while init()
// looks for the device language.
TEST_F(LocalizedTest, NoApplicationMeansEnglish) {
    qv::localized service;
    service.init();
    EXPECT_EQ(service.getLanguage(), LanguageType::ENGLISH);
    EXPECT_EQ(service.getLocString("play"), "Play");
}

// The languages are given as numbers, so renumbering the enum shows up here as well as a changed
// folder. Values 6, 13, 15 and 16 have no folder of their own and share fonts/en/.
TEST_F(LocalizedTest, FontFoldersByLanguage) {
    auto service = started(LanguageType::ENGLISH);
    const std::pair<int, const char*> rows[] = {
        {0, "fonts/en/"},  {1, "fonts/zh/"},  {2, "fonts/fr/"},  {3, "fonts/it/"},  {4, "fonts/de/"},
        {5, "fonts/es/"},  {6, "fonts/en/"},  {7, "fonts/ru/"},  {8, "fonts/ko/"},  {9, "fonts/ja/"},
        {10, "fonts/hu/"}, {11, "fonts/pt/"}, {12, "fonts/ar/"}, {13, "fonts/en/"}, {14, "fonts/pl/"},
        {15, "fonts/en/"}, {16, "fonts/en/"}, {17, "fonts/hi/"},
    };
    for (const auto& [value, folder] : rows)
        EXPECT_EQ(service->getFontFolderForLanguage(static_cast<LanguageType>(value)), folder) << value;
}

// The French count text names its arguments by position: with 3 and 7, %2$d prints 7 first and
// %1$d prints 3 after it. An unknown key gives the plain marker text, whatever arguments come with
// it.
TEST_F(LocalizedTest, FormattedTexts) {
    auto service = started(LanguageType::FRENCH);
    EXPECT_EQ(service->getEnStringF("score", 42), "Score: 42");
    EXPECT_EQ(service->getLocStringF("score", 42), "Score : 42");
    EXPECT_EQ(service->getLocStringF("count", 3, 7), "7 sur 3") << "reordered arguments are fine";
    EXPECT_EQ(service->getEnStringF("missing", 42), "unknown key");
    EXPECT_EQ(service->getLocStringF("only_en", 42), "unknown key");

    // A formatted text holds at most 255 bytes. The 300 letters are cut to 255; the 200 accented
    // letters take two bytes each, so a cut at 255 would split the 128th, and the result steps
    // back to 254 bytes, or 127 whole letters.
    const std::string ascii(300, 'x');
    EXPECT_EQ(service->getEnStringF("wide", ascii.c_str()), std::string(255, 'x'));
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "é";
    const std::string cut = service->getEnStringF("wide", accents.c_str());
    EXPECT_EQ(cut.size(), 254u) << "no half character at the end";
    EXPECT_TRUE(utf8::is_valid(cut.begin(), cut.end()));
}

// A translated format meets arguments chosen for the English one, so its conversions must agree:
// printf given a text for %d is undefined, and %n writes through a pointer argument. wide has an
// English format to fall back on; poke has none and is returned raw.
TEST_F(LocalizedTest, FormatsThatPrintfCannotReadSafelyAreNotUsedAsFormats) {
    auto service = started(LanguageType::FRENCH);
    // Starting in French logs a success line, which would upset the exact comparison below.
    engine::LogCapture::clear();
    // The French text asks for a number where the caller passes a text.
    EXPECT_EQ(service->getLocStringF("wide", "abc"), "abc");
    EXPECT_EQ(service->getLocStringF("poke", 1), "%n");
    EXPECT_EQ(log(),
              (Lines{"qv::localized: format of key 'wide' does not match the English one; using English",
                     "qv::localized: text of key 'poke' is not a safe format; shown unformatted"}));
}

// The application must exist before the first shared() call, which runs init(). Switching to
// English afterwards makes a second init() visible, since it would ask the application again and
// go back to French.
TEST_F(LocalizedTest, SharedCreatesAndInitialisesOnce) {
    DeviceApp app(LanguageType::FRENCH);
    std::shared_ptr<qv::localized> first = qv::localized::shared();
    EXPECT_EQ(qv::sharedLocalized, first);
    first->setLocalization(LanguageType::ENGLISH);
    EXPECT_EQ(qv::localized::shared(), first);
    EXPECT_EQ(qv::localized::shared()->getLanguage(), LanguageType::ENGLISH) << "not initialised again";
}

// Labels: two fixture fonts whose every glyph advances 10 and 20 points.
class LocalizedLabelTest : public LocalizedTest {
protected:
    // The view's width of 720 sets the limit at which measured texts wrap, so it has to be in
    // place before a test measures. The log is emptied last, so tests see just their own lines.
    void SetUp() override {
        LocalizedTest::SetUp();
        writeFont("fonts/en/narrow.fnt", "narrow.png", 10);
        writeFont("fonts/en/wide.fnt", "wide.png", 20);
        view_ = engine::HeadlessGLView::create("kit", 720, 1280);
        engine::Director::getInstance()->setOpenGLView(view_);
        service_ = started(LanguageType::ENGLISH);
        engine::LogCapture::clear();
    }
    // Each test writes its fonts under the same names in a new folder, so a font or texture left
    // in a cache could be served to the next test in place of its own.
    void TearDown() override {
        engine::Director::getInstance()->setOpenGLView(nullptr);
        engine::FontCache::shared().clear();
        engine::TextureCache::shared().removeAllTextures();
        LocalizedTest::TearDown();
    }

    // Writes a BMFont text file and its page image. With the same advance for each glyph, the
    // width of a line is its character count times the advance, which the expected sizes below
    // rely on.
    void writeFont(const std::string& fnt, const std::string& page, int advance) {
        std::string text = "info face=\"Fixture\" size=" + std::to_string(advance) + "\n";
        text += "common lineHeight=32 base=26 scaleW=128 scaleH=128 pages=1\n";
        text += "page id=0 file=\"" + page + "\"\n";
        text += "chars count=95\n";
        // Covers the 95 printable ASCII characters in a grid of 16 columns with 8 by 12 cells: 'A'
        // is 65, so x is 1 * 8 = 8 and y is 4 * 12 = 48. The last row ends at 96, inside the
        // 128-pixel page.
        for (int c = 32; c < 127; ++c) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "char id=%d x=%d y=%d width=8 height=12 xoffset=0 yoffset=4 xadvance=%d page=0\n",
                          c, (c % 16) * 8, (c / 16) * 12, advance);
            text += line;
        }
        resources_.write(fnt, text);

        const std::string path = resources_.file("fonts/en/" + page);
        // ASSERT_TRUE needs a function returning void, and a failure leaves writeFont() alone;
        // SetUp() would go on.
        ASSERT_TRUE(zolktest::writePng(path, 128, 128, [](int, int) {
            return static_cast<unsigned char>(255);
        })) << path;
    }
    engine::LabelBMFont* label(const std::string& text, const std::string& font = "fonts/en/narrow.fnt") {
        return engine::LabelBMFont::create(text, font, 0.0f, engine::TextHAlignment::CENTER);
    }

    engine::GLView* view_ = nullptr;
    std::unique_ptr<qv::localized> service_;
};

// "Play" has 4 characters, so 4 * 10 = 40 points in the narrow font and 80 in the wide one; the
// height is the font's lineHeight of 32. "unknown key" and "Score: 1234" both have 11 characters,
// hence 110 twice.
TEST_F(LocalizedLabelTest, EnglishLabelSizesComeFromTheFontLayout) {
    EXPECT_EQ(service_->getEnLabelSize("fonts/en/narrow.fnt", "play"), engine::Size(40, 32));
    EXPECT_EQ(service_->getEnLabelSize("fonts/en/wide.fnt", "play"), engine::Size(80, 32));
    EXPECT_EQ(service_->getEnLabelSize("fonts/en/narrow.fnt", "nope"), engine::Size(110, 32))
        << "\"unknown key\"";
    EXPECT_EQ(service_->getEnLabelSizeF("fonts/en/narrow.fnt", "score", 1234), engine::Size(110, 32));
    EXPECT_TRUE(log().empty()) << "the fixture fonts load cleanly";
}

// The limit is 2 * 720 = 1440 points, so 2000 points need two lines of 32, which gives 64;
// wrapping at 720 would need at least three. The text has 200 bytes and so stays under the
// 255-byte cut of formatted texts.
TEST_F(LocalizedLabelTest, MeasuringWrapsAtTwiceTheWindowWidth) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += "abcd ";  // 2000 points on one line
    const engine::Size size = service_->getEnLabelSizeF("fonts/en/narrow.fnt", "wide", words.c_str());
    EXPECT_LE(size.width, 1440.0f);
    EXPECT_EQ(size.height, 64.0f);
}

// The factor compares unscaled widths and multiplies the scale the label already has: "Spielen" is
// 70 points against 40 for "Play", so a start at 2.0 ends at 2 * 40 / 70.
TEST_F(LocalizedLabelTest, ScalingToTheEnglishTextOnlyShrinks) {
    struct Case {
        const char* text;
        float startScale;
        float expectedScale;
    };
    const Case cases[] = {
        {"Spielen", 1.0f, 40.0f / 70.0f},  // wider than "Play": shrinks
        {"Spielen", 2.0f, 80.0f / 70.0f},  // relative to its own scale
        {"Go", 1.0f, 1.0f},                // narrower: never grows
        {"Joue", 1.5f, 1.5f},              // as wide: unchanged
    };
    for (const Case& c : cases) {
        engine::LabelBMFont* l = label(c.text);
        l->setScale(c.startScale);
        service_->scaleLabelToFitEng(l, "fonts/en/narrow.fnt", "play");
        EXPECT_FLOAT_EQ(l->getScale(), c.expectedScale) << c.text << " at " << c.startScale;
    }
}

// Unlike scaleLabelToFitEng(), the formatted variant sets the ratio in both directions: 90 / 100
// gives 0.9 and 90 / 60 gives 1.5.
TEST_F(LocalizedLabelTest, ScalingToTheFormattedEnglishTextAlsoGrows) {
    struct Case {
        const char* text;
        float expectedScale;
    };
    const Case cases[] = {
        {"Punkte: 42", 0.9f},  // "Score: 42" is 90 points, the label 100
        {"Pkt 42", 1.5f},      // 60 points: grows
    };
    for (const Case& c : cases) {
        engine::LabelBMFont* l = label(c.text);
        service_->scaleLabelToFitEngF(l, "fonts/en/narrow.fnt", "score", 42);
        EXPECT_FLOAT_EQ(l->getScale(), c.expectedScale) << c.text;
    }
    // An empty label has width 0, which cannot serve as the divisor of that ratio.
    engine::LabelBMFont* empty = label("");
    empty->setScale(0.75f);
    service_->scaleLabelToFitEngF(empty, "fonts/en/narrow.fnt", "score", 42);
    EXPECT_FLOAT_EQ(empty->getScale(), 0.75f) << "a label without width keeps its scale";
}

// A font that cannot be read gives no width to fit to: every fitting leaves the scale, with one line.
TEST_F(LocalizedLabelTest, AnUnreadableFontLeavesTheScaleWithOneLine) {
    resources_.write("fonts/en/broken.fnt", "this is not a font\n");
    // The unreadable file goes through the three ways of fitting: by key, by formatted key and by
    // the label's own text. The last row repeats the first with a file that does not exist.
    const struct {
        const char* font;
        std::function<void(engine::LabelBMFont*, const char*)> fit;
    } fittings[] = {
        {"fonts/en/broken.fnt",
         [&](engine::LabelBMFont* l, const char* f) { service_->scaleLabelToFitEng(l, f, "play"); }},
        {"fonts/en/broken.fnt",
         [&](engine::LabelBMFont* l, const char* f) { service_->scaleLabelToFitEngF(l, f, "score", 7); }},
        {"fonts/en/broken.fnt",
         [&](engine::LabelBMFont* l, const char* f) { service_->scaleLabelToFitEng(l, f); }},
        {"fonts/en/missing.fnt",
         [&](engine::LabelBMFont* l, const char* f) { service_->scaleLabelToFitEng(l, f, "play"); }},
    };
    for (const auto& fitting : fittings) {
        engine::LabelBMFont* l = label("a long label text");
        ASSERT_NE(l, nullptr);
        l->setScale(0.8f);
        // Emptied after the label is made, so the count below belongs to the fitting alone.
        engine::LogCapture::clear();
        fitting.fit(l, fitting.font);
        EXPECT_FLOAT_EQ(l->getScale(), 0.8f);
        int lines = 0;
        // Counts just the service's own message, so lines logged by the font loader do not matter.
        for (const std::string& line : engine::LogCapture::lines())
            lines += line.find("qv::localized: cannot measure") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
}

// Without a key, the label's own text is measured in the given font: "abc" is 60 points wide here
// and 30 in the narrow font, so the scale halves. The other way round the target is wider, and the
// scale stays at 1.
TEST_F(LocalizedLabelTest, ScalingToItsOwnTextInAnotherFont) {
    engine::LabelBMFont* wide = label("abc", "fonts/en/wide.fnt");
    service_->scaleLabelToFitEng(wide, "fonts/en/narrow.fnt");
    EXPECT_FLOAT_EQ(wide->getScale(), 0.5f);

    engine::LabelBMFont* narrow = label("abc", "fonts/en/narrow.fnt");
    service_->scaleLabelToFitEng(narrow, "fonts/en/wide.fnt");
    EXPECT_FLOAT_EQ(narrow->getScale(), 1.0f);

    // A null label has no result to compare; these calls pass by returning.
    service_->scaleLabelToFitEng(nullptr, "fonts/en/narrow.fnt");
    service_->scaleLabelToFitEng(nullptr, "fonts/en/narrow.fnt", "play");
}

}  // namespace

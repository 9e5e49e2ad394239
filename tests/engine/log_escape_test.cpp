// Text from damaged files reaches the log with its control bytes escaped and cut to a sane length, so a
// file cannot put terminal control sequences into the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/base/Log.h"
#include "platform/engine/resources/BMFont.h"
#include "platform/engine/resources/ParticleDescription.h"
#include "tests/engine/scene_fixture.h"

namespace {

TEST(EscapeForLog, ControlBytesAndBrokenUtf8BecomeHexAndLongTextIsCut) {
    // A backslash in the input is doubled, so text that merely spells \x1b cannot be mistaken for
    // an escaped byte. The NUL case gives its length, 8, because a plain literal would end at the
    // NUL. The C1 literal is split because "2" is a hex digit and would otherwise be read as part
    // of \x9B.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text", "plain text"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"tab\tnew\nline\r", "tab\\x09new\\x0aline\\x0d"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // kept
        {"\xC2\x9B"
         "2J",
         "\\xc2\\x9b2J"},                     // C1 control (CSI)
        {"\xff\xfe", "\\xff\\xfe"},           // not UTF-8
        {"\xC3", "\\xc3"},                    // cut sequence
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // surrogate
        {std::string(100, 'a'), std::string(64, 'a') + "..."},
    };
    // The default limit is 64: a hundred letters come out as 64 followed by three dots.
    for (const auto& c : cases) EXPECT_EQ(engine::escapeForLog(c.in), c.out) << c.out;
    // The limit counts the text kept; the dots come on top, so the result is six characters long.
    EXPECT_EQ(engine::escapeForLog("abcdef", 3), "abc...");
}

// The cast matters where char is signed: bytes from 0x80 up would be negative, fall below 0x20 and
// make ordinary UTF-8 text look like control bytes.
bool hasControlBytes(const std::string& line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

class DamagedTextInTheLog : public scenetest::SceneTest {};

TEST_F(DamagedTextInTheLog, ReadersEscapeAndCutWhatTheFileHolds) {
    const std::string common =
        "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\npage id=0 file=\"f.png\"\n";
    const std::string longWord(5000, 'W');
    // Each file puts its bad text in a different place: an unknown word, an overlong word, a
    // number, a page file name, a plist key and a texture name. The third field is what the log
    // line must contain, with the quotes the reader puts round it where they are given.
    const struct {
        const char* file;
        std::string text;
        const char* escaped;
    } files[] = {
        {"fonts/title.fnt", common + "\x1b]0;owned\x07 broken\n", "\"\\x1b]0;owned\\x07\""},
        {"fonts/long.fnt", common + longWord + " broken\n", "WWW..."},
        {"fonts/value.fnt", common + "char id=65 xadvance=1\x1b[2J page=0\n", "\"1\\x1b[2J\""},
        {"fonts/page.fnt",
         "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\npage id=0 file=\"f\x1b[2J.png\"\n",
         "\"f\\x1b[2J.png\""},
        {"particles/key.plist", "<plist><dict><key>\x1b[2Jclear</key></dict></plist>", "\"\\x1b[2Jclear\""},
        {"particles/texture.plist",
         "<plist><dict><key>textureFileName</key><string>s\x1b[2J.png</string></dict></plist>",
         "\"s\\x1b[2J.png\""},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        zolktest::writeText(dir_ / f.file, f.text);
        engine::LogCapture::clear();
        // The extension picks the reader. Both must refuse the file and log exactly one line, so
        // the checks below are shared.
        if (std::string(f.file).find(".fnt") != std::string::npos) {
            EXPECT_EQ(engine::FontCache::shared().get(f.file), nullptr);
        } else {
            engine::ParticleDescription d;
            EXPECT_FALSE(engine::loadParticleDescription(f.file, d));
        }
        const auto lines = engine::LogCapture::lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(f.escaped), std::string::npos) << lines[0];
        EXPECT_FALSE(hasControlBytes(lines[0])) << lines[0];
        // Bounds the whole line, message and path included. The 5000-letter word would break this
        // at once if it were logged uncut.
        EXPECT_LT(lines[0].size(), 400u);
    }
}

}  // namespace

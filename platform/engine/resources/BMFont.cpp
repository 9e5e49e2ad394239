/*
 * Reads BMFont text into glyph tables and places a string's glyphs with them. Parsing goes line by
 * line: each line is split into a tag and fields, numbers are range-checked as they are read, and
 * checks that span several lines wait until the end, so a font is handed over complete or not at
 * all. Layout decodes the text, breaks it into lines, measures them, then walks each line again
 * with the same pen rules to place its glyphs. The cache joins file access to the parser and keeps
 * the results by resolved path.
 */
#include "platform/engine/resources/BMFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"

namespace engine {

namespace {

// More pages than any real font has; keeps a hostile file from sizing a huge table.
constexpr int kMaxPages = 256;

// Both views point into the text being parsed, so a field must not outlive it; values that stay in
// the font are copied into strings.
struct Field {
    std::string_view key;
    std::string_view value;
};

// Text of the file in a message, quoted, with control bytes escaped.
std::string quoted(std::string_view text) { return "\"" + escapeForLog(text) + "\""; }

// Counting the carriage return as blank lets files with CRLF line ends parse like the others,
// since parseBMFont cuts lines at the newline alone.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits "tag key=value key="quoted value" ..." into its tag and fields.
bool splitLine(std::string_view line, std::string_view& tag, std::vector<Field>& fields, std::string& error) {
    // The caller reuses one vector for all lines; without this, fields of earlier lines would
    // still be found.
    fields.clear();
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < line.size() && isBlank(line[at])) ++at;
    };
    skipBlanks();
    const std::size_t tagStart = at;
    while (at < line.size() && !isBlank(line[at])) ++at;
    // A blank line gives an empty tag and no fields, and still succeeds; parseBMFont then matches
    // no tag and goes on.
    tag = line.substr(tagStart, at - tagStart);
    for (;;) {
        skipBlanks();
        if (at >= line.size()) return true;
        const std::size_t keyStart = at;
        while (at < line.size() && line[at] != '=' && !isBlank(line[at])) ++at;
        // The equals sign must follow the key directly, so both a bare word and "x =5" are
        // refused.
        if (at >= line.size() || line[at] != '=') {
            error = "field without a value in a " + quoted(tag) + " line";
            return false;
        }
        Field field;
        field.key = line.substr(keyStart, at - keyStart);
        ++at;
        if (at < line.size() && line[at] == '"') {
            // A quoted value may hold blanks and ends at the very next quote; there is no escape
            // for a quote inside it. The search cannot run past the line, as the view ends there.
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                error = "unterminated quote in a " + quoted(tag) + " line";
                return false;
            }
            field.value = line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            const std::size_t valueStart = at;
            while (at < line.size() && !isBlank(line[at])) ++at;
            // May be empty, as in "x= y=3". Such a value is refused later, by readNumber for
            // numbers and by the page branch for file names.
            field.value = line.substr(valueStart, at - valueStart);
        }
        fields.push_back(field);
    }
}

// With a repeated key the first field wins. The pointer leads into the vector and is good only
// until the next line is split.
const Field* findField(const std::vector<Field>& fields, std::string_view key) {
    for (const auto& field : fields)
        if (field.key == key) return &field;
    return nullptr;
}

// A decimal number, fractions rounded to the nearest integer (some font tools write "12.76171875").
// False for anything else, or for a value outside [low, high].
bool readNumber(const std::vector<Field>& fields, std::string_view key, long long& out, bool required,
                long long low, long long high, std::string& error, std::string_view tag) {
    const Field* field = findField(fields, key);
    if (field == nullptr) {
        // An absent optional field leaves `out` untouched, so the default the caller put there
        // stands.
        if (!required) return true;
        error = quoted(tag) + " line without " + std::string(key);
        return false;
    }
    const char* begin = field->value.data();
    const char* end = begin + field->value.size();
    // from_chars understands a minus sign but not a plus.
    if (begin != end && *begin == '+') ++begin;
    double number = 0.0;
    // The fixed format takes no exponent: "1e3" stops at the 'e', and the test for having reached
    // the end then refuses it. "inf" and "nan" are still read, hence the finiteness test.
    auto [ptr, ec] = std::from_chars(begin, end, number, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(number)) {
        error = "bad number " + quoted(field->value) + " for " + std::string(key) + " in a " + quoted(tag) +
                " line";
        return false;
    }
    // Half a unit of slack on each side matches llround, which rounds halves away from zero. With
    // the range 0..65535, -0.4 passes and becomes 0 while -0.5 would become -1 and is refused;
    // 65535.4 passes, 65535.5 does not. Testing before the conversion also keeps llround within
    // its range.
    if (number <= double(low) - 0.5 || number >= double(high) + 0.5) {  // rounds outside
        error = std::string(key) + " " + quoted(field->value) + " out of range (" + std::to_string(low) +
                ".." + std::to_string(high) + ") in a " + quoted(tag) + " line";
        return false;
    }
    out = std::llround(number);
    return true;
}

// Brings the long long version to narrower fields. The limits passed must fit T, or the cast would
// change the value. Starting from the current `out` means an absent optional field writes the same
// value back. The inner call picks the non-template overload, which is the better match for a long
// long, so this does not call itself.
template <typename T>
bool readNumber(const std::vector<Field>& fields, std::string_view key, T& out, bool required, long long low,
                long long high, std::string& error, std::string_view tag) {
    long long value = out;
    if (!readNumber(fields, key, value, required, low, high, error, tag)) return false;
    out = static_cast<T>(value);
    return true;
}

// Glyph metrics and font sizes.
bool readMetric(const std::vector<Field>& fields, std::string_view key, int& out, bool required,
                std::string& error, std::string_view tag) {
    return readNumber(fields, key, out, required, -kMaxFontMetric, kMaxFontMetric, error, tag);
}

// Returns false in every case, so a caller can report and leave in one statement. The reason is
// dropped when no string was given.
bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
}

// Keeps the trailing slash: "fonts/a.fnt" gives "fonts/". A path without a slash gives an empty
// string, so a file name can be appended to the result either way.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ---- Layout ----

// UTF-8 to code points; a broken sequence becomes U+FFFD and decoding goes on with the next byte.
std::vector<unsigned> decodeUtf8(const std::string& text) {
    std::vector<unsigned> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = s[i];
        // Stays 0 for a byte that can start no sequence, such as a stray continuation byte; the
        // check below treats that as broken.
        std::size_t extra = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if ((c >> 4) == 0xE) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if ((c >> 3) == 0x1E) {
            extra = 3;
            cp = c & 0x07u;
        }
        // The last continuation byte has to lie inside the text, which keeps a sequence cut off at
        // the end from being read past it. For E2 82 AC the loop turns 0x02 into 0x82 and then
        // into 0x20AC.
        bool ok = extra != 0 && i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const unsigned cc = s[i + k];
            ok = (cc & 0xC0u) == 0x80u;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

using Line = std::vector<unsigned>;

// Follows two positions: the pen, moved by advances, and the right edge of the farthest glyph. The
// larger one counts, so a last glyph that reaches past its advance still fits: xadvance 10,
// xoffset 2 and width 12 give a pen of 10 but a width of 14. The result is never below 0, as the
// right edge starts there.
float lineWidth(const BMFontConfiguration& font, const Line& line) {
    float pen = 0.0f, right = 0.0f;
    unsigned prev = 0;
    for (unsigned cp : line) {
        const BMFontChar* g = font.findChar(cp);
        if (g == nullptr) {
            // A character the font lacks takes no room, and forgetting the previous one means no
            // kerning is applied across the gap.
            prev = 0;
            continue;
        }
        if (prev != 0) pen += float(font.kerningAmount(prev, cp));
        right = std::max(right, pen + float(g->xoffset) + float(g->width));
        pen += float(g->xadvance);
        prev = cp;
    }
    return std::max(pen, right);
}

// The pieces of `text` between the separators; n separators make n + 1 pieces, empty ones included.
std::vector<Line> splitAt(const std::vector<unsigned>& text, unsigned separator) {
    // One piece exists from the start, so even an empty text yields one empty line.
    std::vector<Line> pieces(1);
    for (unsigned cp : text) {
        if (cp == separator)
            pieces.emplace_back();
        else
            pieces.back().push_back(cp);
    }
    return pieces;
}

std::vector<Line> breakLines(const BMFontConfiguration& font, const std::vector<unsigned>& text,
                             float maxWidth) {
    std::vector<Line> paragraphs = splitAt(text, '\n');
    // Without a limit only newlines break lines, and spaces need no splitting.
    if (maxWidth <= 0.0f) return paragraphs;
    std::vector<Line> lines;
    for (const Line& paragraph : paragraphs) {
        // Words and the single spaces between them; a word wider than the limit gets a line of its own.
        const std::vector<Line> words = splitAt(paragraph, ' ');
        Line line;
        // Tells whether a word has been placed yet, which differs from `line` being empty: a
        // leading space yields an empty first word, and the space after it must still be kept.
        bool lineEmpty = true;
        for (const Line& word : words) {
            // The whole candidate is measured, not the word alone, because kerning with the space
            // and the characters before it counts too.
            Line candidate = line;
            if (!lineEmpty) candidate.push_back(' ');
            candidate.insert(candidate.end(), word.begin(), word.end());
            // The first word of a line skips the test. With 10-wide characters and a limit of 50,
            // "abc def" measures 70 and becomes "abc" and "def"; the space at the break is
            // dropped, as the new line starts from the word.
            if (!lineEmpty && lineWidth(font, candidate) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = std::move(candidate);
            }
            lineEmpty = false;
        }
        // Stores the line still being filled. An empty paragraph reaches this with an empty line,
        // so blank lines in the text keep their height.
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

const BMFontChar* BMFontConfiguration::findChar(unsigned id) const {
    const auto it = chars.find(id);
    return it == chars.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerningAmount(unsigned first, unsigned second) const {
    const auto it = kernings.find({first, second});
    return it == kernings.end() ? 0 : it->second;
}

bool parseBMFont(std::string_view text, BMFontConfiguration& out, std::string* error) {
    // Resetting first means a failed parse leaves an empty font in `out`; everything below fills
    // the local `font`, moved out only at the very end.
    out = BMFontConfiguration{};
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    constexpr long long kMaxId = std::numeric_limits<unsigned>::max();
    BMFontConfiguration font;
    bool haveCommon = false;
    std::string reason;
    std::string_view tag;
    std::vector<Field> fields;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // Text after the last newline is handled as a line too. The view shrinks on each pass,
        // which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!splitLine(line, tag, fields, reason)) return fail(error, reason);
        if (tag == "info") {
            if (const Field* face = findField(fields, "face")) font.face = std::string(face->value);
            if (!readMetric(fields, "size", font.size, false, reason, tag)) return fail(error, reason);
        } else if (tag == "common") {
            // Of these fields only "pages" may be missing; it then stays 0 and is filled in after
            // the loop.
            if (!readNumber(fields, "lineHeight", font.lineHeight, true, 0, kMaxFontMetric, reason, tag) ||
                !readMetric(fields, "base", font.base, true, reason, tag) ||
                !readNumber(fields, "scaleW", font.scaleW, true, 0, kMaxFontMetric, reason, tag) ||
                !readNumber(fields, "scaleH", font.scaleH, true, 0, kMaxFontMetric, reason, tag) ||
                !readNumber(fields, "pages", font.pages, false, 0, kMaxPages, reason, tag))
                return fail(error, reason);
            haveCommon = true;
        } else if (tag == "page") {
            int id = -1;
            if (!readNumber(fields, "id", id, true, 0, kMaxPages - 1, reason, tag))
                return fail(error, reason);
            const Field* file = findField(fields, "file");
            // Refusing an empty name here lets an empty slot in the table stand for a page that
            // had no line. FontCache::get also relies on it when it looks at the first character
            // of each name.
            if (file == nullptr || file->value.empty()) return fail(error, "page without a file");
            // The picture's loader names its path in the log; a real file name has no control bytes.
            if (std::any_of(file->value.begin(), file->value.end(),
                            [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; }))
                return fail(error, "page file name " + quoted(file->value) + " with control bytes");
            // Page lines may come in any order. A first line with id 2 makes three slots, two of
            // them empty, and those must be filled by later lines or the font is refused. The
            // limit on id keeps the table within kMaxPages.
            if (font.pageFiles.size() <= std::size_t(id)) font.pageFiles.resize(std::size_t(id) + 1);
            font.pageFiles[std::size_t(id)] = std::string(file->value);
        } else if (tag == "char") {
            // Wider than the stored id, because both -1 and the largest unsigned value have to
            // fit.
            long long id = 0;
            if (!readNumber(fields, "id", id, true, -1, kMaxId, reason, tag)) return fail(error, reason);
            BMFontChar glyph;
            glyph.id = unsigned(id);
            if (!readNumber(fields, "x", glyph.x, false, 0, kMaxFontMetric, reason, tag) ||
                !readNumber(fields, "y", glyph.y, false, 0, kMaxFontMetric, reason, tag) ||
                !readNumber(fields, "width", glyph.width, false, 0, kMaxFontMetric, reason, tag) ||
                !readNumber(fields, "height", glyph.height, false, 0, kMaxFontMetric, reason, tag) ||
                !readMetric(fields, "xoffset", glyph.xoffset, false, reason, tag) ||
                !readMetric(fields, "yoffset", glyph.yoffset, false, reason, tag) ||
                !readMetric(fields, "xadvance", glyph.xadvance, false, reason, tag) ||
                !readNumber(fields, "page", glyph.page, false, 0, kMaxPages - 1, reason, tag))
                return fail(error, "glyph " + std::to_string(id) + ": " + reason);
            // The "invalid glyph" that some exporters write first stands for no code point.
            if (id < 0) continue;
            // A repeated id replaces the earlier glyph. Its page is checked only after the loop,
            // since the page lines may follow.
            font.chars[glyph.id] = glyph;
        } else if (tag == "kerning") {
            unsigned first = 0;
            unsigned second = 0;
            int amount = 0;
            if (!readNumber(fields, "first", first, true, 0, kMaxId, reason, tag) ||
                !readNumber(fields, "second", second, true, 0, kMaxId, reason, tag) ||
                !readMetric(fields, "amount", amount, true, reason, tag))
                return fail(error, reason);
            // A repeated pair replaces the earlier amount. The two ids need not belong to glyphs
            // of the font; such a pair is simply not looked up by the layout.
            font.kernings[{first, second}] = amount;
        }
        // "chars", "kernings" (counts) and unknown lines carry nothing we need.
    }
    if (!haveCommon) return fail(error, "no \"common\" line");
    if (font.pageFiles.empty()) return fail(error, "no page");
    // Has to come before the comparison below, which would otherwise refuse every font that leaves
    // out the page count.
    if (font.pages == 0) font.pages = int(font.pageFiles.size());
    // Fewer page lines than the count are accepted here; what matters is that each glyph's own
    // page exists, which the last check makes sure of.
    if (font.pageFiles.size() > std::size_t(font.pages)) return fail(error, "more page lines than pages");
    for (std::size_t i = 0; i < font.pageFiles.size(); ++i)
        if (font.pageFiles[i].empty()) return fail(error, "page " + std::to_string(i) + " missing");
    for (const auto& [id, glyph] : font.chars)
        if (std::size_t(glyph.page) >= font.pageFiles.size())
            return fail(error, "glyph " + std::to_string(id) + " on a missing page");
    // A plain copy for fonts parsed from memory; FontCache::get later puts the folder in front of
    // the relative ones.
    font.pagePaths = font.pageFiles;
    out = std::move(font);
    return true;
}

BMFontTextLayout layoutBMFontText(const BMFontConfiguration& font, const std::string& text, float maxWidth,
                                  float alignment, const Vec2& imageOffset) {
    BMFontTextLayout result;
    const std::vector<unsigned> codePoints = decodeUtf8(text);
    // Without this, empty text would come out as one empty line, with the height of a line.
    if (codePoints.empty()) return result;
    const std::vector<Line> lines = breakLines(font, codePoints, maxWidth);
    std::vector<float> widths;
    float widest = 0.0f;
    for (const Line& line : lines) {
        // Measured for all lines first, because aligning any of them needs the widest.
        widths.push_back(lineWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    const float lineHeight = float(font.lineHeight);
    const float height = lineHeight * float(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The y axis points up here, so the first line has the highest top: three lines of height
        // 20 have their tops at 60, 40 and 20.
        const float top = height - lineHeight * float(i);
        // The spare room times the alignment: a line of 60 in a widest of 100, centred, starts at
        // 20.
        float pen = (widest - widths[i]) * alignment;
        unsigned prev = 0;
        for (unsigned cp : lines[i]) {
            const BMFontChar* g = font.findChar(cp);
            if (g == nullptr) {
                prev = 0;
                continue;
            }
            // These pen steps must stay the same as in lineWidth, or lines would be aligned by a
            // width they do not have.
            if (prev != 0) pen += float(font.kerningAmount(prev, cp));
            // A glyph without an area, as a space often is, moves the pen but adds nothing to
            // draw.
            if (g->width > 0 && g->height > 0) {
                BMFontGlyph glyph;
                glyph.codePoint = cp;
                glyph.textureRect = Rect(float(g->x) + imageOffset.x, float(g->y) + imageOffset.y,
                                         float(g->width), float(g->height));
                // The offset counts down from the line top, while the rectangle needs its bottom
                // edge: top 40, yoffset 5 and height 12 give 23.
                glyph.rect = Rect(pen + float(g->xoffset), top - float(g->yoffset) - float(g->height),
                                  float(g->width), float(g->height));
                result.glyphs.push_back(glyph);
            }
            pen += float(g->xadvance);
            prev = cp;
        }
    }
    result.size = Size(widest, height);
    return result;
}

FontCache& FontCache::shared() {
    static FontCache instance;
    return instance;
}

std::shared_ptr<const BMFontConfiguration> FontCache::get(const std::string& fntPath) {
    const FileUtils& files = FileUtils::shared();
    const std::string fullPath = fntPath.empty() ? std::string() : files.fullPathForFilename(fntPath);
    // A font already loaded is returned without touching the file again; only the path is resolved
    // on each call.
    if (const auto it = fonts_.find(fullPath); it != fonts_.end()) return it->second;
    std::vector<unsigned char> bytes;
    if (fntPath.empty() || !files.getDataFromFullPath(fullPath, bytes)) {
        if (failed_.firstFailure(fullPath))
            log("FontCache: cannot read font %s (%s)", fntPath.c_str(), fullPath.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BMFontConfiguration>();
    std::string error;
    if (!parseBMFont(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *font,
                     &error)) {
        if (failed_.firstFailure(fullPath))
            log("FontCache: %s is not a usable font: %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    const std::string folder = folderOf(fullPath);
    // Absolute page paths stay as they are. Reading the first character needs a non-empty name,
    // which the parser has made sure of.
    for (auto& page : font->pagePaths)
        if (page.front() != '/') page = folder + page;
    failed_.loaded(fullPath);
    // Stored only once its page paths are final, because every later caller shares this same
    // object.
    fonts_.emplace(fullPath, font);
    return font;
}

void FontCache::clear() {
    // Drops only the cache's own references; a font that someone still holds lives on until they
    // let go.
    fonts_.clear();
    failed_.clear();
}

}  // namespace engine

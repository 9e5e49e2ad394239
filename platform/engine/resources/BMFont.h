#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/base/FailedFiles.h"
#include "platform/engine/base/Geometry.h"

namespace engine {

/// Glyph metrics, sizes and kerning amounts a font may carry, in pixels: far beyond any real font (whose
/// page picture is at most kMaxPictureSide wide), and small enough that a label's sums of them stay exact.
constexpr int kMaxFontMetric = 65535;

/// One glyph of a bitmap font: its rectangle on the page picture and how it sits on the line, in
/// pixels of the page picture (y down from the line top). Every value within +-kMaxFontMetric.
struct BMFontChar {
    unsigned id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    int page = 0;
};

/// A bitmap font as read from a BMFont text (.fnt) file.
struct BMFontConfiguration {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    /// Distance from the line top to the base line.
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    int pages = 0;
    /// Page picture file names as written in the file, by page id.
    std::vector<std::string> pageFiles;
    /// The same, resolved against the folder of the .fnt (filled by FontCache; equal to pageFiles
    /// when parsed from memory).
    std::vector<std::string> pagePaths;
    std::map<unsigned, BMFontChar> chars;
    /// Extra advance for the pair (first, second), in pixels.
    std::map<std::pair<unsigned, unsigned>, int> kernings;

    /// The glyph of a code point; null when the font has none.
    const BMFontChar* findChar(unsigned id) const;
    /// Kerning amount of the pair; 0 when none.
    int kerningAmount(unsigned first, unsigned second) const;
    /// Path of page 0's picture, or empty.
    std::string atlasPath() const { return pagePaths.empty() ? std::string() : pagePaths.front(); }
};

/// Parses BMFont text. A UTF-8 byte-order mark before the first line is skipped; fractional numbers are
/// rounded to the nearest integer; a glyph of id -1 (the "invalid glyph" some tools write) is skipped.
/// False, with the reason in `error` when given (text from the file escaped), when the text is not a
/// usable font (no common line, no page, a malformed number or quote, a char line without id, a value
/// beyond +-kMaxFontMetric...).
bool parseBMFont(std::string_view text, BMFontConfiguration& out, std::string* error = nullptr);

/// One glyph placed by layoutBMFontText: its rectangle on the font picture (pixels, top left origin)
/// and where it lies in the text's own space (points, bottom left origin).
struct BMFontGlyph {
    unsigned codePoint = 0;
    Rect textureRect;
    Rect rect;
};

/// Text laid out in a font: the glyphs that show and the size of the whole (the widest line by the
/// line height times the number of lines).
struct BMFontTextLayout {
    std::vector<BMFontGlyph> glyphs;
    Size size;
};

/// Lays out UTF-8 `text` (broken UTF-8 shows as U+FFFD): lines break at '\n' and, when `maxWidth` > 0,
/// at the last space before a word would pass it. `alignment` places each line within the widest:
/// 0 left, 0.5 centre, 1 right. `imageOffset` shifts every glyph's rectangle on the font picture.
BMFontTextLayout layoutBMFontText(const BMFontConfiguration& font, const std::string& text, float maxWidth,
                                  float alignment, const Vec2& imageOffset);

/// Parsed fonts by full path. Main thread.
class FontCache {
public:
    static FontCache& shared();

    /// The font of a .fnt file: `fntPath` is resolved through FileUtils and the font kept under the full
    /// path, so the same name under another resource root or search path is another font; its page
    /// paths are resolved against the .fnt's folder. A missing or broken file yields null; it is read
    /// again on every call but logged only the first time, until it loads or the cache is cleared.
    std::shared_ptr<const BMFontConfiguration> get(const std::string& fntPath);
    /// Drops every font and forgets which files failed.
    void clear();

private:
    FontCache() = default;
    std::map<std::string, std::shared_ptr<const BMFontConfiguration>> fonts_;
    FailedFiles failed_;  // by full path
};

}  // namespace engine

#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/FailedFiles.h"

namespace engine {

/// One glyph of a bitmap font: its rectangle on the page picture and how it sits on the line, in
/// pixels of the page picture (y down from the line top).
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

/// Parses BMFont text. False, with the reason in `error` when given, when the text is not a usable font
/// (no common line, no page, a malformed number or quote, a char line without id...).
bool parseBMFont(std::string_view text, BMFontConfiguration& out, std::string* error = nullptr);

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

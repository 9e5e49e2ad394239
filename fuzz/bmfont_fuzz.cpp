#include <utf8.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/engine/resources/BMFont.h"

namespace {

bool finite(const engine::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// UTF-8 of every code point the font has, a space and a line break between some, so the layout meets
// each glyph, each kerning pair of neighbours and the line breaking.
std::string textOf(const engine::BMFontConfiguration& font) {
    std::string text = "AV A\n";
    int n = 0;
    for (const auto& [id, glyph] : font.chars) {
        if (id <= 0x10FFFF && (id < 0xD800 || id > 0xDFFF))
            utf8::append(char32_t(id), std::back_inserter(text));
        if (++n % 7 == 0) text += ' ';
        if (n >= 400) break;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::BMFontConfiguration font;
    if (!engine::parseBMFont(std::string_view(reinterpret_cast<const char*>(data), size), font)) return 0;
    // Every glyph a parsed font hands out must sit on a page it has.
    for (const auto& [id, glyph] : font.chars)
        if (glyph.page < 0 || std::size_t(glyph.page) >= font.pageFiles.size()) __builtin_trap();
    // The label's layout with this font, as a LabelBMFont runs it: no line width, and a narrow one.
    const std::string text = textOf(font);
    for (const float width : {0.0f, 40.0f})
        for (const float alignment : {0.0f, 0.5f, 1.0f}) {
            const engine::BMFontTextLayout layout =
                engine::layoutBMFontText(font, text, width, alignment, engine::Vec2(1.5f, -2.0f));
            if (!std::isfinite(layout.size.width) || !std::isfinite(layout.size.height) ||
                layout.size.width < 0 || layout.size.height < 0)
                __builtin_trap();
            for (const auto& glyph : layout.glyphs)
                if (!finite(glyph.rect) || !finite(glyph.textureRect)) __builtin_trap();
        }
    return 0;
}

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/resources/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::BMFontConfiguration font;
    if (engine::parseBMFont(std::string_view(reinterpret_cast<const char*>(data), size), font)) {
        // Every glyph a parsed font hands out must sit on a page it has.
        for (const auto& [id, glyph] : font.chars)
            if (glyph.page < 0 || std::size_t(glyph.page) >= font.pageFiles.size()) __builtin_trap();
    }
    return 0;
}

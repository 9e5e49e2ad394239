#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "tools/assetgen/Common.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

constexpr int kPixelSize = 80;
constexpr int kPageWidth = 1024;
constexpr int kPad = 2;

struct Glyph {
    unsigned code;
    FT_UInt index;
    int width, height, left, top, advance;
    std::vector<uint8_t> coverage;
    int x = 0, y = 0;
};

int roundedPixels(FT_Pos v) { return int((v + 32) >> 6); }

// Extra advance of the pair (a, b) as the font's own kerning feature gives it. The face keeps its
// pair kerning in GPOS, which FreeType's kerning call does not read, so HarfBuzz shapes the pair with
// only kerning switched on and the difference from the plain advances is the amount.
// Advance of the first glyph of the pair (a, b) as shaped with `feats`, in 26.6 units; -1 when the
// shaper did not keep the pair as the two plain glyphs.
long shapedAdvance(hb_font_t* font, const Glyph& a, const Glyph& b, hb_buffer_t* buf,
                   const hb_feature_t* feats, unsigned nfeats) {
    hb_buffer_clear_contents(buf);
    uint32_t text[2] = {a.code, b.code};
    hb_buffer_add_utf32(buf, text, 2, 0, 2);
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buf, hb_language_from_string("en", -1));
    hb_shape(font, buf, feats, nfeats);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    if (n != 2 || info[0].codepoint != a.index || info[1].codepoint != b.index) return -1;
    return pos[0].x_advance;
}

}  // namespace

bool makeFont(const fs::path& assetDir, const Fonts& fonts) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "assetgen: FreeType does not start\n");
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fonts.bold.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "assetgen: cannot open font %s\n", fonts.bold.c_str());
        FT_Done_FreeType(lib);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);

    std::vector<Glyph> glyphs;
    for (unsigned code = 32; code < 127; ++code) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0) continue;  // no glyph: the label shows nothing for it rather than a box
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        FT_GlyphSlot s = face->glyph;
        Glyph g{code,           index,         int(s->bitmap.width),        int(s->bitmap.rows),
                s->bitmap_left, s->bitmap_top, roundedPixels(s->advance.x), {}};
        g.coverage.resize(size_t(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
            std::memcpy(&g.coverage[size_t(y) * g.width], s->bitmap.buffer + y * s->bitmap.pitch,
                        size_t(g.width));
        glyphs.push_back(std::move(g));
    }

    // Shelf packing, tallest first so rows waste little.
    std::vector<Glyph*> order;
    for (auto& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int x = kPad, y = kPad, rowH = 0;
    for (Glyph* g : order) {
        if (x + g->width + kPad > kPageWidth) {
            x = kPad;
            y += rowH + kPad;
            rowH = 0;
        }
        g->x = x;
        g->y = y;
        x += g->width + kPad;
        rowH = std::max(rowH, g->height);
    }
    int pageH = 64;
    while (pageH < y + rowH + kPad) pageH *= 2;

    // White glyphs, coverage in alpha, so labels can be tinted.
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, pageH);
    cairo_surface_flush(page);
    unsigned char* px = cairo_image_surface_get_data(page);
    int stride = cairo_image_surface_get_stride(page);
    std::memset(px, 0, size_t(stride) * pageH);
    for (const Glyph& g : glyphs)
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                uint8_t a = g.coverage[size_t(gy) * g.width + gx];
                uint32_t v = (uint32_t(a) << 24) | (uint32_t(a) << 16) | (uint32_t(a) << 8) |
                             a;  // premultiplied white
                std::memcpy(px + size_t(g.y + gy) * stride + size_t(g.x + gx) * 4, &v, 4);
            }
    cairo_surface_mark_dirty(page);
    const std::string pageName = "venusrising_80.png";
    bool ok = writePng(page, assetDir / "fonts" / pageName, true);
    cairo_surface_destroy(page);

    // Kerning pairs.
    hb_font_t* hb = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(hb, FT_LOAD_DEFAULT);
    hb_buffer_t* buf = hb_buffer_create();
    // The face keeps its pair kerning in GPOS, which FreeType's kerning call does not read: shape each
    // pair with and without kerning and keep the difference.
    hb_feature_t on[6], off[6];
    const char* names[] = {"kern=1", "liga=0", "clig=0", "calt=0", "dlig=0", "rlig=0"};
    for (int i = 0; i < 6; ++i) {
        hb_feature_from_string(names[i], -1, &on[i]);
        off[i] = on[i];
    }
    hb_feature_from_string("kern=0", -1, &off[0]);
    std::vector<std::tuple<unsigned, unsigned, int>> kerns;
    for (const Glyph& a : glyphs)
        for (const Glyph& b : glyphs) {
            long with = shapedAdvance(hb, a, b, buf, on, 6), without = shapedAdvance(hb, a, b, buf, off, 6);
            if (with < 0 || without < 0) continue;
            int k = roundedPixels(with - without);
            if (k != 0) kerns.emplace_back(a.code, b.code, k);
        }
    // Fall back on the kern table when the face has one and the shaper found nothing.
    if (kerns.empty() && FT_HAS_KERNING(face)) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                FT_Vector v;
                if (FT_Get_Kerning(face, a.index, b.index, FT_KERNING_DEFAULT, &v) == 0 &&
                    roundedPixels(v.x) != 0)
                    kerns.emplace_back(a.code, b.code, roundedPixels(v.x));
            }
    }
    hb_buffer_destroy(buf);
    hb_font_destroy(hb);

    const int ascender = roundedPixels(face->size->metrics.ascender);
    const int lineHeight = roundedPixels(face->size->metrics.height);
    std::ostringstream fnt;
    fnt << "info face=\"" << (face->family_name ? face->family_name : "font") << "\" size=" << kPixelSize
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << kPad << "," << kPad << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << kPageWidth
        << " scaleH=" << pageH << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageName << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        fnt << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.left << " yoffset=" << (ascender - g.top)
            << " xadvance=" << g.advance << " page=0 chnl=15\n";
    fnt << "kernings count=" << kerns.size() << "\n";
    for (auto& [a, b, k] : kerns) fnt << "kerning first=" << a << " second=" << b << " amount=" << k << "\n";

    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    return writeFile(assetDir / "fonts" / "venusrising_80.fnt", fnt.str()) && ok;
}

}  // namespace assetgen

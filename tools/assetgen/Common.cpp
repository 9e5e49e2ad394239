/*
 * Puts generated assets on disk, either as a plain byte string or as a cairo surface turned into a
 * PNG. Both writers create the target's folders first and stop when that fails, so no file is
 * opened on a missing path. The picture writer builds a complete straight-alpha copy in memory
 * before it opens the file, which means a surface it rejects leaves an existing file untouched.
 * Failures are reported on stderr and returned as false.
 */
#include "tools/assetgen/Common.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace assetgen {

bool makeParents(const std::filesystem::path& path) {
    if (path.parent_path().empty()) return true;  // a bare file name lands in the working folder
    std::error_code ec;
    // The error_code form reports failure without throwing; folders that already exist do not
    // count as an error.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", path.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    if (!makeParents(path)) return false;
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    f.close();  // a failed write may only show when the buffer goes out
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writePng(cairo_surface_t* surface, const std::filesystem::path& path, bool whiteColour) {
    if (!makeParents(path)) return false;
    // Drawing that cairo still holds back must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo gives null data for a surface in an error state, and the loop below relies on four
    // bytes per pixel.
    if (!data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        std::fprintf(stderr, "assetgen: %s: not an ARGB picture\n", path.c_str());
        return false;
    }
    // Cairo keeps premultiplied native-endian ARGB; the file wants straight RGBA, always with alpha
    // (cairo's own writer drops the alpha channel of opaque pictures).
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            // Reading the pixel as a native 32-bit value keeps the shifts below right on either
            // byte order, and memcpy needs no alignment.
            std::memcpy(&v, data + size_t(y) * stride + size_t(x) * 4, 4);
            unsigned a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
            unsigned char* o = &rgba[(size_t(y) * w + x) * 4];
            if (whiteColour) {
                o[0] = o[1] = o[2] = 255;
                o[3] = (unsigned char)a;
            } else if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else {
                // Undoes the premultiplication, with a / 2 added to round to nearest: r = 64 at a
                // = 128 gives (16320 + 64) / 128 = 128. The cap covers a colour stored larger than
                // its alpha.
                o[0] = (unsigned char)std::min(255u, (r * 255 + a / 2) / a);
                o[1] = (unsigned char)std::min(255u, (g * 255 + a / 2) / a);
                o[2] = (unsigned char)std::min(255u, (b * 255 + a / 2) / a);
                o[3] = (unsigned char)a;
            }
        }
    // Fully transparent pixels next to the picture take its colour, so that filtering at the edge blends
    // towards the picture's colour rather than towards black.
    if (!whiteColour) {
        // Neighbours are read from rgba and results go to the copy, so colour spreads exactly one
        // pixel whatever the scan order.
        std::vector<unsigned char> bled = rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (rgba[(size_t(y) * w + x) * 4 + 3] != 0) continue;
                unsigned sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const unsigned char* p = &rgba[(size_t(ny) * w + nx) * 4];
                        if (p[3] == 0) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                        ++n;
                    }
                if (n == 0) continue;
                unsigned char* o = &bled[(size_t(y) * w + x) * 4];
                // Only colour changes; alpha stays 0 and the pixel remains invisible.
                for (int c = 0; c < 3; ++c) o[c] = (unsigned char)((sum[c] + n / 2) / n);
            }
        rgba.swap(bled);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handlers given, libpng reports later errors by jumping back here, so this
    // branch cleans up after both failed creation and failed writing. The pixel vector already
    // exists by then, so no jump skips its destructor.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "assetgen: libpng failed on %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rgba[size_t(y) * w * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "assetgen: writing %s failed\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen

/*
 * Writes and reads the small text and PNG files tests need. Writers create the parent folders
 * first and return whether the write worked; readers return an empty result on failure. Pictures
 * are held as RGBA, four bytes a pixel, row by row.
 */
#include "tests/support/TestFiles.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace zolktest {
namespace {

void makeParent(const std::string& path) {
    // An error here is dropped because the write that follows then fails and reports it. A bare
    // file name has no parent to make.
    std::error_code ignored;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ignored);
}

bool writeRgba(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels) {
    makeParent(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace

bool writeText(const std::string& path, const std::string& text) {
    makeParent(path);
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing before the check lets the result cover text still held in the buffer.
    return static_cast<bool>(out.flush());
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writePng(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    // Each byte is its index times 7, cut to 8 bits: byte 37 gives 259, stored as 3. Alpha varies
    // too.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    return writeRgba(path, width, height, pixels);
}

bool writePng(const std::string& path, int width, int height,
              const std::function<unsigned char(int x, int y)>& alpha) {
    // Starts all white; only alpha is replaced. At width 10, pixel (2, 1) has its alpha at (1 * 10
    // + 2) * 4 + 3 = 51.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = alpha(x, y);
    return writeRgba(path, width, height, pixels);
}

Picture readPng(const std::string& path) {
    Picture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format; libpng converts
    // whatever the file stores.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba = std::move(pixels);
    return picture;
}

}  // namespace zolktest

/*
 * Turns RGBA8 pixels into PNG bytes with libpng's simplified API and hands them to replaceFile.
 * writePng checks the pixel count, then encodes, then writes, each step running only if the one
 * before it succeeded, and the step that fails supplies the error text.
 */
#include "platform/engine/desktop/PngWriter.h"

#include <png.h>

#include <cstring>

#include "platform/engine/settings/ReplaceFile.h"

namespace engine {

namespace {

// The whole PNG in memory: nothing touches the file until the picture is known to be good.
bool encodePng(const std::vector<unsigned char>& rgba, int width, int height, std::string& out,
               std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer libpng just reports the size needed, so out can be sized for the second call,
    // which does the writing.
    bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), width * 4, nullptr) != 0;
    if (ok) {
        out.resize(size);
        ok = png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), width * 4, nullptr) != 0;
        out.resize(size);
    }
    if (!ok) error = image.message;
    png_image_free(&image);
    return ok;
}

}  // namespace

bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string* error) {
    std::string why;
    std::string bytes;
    // The signs are tested before the cast, and the product is taken in size_t: 2 x 3 pixels need
    // 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        why = "no picture to write";
    else if (encodePng(rgba, width, height, bytes, why) && replaceFile(path, bytes, why, 0644))
        return true;
    if (error != nullptr) *error = why;
    return false;
}

}  // namespace engine

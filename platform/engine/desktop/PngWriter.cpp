#include "engine/desktop/PngWriter.h"

#include <png.h>

#include <cstring>

namespace engine {

bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        if (error != nullptr) *error = "no picture to write";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), width * 4, nullptr);
    if (!ok && error != nullptr) *error = image.message;
    png_image_free(&image);
    return ok != 0;
}

}  // namespace engine

#include "engine/resources/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace engine {

namespace {

bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
}

}  // namespace

// libpng's simplified API: measured faster than libspng on our 720 x 1440 pictures (bench/).
bool decodePng(const unsigned char* data, std::size_t size, DecodedImage& out, std::string* error) {
    out = DecodedImage{};
    if (data == nullptr || size == 0) return fail(error, "no data");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        const std::string reason = image.message;
        png_image_free(&image);
        return fail(error, reason);
    }
    if (image.width == 0 || image.height == 0 || image.width > unsigned(kMaxPictureSide) ||
        image.height > unsigned(kMaxPictureSide)) {
        png_image_free(&image);
        return fail(error, "picture size out of range");
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        const std::string reason = image.message;
        png_image_free(&image);
        return fail(error, reason);
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    png_image_free(&image);
    return true;
}

bool writePng(const std::string& path, const DecodedImage& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
        return fail(error, "bad picture");
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        const std::string reason = png.message;
        png_image_free(&png);
        return fail(error, reason);
    }
    png_image_free(&png);
    return true;
}

}  // namespace engine

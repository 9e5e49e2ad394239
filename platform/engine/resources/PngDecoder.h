#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// A picture decoded from PNG bytes: RGBA8, straight alpha, rows top to bottom.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

/// Pictures wider or taller than this are refused rather than allocated.
constexpr int kMaxPictureSide = 8192;

/// Decodes a PNG held in memory (any colour type and depth is converted to RGBA8). False, with the
/// reason in `error` when given, for bytes that are not a whole valid PNG.
bool decodePng(const unsigned char* data, std::size_t size, DecodedImage& out, std::string* error = nullptr);

/// Writes `image` as an RGBA8 PNG file (tests and tools make fixtures with it). False when it cannot.
bool writePng(const std::string& path, const DecodedImage& image, std::string* error = nullptr);

}  // namespace engine

#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

// Files every test area writes and reads. Pictures go through libpng, never through the engine's
// own encoder, so a fixture cannot share a fault with the code it tests.
namespace zolktest {

/// Writes `text` as the whole file (parent folders made as needed); false when it cannot be written.
bool writeText(const std::string& path, const std::string& text);
/// The file's bytes; empty when it cannot be read.
std::string readText(const std::string& path);

/// Writes a width x height RGBA PNG with a fixed pattern of samples (parent folders made as needed).
bool writePng(const std::string& path, int width, int height);
/// Writes a width x height opaque-white RGBA PNG whose alpha at (x, y), y from the top, is alpha(x, y).
bool writePng(const std::string& path, int width, int height,
              const std::function<unsigned char(int x, int y)>& alpha);

/// A decoded picture: 8-bit RGBA rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    /// RGBA at window point (x, y), origin bottom left.
    std::array<int, 4> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};
/// Reads a PNG as 8-bit RGBA; a picture of 0 x 0 when it cannot be read.
Picture readPng(const std::string& path);

}  // namespace zolktest

#pragma once

#include <string>
#include <vector>

namespace engine {

/// Writes RGBA8 pixels (rows top to bottom) as a PNG file; false, with the reason in `error`, when the
/// file cannot be written.
bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string* error = nullptr);

}  // namespace engine

#pragma once

#include <string>
#include <vector>

namespace engine {

/// Writes RGBA8 pixels (rows top to bottom) as a PNG file, replacing a regular file at `path` whole or
/// not at all; false, with the reason in `error`, when it cannot. On failure whatever was at `path`
/// stays as it was (a link, a FIFO or a device there is never written through or replaced).
bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string* error = nullptr);

}  // namespace engine

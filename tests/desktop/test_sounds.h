#pragma once

#include <string>

namespace zolktest {

/// Writes a stereo 44.1 kHz Ogg Vorbis file of a sine tone at half scale; false when it cannot.
bool writeSineOgg(const std::string& path, double frequencyHz, double seconds);

}  // namespace zolktest

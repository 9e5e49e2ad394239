#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

/// The settings file's bytes: a header line, one length-prefixed record per key in key order, and a trailer
/// with the record count and a CRC-32 of everything before it, so a torn or altered file is told apart from a
/// good one. Keys and values are any bytes.
std::string serializeSettings(const std::map<std::string, std::string>& values);

/// Reads the bytes that serializeSettings() wrote. False, with the reason in `error` when given, for
/// anything else; `out` is then left empty.
bool parseSettings(std::string_view bytes, std::map<std::string, std::string>& out,
                   std::string* error = nullptr);

}  // namespace engine

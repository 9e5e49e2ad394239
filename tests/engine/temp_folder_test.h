#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace enginetest {

/// A new, empty folder "<prefix>-XXXXXX" in the system's temporary folder, or an empty path when none
/// can be made. The caller removes it.
inline std::filesystem::path makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace enginetest

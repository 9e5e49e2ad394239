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

/// Runs the rest of a scope from another folder, so a test can name a folder by a relative path.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& to) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~WorkingFolder() { std::filesystem::current_path(saved_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace enginetest

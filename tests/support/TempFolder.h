#pragma once

#include <filesystem>
#include <string>

namespace zolktest {

/// A fresh folder "zolk-<area>-XXXXXX" under $TMPDIR (else /tmp), removed with everything in it at the
/// end. A folder that cannot be made ends the program with a line saying why: nothing may be written
/// anywhere else.
class TempFolder {
public:
    explicit TempFolder(const std::string& area = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    /// path() + "/" + name.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    /// Writes `bytes` to `name` below the folder (folders made on the way); returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;
    /// The bytes of `name` below the folder; empty when it cannot be read.
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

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

}  // namespace zolktest

#pragma once

#include <string>
#include <vector>

namespace engine {

/// Finds and reads files by name: a name is looked up under each search path, in list order, each path
/// resolved against the resource root unless it is absolute. Main thread.
class FileUtils {
public:
    static FileUtils& shared();

    /// Folder that relative search paths start from; a relative one is made absolute against the current
    /// directory when set. Default: the current directory.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const;
    /// Appends a path at the end of the list (the empty path, the root itself, is always searched last).
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const;

    /// Full path of the first existing file of that name through the search paths; an absolute name as it
    /// is; the name under the first search path (or the root) when no file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;
    /// Whole file as bytes; false (and an empty buffer) when it cannot be read.
    bool getDataFromFile(const std::string& path, std::vector<unsigned char>& data) const;
    /// The same for a path fullPathForFilename() already gave, read as it is: looking it up again would
    /// put the search path and a relative root in front of it a second time.
    bool getDataFromFullPath(const std::string& fullPath, std::vector<unsigned char>& data) const;
    /// Whole file as text; empty when it cannot be read.
    std::string getStringFromFile(const std::string& path) const;

private:
    FileUtils() = default;
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
};

}  // namespace engine

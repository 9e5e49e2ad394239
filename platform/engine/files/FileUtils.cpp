/*
 * Turns a file name into a path and reads the file there. Lookups build one candidate per search
 * path from the root and that list, test each on disk, and finish with the root itself. The
 * by-name readers resolve first and then share getDataFromFullPath, which does the actual reading.
 * Changing the root or the list affects later lookups, since no result is cached.
 */
#include "platform/engine/files/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Leaves out the folder when it is empty or ".", so the result carries no "./" prefix, and adds a
// slash only where one is missing: "/res" and "/res/" with "a.png" both give "/res/a.png".
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == ".") return name;
    if (name.empty()) return folder;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// A directory, or a path that stat cannot reach, counts as no file; a symbolic link is judged by
// its target.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

// A relative root is taken against the current folder now: every full path given out is then absolute,
// so a caller that looks a full path up again (or reads it) finds the same file.
void FileUtils::setResourceRoot(const std::string& root) {
    root_ = root.empty() ? std::string(".") : root;
    if (isAbsolute(root_)) return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(root_, error);
    // On failure root_ keeps the relative text set above, so lookups still work against the
    // current folder.
    if (error) return;
    // Normalising can leave a trailing slash, trimmed below except for the bare "/". With current
    // folder "/app", "assets/../data/" becomes "/app/data/" and then "/app/data".
    root_ = absolute.lexically_normal().string();
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

const std::string& FileUtils::getResourceRoot() const { return root_; }

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPaths_; }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return name;
    if (isAbsolute(name)) return name;
    std::string first;
    auto tryFolder = [&](const std::string& searchPath, std::string& found) {
        const std::string folder = isAbsolute(searchPath) ? searchPath : join(root_, searchPath);
        const std::string candidate = join(folder, name);
        // Remembers the earliest candidate, which is the answer if no folder holds the file.
        if (first.empty()) first = candidate;
        if (!isRegularFile(candidate)) return false;
        found = candidate;
        return true;
    };
    std::string found;
    for (const auto& searchPath : searchPaths_) {
        if (tryFolder(searchPath, found)) return found;
    }
    if (tryFolder("", found)) return found;
    return first;
}

bool FileUtils::isFileExist(const std::string& path) const {
    return isRegularFile(fullPathForFilename(path));
}

bool FileUtils::getDataFromFile(const std::string& path, std::vector<unsigned char>& data) const {
    return getDataFromFullPath(fullPathForFilename(path), data);
}

bool FileUtils::getDataFromFullPath(const std::string& full, std::vector<unsigned char>& data) const {
    data.clear();
    // Checked before opening, because on some systems fopen succeeds on a directory.
    if (full.empty() || !isRegularFile(full)) return false;
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char chunk[65536];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        data.insert(data.end(), chunk, chunk + got);
        // A short read means end of file or an error, and ferror tells them apart. A file of 65536
        // bytes takes two reads, the second returning 0.
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!ok) data.clear();
    return ok;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::vector<unsigned char> data;
    if (!getDataFromFile(path, data)) return {};
    return std::string(data.begin(), data.end());
}

}  // namespace engine

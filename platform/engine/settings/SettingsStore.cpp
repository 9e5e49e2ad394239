#include "engine/settings/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/settings/SettingsFile.h"

namespace engine {

namespace {

constexpr const char* kFileName = "settings.dat";

std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool makeFolders(const std::string& folder) {
    std::string partial;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        partial = folder.substr(0, at);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

enum class ReadResult { Missing, Ok, Failed };

ReadResult readWhole(const std::string& path, std::string& out, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    out.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (got == 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Moves a bad file to the first free "<path>.damaged-<n>"; link() fails rather than replace an
// earlier one.
std::string setAside(const std::string& path) {
    for (int n = 1; n < 100000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system: rename, having checked the name is free.
        if (!exists(target) && ::rename(path.c_str(), target.c_str()) == 0) return target;
        return {};
    }
    return {};
}

}  // namespace

std::string defaultDataFolder() {
    std::string folder = envOrEmpty("ZOLK_DATA_DIR");
    if (!folder.empty()) return folder;
    const std::string xdg = envOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/zolk";
    std::string home = envOrEmpty("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
            home = entry->pw_dir;
    }
    if (home.empty()) home = ".";
    return home + "/.local/share/zolk";
}

SettingsStore& SettingsStore::shared() {
    static SettingsStore instance;
    return instance;
}

void SettingsStore::open(const std::string& folder) {
    values_.clear();
    folder_ = folder;
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    if (folder_.empty()) {
        log("SettingsStore: no data folder given; values are kept in memory only");
        return;
    }
    if (!makeFolders(folder_)) {
        log("SettingsStore: cannot create the data folder %s: %s", folder_.c_str(), std::strerror(errno));
        return;
    }
    load();
}

void SettingsStore::load() {
    const std::string path = filePath();
    std::string bytes;
    std::string error;
    switch (readWhole(path, bytes, error)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Ok:
            if (parseSettings(bytes, values_, &error)) return;
            break;
        case ReadResult::Failed:
            break;
    }
    const std::string aside = setAside(path);
    if (aside.empty())
        log("SettingsStore: %s is damaged (%s) and could not be set aside; starting empty", path.c_str(),
            error.c_str());
    else
        log("SettingsStore: %s is damaged (%s); moved to %s, starting empty", path.c_str(), error.c_str(),
            aside.c_str());
    values_.clear();
}

const std::string& SettingsStore::folder() const { return folder_; }

std::string SettingsStore::filePath() const {
    if (folder_.empty()) return {};
    return folder_ == "/" ? std::string("/") + kFileName : folder_ + "/" + kFileName;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    return defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    values_[key] = value ? "true" : "false";
}

std::string SettingsStore::getStringForKey(const std::string& key) const { return getStringForKey(key, {}); }

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    values_[key] = value;
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::removeKey(const std::string& key) { values_.erase(key); }

bool SettingsStore::flush() {
    if (folder_.empty()) {
        log("SettingsStore: flush with no data folder open; nothing written");
        return false;
    }
    const std::string path = filePath();
    const std::string temp = path + ".tmp";
    const std::string bytes = serializeSettings(values_);

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log("SettingsStore: cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        log("SettingsStore: cannot write %s: %s", temp.c_str(), std::strerror(written ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        log("SettingsStore: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the folder itself is synced.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine

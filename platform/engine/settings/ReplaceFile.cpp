#include "platform/engine/settings/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

}  // namespace

const char* fileKindName(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a folder";
        case S_IFLNK:
            return "a symbolic link";
        case S_IFIFO:
            return "a FIFO";
        case S_IFSOCK:
            return "a socket";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        default:
            return "not a regular file";
    }
}

std::string temporaryNamePrefix(const std::string& fileName) { return fileName + ".tmp-"; }

bool makeFolders(const std::string& folder) {
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        const std::string partial = folder.substr(0, at);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error, unsigned mode) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = std::string("it is ") + fileKindName(info.st_mode) + ", not a regular file; left as it is";
        return false;
    }
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp =
        (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + temporaryNamePrefix(name) + "XXXXXX";
    // mkostemp opens with O_CREAT | O_EXCL: a new file of our own, never something already there.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = reason("cannot create a temporary file beside it");
        return false;
    }
    bool ok = (mode == 0600 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0) && writeAll(fd, bytes) &&
              ::fsync(fd) == 0;
    if (!ok) error = reason(("cannot write " + temp).c_str());
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = reason(("cannot write " + temp).c_str());
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = reason("cannot rename the new file over it");
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the folder itself is synced.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine

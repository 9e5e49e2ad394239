/*
 * Replaces files by writing a complete new file in the same folder and renaming it over the old
 * one, so a reader of the path sees either the old bytes or the new. replaceFile() does this in
 * one call. stageFile() stops after the write, and commitStagedFile() or dropStagedFile() must
 * follow to close the descriptor and settle what becomes of the file. Both routes share the same
 * creation and sync-and-rename helpers, which remove the new file when they fail.
 */
#include "platform/engine/settings/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, std::string_view bytes) {
    // One write may take fewer bytes than asked, so what was taken is cut from the front and the
    // rest is tried again.
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the message that reason()
            // builds.
            if (wrote == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// Folder, with its slash, and file name of `path`.
void splitPath(const std::string& path, std::string& folderWithSlash, std::string& name) {
    // "a/b.dat" splits into "a/" and "b.dat"; a bare "b.dat" gives an empty folder, so names built
    // from it stay relative to the current folder.
    const auto slash = path.find_last_of('/');
    folderWithSlash = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Something at `path` that is not a regular file is never replaced.
bool replaceable(const std::string& path, std::string& error) {
    struct stat info {};
    // lstat looks at a link itself, not at its target. A path that cannot be examined, such as a
    // missing one, passes here.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = std::string("it is ") + fileKindName(info.st_mode) + ", not a regular file; left as it is";
        return false;
    }
    return true;
}

// A new file from `pattern` (ending in XXXXXX) holding `bytes`; its descriptor, or -1 with the reason.
int createWith(std::string& pattern, std::string_view bytes, unsigned mode, std::string& error) {
    // mkostemp opens with O_CREAT | O_EXCL: a new file of our own, never something already there.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = reason("cannot create a temporary file beside it");
        return -1;
    }
    // mkostemp already creates the file with mode 0600, so only another mode needs fchmod.
    if ((mode == 0600 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0) && writeAll(fd, bytes)) return fd;
    // The message is built before close and unlink, which may change errno.
    error = reason(("cannot write " + pattern).c_str());
    ::close(fd);
    ::unlink(pattern.c_str());
    return -1;
}

// Syncs and closes `fd` (the file `temp`) and renames it over `path`, then syncs the folder; on failure
// the file is removed.
bool syncAndRename(int fd, const std::string& temp, const std::string& path, std::string& error) {
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = reason(("cannot write " + temp).c_str());
    // close runs even when the sync failed, so the descriptor is never left open; the first error
    // is the one kept.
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
    syncFolderOf(path);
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
        // An empty `folder` gets here; the stat below then fails and reports it.
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the final path is checked
    // to be a folder. A link to a folder passes, because stat follows it.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

void syncFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // "b.dat" gives ".", "/b.dat" gives "/" and "/a/b.dat" gives "/a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // The rename is durable only once the folder itself is synced.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error, unsigned mode) {
    if (!replaceable(path, error)) return false;
    std::string folder, name;
    splitPath(path, folder, name);
    std::string temp = folder + temporaryNamePrefix(name) + "XXXXXX";
    const int fd = createWith(temp, bytes, mode, error);
    return fd >= 0 && syncAndRename(fd, temp, path, error);
}

std::string stagedNamePrefix(const std::string& fileName) { return fileName + ".next-"; }

bool stageFile(const std::string& path, std::string_view bytes, std::uint64_t generation, StagedFile& staged,
               std::string& error) {
    std::string folder, name;
    splitPath(path, folder, name);
    char number[24];
    // Twenty digits hold the largest 64-bit value, and the leading zeros make name order equal
    // number order: 9 sorts before 10.
    std::snprintf(number, sizeof number, "%020" PRIu64, generation);
    std::string temp = folder + stagedNamePrefix(name) + number + "-XXXXXX";
    const int fd = createWith(temp, bytes, 0600, error);
    if (fd < 0) return false;
    staged = StagedFile{temp, generation, fd};
    return true;
}

bool commitStagedFile(StagedFile& staged, const std::string& path, std::string& error) {
    const int fd = staged.fd;
    // The descriptor is closed on every path from here, so it is taken out of `staged` first and a
    // later drop cannot close it twice.
    staged.fd = -1;
    if (!replaceable(path, error)) {
        ::close(fd);
        ::unlink(staged.name.c_str());
        return false;
    }
    return syncAndRename(fd, staged.name, path, error);
}

void dropStagedFile(StagedFile& staged) {
    if (staged.fd >= 0) ::close(staged.fd);
    staged.fd = -1;
    ::unlink(staged.name.c_str());
}

}  // namespace engine

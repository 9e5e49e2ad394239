/*
 * Takes a non-blocking flock on a file in the data folder and keeps its descriptor, whose closing
 * lets the lock go. The held descriptor is replaced only after a new lock is taken, so a failed
 * acquire() leaves an earlier one in place.
 */
#include "desktop/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/settings/ReplaceFile.h"

namespace zolk {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DataFolderLock::acquire(const std::string& folder, std::string& error) {
    if (!engine::makeFolders(folder)) {
        error = "cannot use the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string path = folder + "/" + kFileName;
    // O_NOFOLLOW makes the open fail when the name is a symbolic link; O_CLOEXEC keeps a program
    // executed from this one from inheriting the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot lock the data folder " + folder + " (" + path + ": " + std::strerror(errno) + ")";
        return false;
    }
    int taken = -1;
    do taken = ::flock(fd, LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        error = errno == EWOULDBLOCK ? "another copy of the game is using the data folder " + folder +
                                           "; quit it first, or give this one another folder with --data-dir"
                                     : "cannot lock the data folder " + folder + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace zolk

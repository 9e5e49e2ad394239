#pragma once

#include <string>

namespace zolk {

/// One copy of the game at a time writes a data folder: an exclusive advisory lock (flock) on the file
/// "zolk.lock" in it, held while this object lives and released by the system however the process ends.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "zolk.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Creates `folder` when missing and takes its lock without waiting. False, with one line in
    /// `error`, when another copy holds it or it cannot be taken.
    bool acquire(const std::string& folder, std::string& error);

private:
    int fd_ = -1;
};

}  // namespace zolk

#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/settings/ReplaceFile.h"

namespace engine {

/// The key-value settings store: boolean and text values by key, kept in one file in the data folder
/// that the host chooses.
/// Values are kept in memory; flush() writes them to a new file and renames it over the old one, so a
/// crash leaves either the old or the new file. A damaged file (one read that fails its checks, or
/// something there that is not a regular file of a sane size) is logged, set aside as "<file>.damaged-<n>"
/// (never overwritten) and the store starts empty. A file that cannot be read is left as it is: the store
/// starts empty and refuses to flush over it. Main thread (flushInBackground() leaves the wait for the
/// disk to a thread of the store's own).
class SettingsStore {
public:
    static SettingsStore& shared();

    /// Opens the store over `folder` (created when missing), loading its file. Drops unflushed values of
    /// the folder that was open before.
    void open(const std::string& folder);
    /// Folder given to open(); empty before.
    const std::string& folder() const;
    /// Path of the settings file in the open folder.
    std::string filePath() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    /// Empty text when the key is absent.
    std::string getStringForKey(const std::string& key) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void removeKey(const std::string& key);

    /// Writes every value to disk; false (with a log line) when the file could not be written, or was
    /// not read when the folder was opened. Waits for the writes flushInBackground() handed over first.
    bool flush();
    /// Writes every value to disk as flush() does, but leaves the wait for the disk to the store's
    /// writer thread, so that a frame does not wait for it: the values are written whole to a new file
    /// beside the settings file now (a process killed from then on keeps them: the next open() takes
    /// the newest such file), the writer syncs it and renames it over the settings file after. A
    /// failure is logged. One that a newer one overtakes before it started is dropped, the newer
    /// holding every value. flush(), open(), finishWrites() and the end of the process wait for them.
    void flushInBackground();
    /// Waits until the writes handed to flushInBackground() are on disk; false when one of them failed.
    bool finishWrites();

private:
    SettingsStore() = default;
    ~SettingsStore();
    void load();
    /// The file's path and what to write there; false (logged) when nothing may be written.
    bool prepareWrite(std::string& path, std::string& bytes) const;
    /// Takes the values of the newest whole file a background flush staged and never renamed, and
    /// puts it in the settings file's place; removes the other staged files.
    void takeStagedFile();
    /// Removes the staged file takeStagedFile() could not put in place, now that newer values are.
    void forgetStranded();
    void writeInBackground();

    std::string folder_;
    // The file is there but could not be read: it is not overwritten.
    bool unreadable_ = false;
    // Booleans are kept as the texts "true" and "false".
    std::map<std::string, std::string> values_;

    // The writer thread, started at the first write handed to it, and the staged file it is to commit
    // next (a newer one drops it).
    std::thread writer_;
    std::mutex writerMutex_;
    std::condition_variable writerWake_, writerIdle_;
    std::optional<StagedFile> staged_;
    std::string stagedFor_;  // the settings file it replaces
    std::string stranded_;   // a staged file taken at open() that is not in the settings file's place
    std::uint64_t generation_ = 0;
    bool writing_ = false;
    bool writeFailed_ = false;
    bool stopWriter_ = false;
};

}  // namespace engine

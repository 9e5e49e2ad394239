#pragma once

#include <map>
#include <string>

namespace engine {

/// The key-value settings store: boolean and text values by key, kept in one file in the data folder
/// that the host chooses.
/// Values are kept in memory; flush() writes them to a new file and renames it over the old one, so a
/// crash leaves either the old or the new file. A damaged file (one read that fails its checks, or
/// something there that is not a regular file of a sane size) is logged, set aside as "<file>.damaged-<n>"
/// (never overwritten) and the store starts empty. A file that cannot be read is left as it is: the store
/// starts empty and refuses to flush over it. Main thread.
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
    /// not read when the folder was opened.
    bool flush();

private:
    SettingsStore() = default;
    void load();

    std::string folder_;
    // The file is there but could not be read: it is not overwritten.
    bool unreadable_ = false;
    // Booleans are kept as the texts "true" and "false".
    std::map<std::string, std::string> values_;
};

}  // namespace engine

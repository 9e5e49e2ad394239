/*
 * Keeps settings as strings in memory and saves the whole map to one file in the open folder.
 * open() loads that file, then lets a whole staged file left by an earlier run take its place.
 * flush() writes on the calling thread, while flushInBackground() writes a staged file there and
 * leaves the sync and rename to a writer thread started on first use. The mutex guards what the
 * two threads share: the one waiting file, its target path, the writer's flags and the stranded
 * name. The values themselves are not under it, so the writer never touches them.
 */
#include "platform/engine/settings/SettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/engine/base/Log.h"
#include "platform/engine/settings/ReplaceFile.h"
#include "platform/engine/settings/SettingsFile.h"

namespace engine {

namespace {

constexpr const char* kFileName = "settings.dat";

// Far above anything the game stores; a bigger file was not written by this store.
constexpr std::size_t kMaxFileBytes = 4u << 20;

// The outcome decides the file's fate in load(): Missing starts empty, Damaged is moved aside, and
// Unreadable stays in place and blocks saving.
enum class ReadResult { Missing, Ok, Damaged, Unreadable };

// Reads the settings file without following a link or blocking on a FIFO, and only a regular file of a
// sane size: anything else there is damaged. A file that exists but cannot be read is left alone.
ReadResult readSettingsFile(const std::string& path, std::string& out, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    // Used twice: on the path before opening, so that a device or FIFO is not opened at all, and
    // on the open descriptor, because the path may name something else by then.
    const auto notOurs = [&](const struct stat& what) {
        if (!S_ISREG(what.st_mode)) {
            error = std::string("it is ") + fileKindName(what.st_mode) + ", not a regular file";
            return true;
        }
        if (static_cast<std::uint64_t>(what.st_size) > kMaxFileBytes) {
            error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
            return true;
        }
        return false;
    };
    if (notOurs(info)) return ReadResult::Damaged;
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = std::strerror(errno);
        // O_NOFOLLOW gives ELOOP when the path has become a link since the lstat above.
        return errno == ELOOP ? ReadResult::Damaged : ReadResult::Unreadable;
    }
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        result = ReadResult::Unreadable;
    } else if (notOurs(info)) {
        result = ReadResult::Damaged;
    }
    out.clear();
    char buffer[65536];
    while (result == ReadResult::Ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            result = ReadResult::Unreadable;
        } else if (got == 0) {
            break;
        } else if (out.size() + static_cast<std::size_t>(got) > kMaxFileBytes) {
            error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";  // it grew as we read
            result = ReadResult::Damaged;
        } else {
            out.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    // A partly read file is never handed out.
    if (result != ReadResult::Ok) out.clear();
    return result;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Temporary files that a flush cut short by a crash left behind (regular files only).
void removeLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = std::string(kFileName) + ".tmp";
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const std::string name = entry->d_name;
        // The check above also lets through names such as "settings.dat.tmpx"; only the bare
        // ".tmp" name and those made by replaceFile() are removed.
        if (name != prefix && name.rfind(temporaryNamePrefix(kFileName), 0) != 0) continue;
        struct stat info {};
        const std::string path = folder + "/" + name;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Moves a bad file to the first free "<path>.damaged-<n>"; link() fails rather than replace an
// earlier one.
std::string setAside(const std::string& path) {
    // With ".damaged-1" and ".damaged-2" taken, the file ends up as ".damaged-3". An empty result
    // means that it could not be moved.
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

SettingsStore& SettingsStore::shared() {
    static SettingsStore instance;
    return instance;
}

SettingsStore::~SettingsStore() {
    // Lets the writer finish the waiting file first; stopping comes after.
    finishWrites();
    if (!writer_.joinable()) return;
    {
        // Changed under the mutex so that the writer cannot miss it between testing its condition
        // and going to sleep.
        std::lock_guard<std::mutex> lock(writerMutex_);
        stopWriter_ = true;
    }
    writerWake_.notify_one();
    writer_.join();
}

void SettingsStore::open(const std::string& folder) {
    // What was handed to the writer belongs to the folder open until now.
    finishWrites();
    {
        std::lock_guard<std::mutex> lock(writerMutex_);
        stranded_.clear();
    }
    // Values of the former folder that were never flushed are dropped here.
    values_.clear();
    unreadable_ = false;
    folder_ = folder;
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    if (folder_.empty()) {
        log("SettingsStore: no data folder given; values are kept in memory only");
        return;
    }
    // On failure folder_ stays set, so a later flush still tries to write there.
    if (!makeFolders(folder_)) {
        log("SettingsStore: cannot create the data folder %s: %s", folder_.c_str(), std::strerror(errno));
        return;
    }
    removeLeftovers(folder_);
    load();
    // Taking a staged file would rename it over the settings file, which must stay untouched when
    // it could not be read.
    if (!unreadable_) takeStagedFile();
}

void SettingsStore::takeStagedFile() {
    const std::string prefix = stagedNamePrefix(kFileName);
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder_.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    // The generation is a fixed number of digits: newest first by name.
    std::sort(names.rbegin(), names.rend());
    bool taken = false;
    for (const std::string& name : names) {
        const std::string staged = folder_ + "/" + name;
        std::string bytes, error;
        // Only a regular file is ours: anything else of that name is left as it is.
        if (readSettingsFile(staged, bytes, error) != ReadResult::Ok) continue;
        std::map<std::string, std::string> values;
        // The first file that parses wins and the other readable ones are deleted. If number 2 is
        // cut short and number 1 is whole, 2 is removed and 1 is taken.
        if (taken || !parseSettings(bytes, values)) {
            ::unlink(staged.c_str());  // older, or cut short by the kill
            continue;
        }
        // A process killed after staging it: these values are newer than the settings file's.
        values_ = std::move(values);
        taken = true;
        // Staged files are written without a sync. Renaming before syncing could leave, after a
        // power loss, a settings file whose contents never reached the disk.
        const int fd = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (synced && ::rename(staged.c_str(), filePath().c_str()) == 0) {
            syncFolderOf(filePath());
            log("SettingsStore: took the values of %s, written before the game last ended", staged.c_str());
        } else {
            log("SettingsStore: took the values of %s, which cannot replace %s: %s", staged.c_str(),
                filePath().c_str(), std::strerror(errno));
            // Kept for the next start unless a later write puts newer values in place first.
            std::lock_guard<std::mutex> lock(writerMutex_);
            stranded_ = staged;
        }
    }
}

void SettingsStore::load() {
    const std::string path = filePath();
    std::string bytes;
    std::string error;
    switch (readSettingsFile(path, bytes, error)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Unreadable:
            // Not damaged: it may be fine once it can be read, so it is neither moved nor overwritten.
            unreadable_ = true;
            log("SettingsStore: cannot read %s (%s); left as it is, playing with the defaults and saving "
                "nothing",
                path.c_str(), error.c_str());
            return;
        case ReadResult::Ok:
            // A failed parse leaves values_ empty and falls through to the damaged case, with the
            // reason in `error`.
            if (parseSettings(bytes, values_, &error)) return;
            break;
        case ReadResult::Damaged:
            break;
    }
    // Moved away before anything is saved, since the next successful flush would replace a regular
    // file here and its bytes would be lost.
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
    // The root folder already ends in a slash, so it is not given a second one.
    return folder_ == "/" ? std::string("/") + kFileName : folder_ + "/" + kFileName;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Only these two exact spellings count; a stored "1" gives the default, just as a missing key
    // does.
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    return defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    // Stored as text in the same map as the strings, so getStringForKey() returns "true" or
    // "false" for it. Like the other setters, this changes memory only until a flush.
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

// Shared first step of both flushes: fills in the target path and the serialized values, or logs
// why nothing may be saved.
bool SettingsStore::prepareWrite(std::string& path, std::string& bytes) const {
    if (folder_.empty()) {
        log("SettingsStore: flush with no data folder open; nothing written");
        return false;
    }
    path = filePath();
    // Only open() clears this flag, so saving stays off until a folder is opened again.
    if (unreadable_) {
        log("SettingsStore: not saving: %s could not be read and is kept as it was", path.c_str());
        return false;
    }
    bytes = serializeSettings(values_);
    // The same limit as for reading: a larger file would be judged damaged at the next start.
    if (bytes.size() > kMaxFileBytes) {
        log("SettingsStore: not saving: the values would make %s larger than %zu MiB", path.c_str(),
            kMaxFileBytes >> 20);
        return false;
    }
    return true;
}

namespace {

bool writeSettingsFile(const std::string& path, const std::string& bytes) {
    std::string error;
    if (replaceFile(path, bytes, error)) return true;
    log("SettingsStore: cannot write %s: %s", path.c_str(), error.c_str());
    return false;
}

}  // namespace

// Called after a successful write. A stranded file left in place would be taken at the next open()
// and bring back older values. The name is swapped out under the mutex, and the file is deleted
// after the mutex is released.
void SettingsStore::forgetStranded() {
    std::string stranded;
    {
        std::lock_guard<std::mutex> lock(writerMutex_);
        stranded.swap(stranded_);
    }
    if (!stranded.empty()) ::unlink(stranded.c_str());
}

bool SettingsStore::flush() {
    // An older write still under way must not land over this one.
    finishWrites();
    std::string path, bytes;
    if (!prepareWrite(path, bytes) || !writeSettingsFile(path, bytes)) return false;
    forgetStranded();
    return true;
}

void SettingsStore::flushInBackground() {
    std::string path, bytes;
    if (!prepareWrite(path, bytes)) return;
    StagedFile staged;
    std::string error;
    // This part runs on the calling thread, so the values are copied into the file before the
    // caller can change them again.
    const bool ok = stageFile(path, bytes, ++generation_, staged, error);
    if (!ok) log("SettingsStore: cannot write %s: %s", path.c_str(), error.c_str());
    std::optional<StagedFile> overtaken;
    {
        std::lock_guard<std::mutex> lock(writerMutex_);
        // An earlier file still waiting stays queued, and finishWrites() will report the failure.
        if (!ok) {
            writeFailed_ = true;
            return;
        }
        // At most one file waits. If saves 2 and 3 arrive while 1 is being committed, 3 takes the
        // place of 2, and 2 is deleted below without ever being synced.
        overtaken.swap(staged_);
        staged_ = std::move(staged);
        stagedFor_ = path;
        // The new thread first blocks on the mutex held here, so it starts with the staged file
        // already in place.
        if (!writer_.joinable()) writer_ = std::thread([this] { writeInBackground(); });
    }
    writerWake_.notify_one();
    // Only once the newer one is whole: until then, it was the newest.
    if (overtaken) dropStagedFile(*overtaken);
}

// Tells whether background writes have succeeded since the last call, then resets that record.
// With no writer started it returns at once.
bool SettingsStore::finishWrites() {
    std::unique_lock<std::mutex> lock(writerMutex_);
    // Both conditions are needed: while a file is being committed, staged_ is already empty but
    // writing_ is set.
    writerIdle_.wait(lock, [this] { return !staged_ && !writing_; });
    const bool ok = !writeFailed_;
    writeFailed_ = false;
    return ok;
}

void SettingsStore::writeInBackground() {
    std::unique_lock<std::mutex> lock(writerMutex_);
    for (;;) {
        writerWake_.wait(lock, [this] { return staged_ || stopWriter_; });
        // Tested instead of stopWriter_, so a file still waiting at shutdown is committed before
        // the thread ends.
        if (!staged_) return;
        // Moved out so that a newer save can be staged while this one is being committed.
        StagedFile taken = std::move(*staged_);
        staged_.reset();
        const std::string path = stagedFor_;
        writing_ = true;
        // The sync can be slow and must not hold up a caller that is staging a file.
        // forgetStranded() also locks this mutex, so keeping it here would deadlock.
        lock.unlock();
        std::string error;
        const bool ok = commitStagedFile(taken, path, error);
        if (ok)
            forgetStranded();
        else
            log("SettingsStore: cannot write %s: %s", path.c_str(), error.c_str());
        lock.lock();
        writing_ = false;
        if (!ok) writeFailed_ = true;
        // If another file was staged meanwhile, waiters sleep on and the loop takes that file
        // next.
        if (!staged_) writerIdle_.notify_all();
    }
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Puts `bytes` at `path` whole or not at all: writes them to a new file beside it ("<path>.tmp-XXXXXX",
/// created exclusively, so never through a link), syncs it and renames it over `path`. Something at
/// `path` that is not a regular file (a link, a FIFO, a device, a folder) is refused and left as it is;
/// on any failure the temporary file is removed and `path` keeps what it held. False with the reason,
/// one line, in `error`. The new file gets `mode`.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error, unsigned mode = 0600);

/// The prefix of replaceFile()'s temporary names for `path`'s file name.
std::string temporaryNamePrefix(const std::string& fileName);

/// A new file staged beside the one it is to replace: written whole (so a killed process leaves it
/// whole) but not yet synced nor renamed. Its descriptor stays open until committed or dropped.
struct StagedFile {
    std::string name;
    std::uint64_t generation = 0;
    int fd = -1;
};

/// The first half of replaceFile(), for a caller that leaves the slow half to another thread: writes
/// `bytes` to a new file beside `path`, named "<file name>.next-<generation, 20 digits>-XXXXXX" and
/// created exclusively. False with the reason in `error` (nothing left behind).
bool stageFile(const std::string& path, std::string_view bytes, std::uint64_t generation, StagedFile& staged,
               std::string& error);
/// The second half: syncs the staged file and renames it over `path`, which must be a regular file or
/// missing, then syncs the folder. False with the reason; the staged file is removed then.
bool commitStagedFile(StagedFile& staged, const std::string& path, std::string& error);
/// Removes a staged file that a newer one makes useless.
void dropStagedFile(StagedFile& staged);
/// The prefix of stageFile()'s names for `path`'s file name; the generation follows it.
std::string stagedNamePrefix(const std::string& fileName);
/// Syncs the folder that holds `path`, so that a rename there lasts.
void syncFolderOf(const std::string& path);

/// Creates `folder` and its missing parents (mode 0700); whether it is a folder now (errno says why not).
bool makeFolders(const std::string& folder);

/// "a FIFO", "a symbolic link"...: what a stat mode that is not a regular file names.
const char* fileKindName(unsigned mode);

}  // namespace engine

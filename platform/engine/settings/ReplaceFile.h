#pragma once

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

/// Creates `folder` and its missing parents (mode 0700); whether it is a folder now (errno says why not).
bool makeFolders(const std::string& folder);

/// "a FIFO", "a symbolic link"...: what a stat mode that is not a regular file names.
const char* fileKindName(unsigned mode);

}  // namespace engine

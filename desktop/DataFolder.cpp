/*
 * Builds the data folder's path from the environment, then the user database, and at last the
 * current folder; it creates nothing on disk.
 */
#include "desktop/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace zolk {
namespace {

// A variable set to nothing reads the same as an unset one, so one empty() test covers both.
std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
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

}  // namespace zolk

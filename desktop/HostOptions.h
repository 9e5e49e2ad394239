#pragma once

#include <string>
#include <vector>

namespace zolk {

/// What the command line asks of the host.
struct HostOptions {
    /// Window size in points; 0 x 0 picks a 9:16 window that fits the screen.
    int width = 0;
    int height = 0;
    /// Folder of the settings file; empty: the engine's default data folder.
    std::string dataDir;
    /// Folder the game's search paths start from; empty: the build's own.
    std::string resourceRoot;
    /// File of timed input lines; empty: none.
    std::string scriptPath;
    struct Screenshot {
        unsigned frame = 0;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
    /// Quit after this many frames (0: never).
    unsigned frames = 0;
    bool fixedStep = false;
    bool hidden = false;
    /// File the sound state is written to every frame; empty: none.
    std::string soundLog;
    bool help = false;
};

/// Reads the command line; false, with one line in `error`, for an unknown option or a bad value.
bool parseHostOptions(int argc, const char* const argv[], HostOptions& options, std::string& error);

/// The --help text.
std::string hostUsage();

}  // namespace zolk

#pragma once

#include <string>

namespace zolk {

/// The data folder when --data-dir is not given: $ZOLK_DATA_DIR, else $XDG_DATA_HOME/zolk (an absolute
/// $XDG_DATA_HOME only), else ~/.local/share/zolk, with the home folder from $HOME or the user database.
std::string defaultDataFolder();

}  // namespace zolk

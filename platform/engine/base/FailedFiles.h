#pragma once

#include <set>
#include <string>

namespace engine {

/// The paths of files that failed to load, so that a loader logs each bad file once however often it is
/// asked for it. A path is forgotten when it loads, so a file that breaks again is logged again.
/// Not locked: its owner serialises the calls.
class FailedFiles {
public:
    /// Records that `path` failed; true the first time since it last loaded or the record was cleared.
    bool firstFailure(const std::string& path) { return paths_.insert(path).second; }
    /// `path` loaded.
    void loaded(const std::string& path) {
        if (!paths_.empty()) paths_.erase(path);
    }
    bool contains(const std::string& path) const { return paths_.count(path) != 0; }
    void clear() { paths_.clear(); }

private:
    std::set<std::string> paths_;
};

}  // namespace engine

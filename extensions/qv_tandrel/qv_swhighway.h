#pragma once

#include <string>

#include "platform/engine/base/Ref.h"

namespace qv {

/// Starts the cloud-sync package with the game's two keys. Main thread.
class SWHighway : private engine::Ref {
public:
    /// The process's instance, created on the first call.
    static SWHighway* shared();
    /// Drops the kit's reference, which destroys the instance.
    void releaseShared();

    /// Starts cloud sync with the game key and the environment key and no addresses of its own. When
    /// the package refuses, it ends the process with exit status 1 and this does not return.
    void init(std::string gameKey, std::string envKey);

protected:
    SWHighway() = default;
    ~SWHighway() override = default;
};

}  // namespace qv

#pragma once

#include "platform/engine/base/Value.h"

namespace store {

/// Starts the package's core service from its common parameters. The custom secret is handed on and
/// never kept, logged or stored.
class ServiceManager {
public:
    static ServiceManager& shared();

    /// Starts the core service when the parameters hold a non-empty text under "customSecret"; refuses
    /// with a log line otherwise. True when the core service runs afterwards.
    bool setCommonParams(engine::Dictionary* params);
    bool isCoreServiceStarted() const { return coreStarted_; }

    /// Stops the core service (tests).
    void reset() { coreStarted_ = false; }

private:
    ServiceManager() = default;
    bool coreStarted_ = false;
};

}  // namespace store

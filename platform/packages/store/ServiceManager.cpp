/*
 * Tracks in one process-wide object whether the core service is started; a refused start leaves
 * the flag as it was.
 */
#include "platform/packages/store/ServiceManager.h"

#include "platform/engine/base/Log.h"

namespace store {

ServiceManager& ServiceManager::shared() {
    static ServiceManager* instance = new ServiceManager;
    return *instance;
}

bool ServiceManager::setCommonParams(engine::Dictionary* params) {
    // A value of another type casts to null and is refused like a missing one.
    auto* secret =
        params != nullptr ? dynamic_cast<engine::String*>(params->objectForKey("customSecret")) : nullptr;
    if (secret == nullptr || secret->getString().empty()) {
        engine::log("store: customSecret is missing or empty; the core service is not started");
        return false;
    }
    coreStarted_ = true;
    engine::log("store: core service started");
    return true;
}

}  // namespace store

/*
 * Passes the game's two keys to the cloud-sync package through a lazily created singleton.
 */
#include "extensions/qv_tandrel/qv_swhighway.h"

#include "platform/engine/base/Value.h"
#include "platform/packages/cloudsync/Highway.h"

namespace qv {
namespace {

SWHighway* sharedInstance = nullptr;

}  // namespace

SWHighway* SWHighway::shared() {
    if (sharedInstance == nullptr) sharedInstance = new SWHighway;
    return sharedInstance;
}

void SWHighway::releaseShared() {
    // Cleared before release, so a later shared() builds a new instance instead of returning the
    // dropped one.
    sharedInstance = nullptr;
    release();
}

void SWHighway::init(std::string gameKey, std::string envKey) {
    cloudsync::Highway::shared().start(engine::String::create(gameKey), engine::String::create(envKey),
                                       nullptr, nullptr);
}

}  // namespace qv

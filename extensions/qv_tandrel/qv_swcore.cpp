/*
 * Registers one handler object with the store package's event dispatcher, gives the package the
 * custom secret and stores a referrer text, then logs the reward and custom events that arrive.
 * The handler is a lazily created, reference-counted singleton: shared() creates it, init()
 * connects it and releaseShared() disconnects it.
 */
#include "extensions/qv_tandrel/qv_swcore.h"

#include "platform/engine/base/Log.h"
#include "platform/packages/store/CoreEventDispatcher.h"
#include "platform/packages/store/KeyValueStorage.h"
#include "platform/packages/store/ServiceManager.h"

namespace qv {
namespace {

const std::string kPlatformLabel = "[Android]";
const char* const kTag = "SWCore:";

SWCore* sharedInstance = nullptr;

}  // namespace

SWCore* SWCore::shared() {
    if (sharedInstance == nullptr) sharedInstance = new SWCore;
    return sharedInstance;
}

void SWCore::releaseShared() {
    // Unregistered while the object is still alive, since release() below may destroy it.
    store::CoreEventDispatcher::shared().removeEventHandler(this);
    sharedInstance = nullptr;
    release();
}

void SWCore::init(std::string customSecret, std::string appName) {
    // Registered first, so events raised by the steps below can already reach this handler.
    store::CoreEventDispatcher::shared().addEventHandler(this);

    engine::Dictionary* params = engine::Dictionary::create();
    params->setObject(engine::String::create(customSecret), "customSecret");
    store::ServiceManager::shared().setCommonParams(params);

    const std::string referrer = std::string("Quorb") + " - " + appName + " " + kPlatformLabel;
    store::KeyValueStorage::setValue(store::KeyValueStorage::kReferrerKey, referrer);
}

// Keyed by pointer: adding an observer twice keeps one entry, and the map does not own it.
void SWCore::addObserver(SWCoreObserver* observer) { observers[observer] = observer; }

void SWCore::removeObserver(SWCoreObserver* observer) { observers.erase(observer); }

void SWCore::onRewardGivenEvent(store::Reward* reward) {
    engine::log("%s Reward %s was given", kTag, reward != nullptr ? reward->getName().c_str() : "");
}

void SWCore::onRewardTakenEvent(store::Reward* reward) {
    engine::log("%s Reward %s was taken", kTag, reward != nullptr ? reward->getName().c_str() : "");
}

void SWCore::onCustomEvent(engine::String* name, engine::Dictionary* extra) {
    engine::log("%s Custom event arrived %s", kTag, name != nullptr ? name->getCString() : "");
}

}  // namespace qv

/*
 * Forwards core events to the registered handlers through one shared instance, which is created on
 * first use and not destroyed at exit. Handlers need to be registered before an event fires, as
 * events aren't stored for later.
 */
#include "platform/packages/store/CoreEventDispatcher.h"

namespace store {

CoreEventDispatcher& CoreEventDispatcher::shared() {
    static CoreEventDispatcher* instance = new CoreEventDispatcher;
    return *instance;
}

void CoreEventDispatcher::addEventHandler(CoreEventHandler* handler) { handlers_.add(handler); }

void CoreEventDispatcher::removeEventHandler(CoreEventHandler* handler) { handlers_.remove(handler); }

bool CoreEventDispatcher::isRegistered(const CoreEventHandler* handler) const {
    return handlers_.contains(handler);
}

void CoreEventDispatcher::fireRewardGiven(Reward* reward) {
    handlers_.forEach([&](CoreEventHandler* h) { h->onRewardGivenEvent(reward); });
}

void CoreEventDispatcher::fireRewardTaken(Reward* reward) {
    handlers_.forEach([&](CoreEventHandler* h) { h->onRewardTakenEvent(reward); });
}

// Name and dictionary are passed on as given, null included, and all handlers share the same
// objects.
void CoreEventDispatcher::fireCustomEvent(engine::String* name, engine::Dictionary* extra) {
    handlers_.forEach([&](CoreEventHandler* h) { h->onCustomEvent(name, extra); });
}

}  // namespace store

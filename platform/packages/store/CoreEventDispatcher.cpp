#include "packages/store/CoreEventDispatcher.h"

#include <algorithm>

namespace store {

CoreEventDispatcher& CoreEventDispatcher::shared() {
    static CoreEventDispatcher* instance = new CoreEventDispatcher;
    return *instance;
}

void CoreEventDispatcher::addEventHandler(CoreEventHandler* handler) {
    if (handler == nullptr || isRegistered(handler)) return;
    handler->retain();
    handlers_.push_back(handler);
}

void CoreEventDispatcher::removeEventHandler(CoreEventHandler* handler) {
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it == handlers_.end()) return;
    handlers_.erase(it);
    handler->release();
}

bool CoreEventDispatcher::isRegistered(const CoreEventHandler* handler) const {
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

template <typename Call>
void CoreEventDispatcher::forEachHandler(Call call) {
    // A handler may unregister itself from its event: walk a retained copy.
    std::vector<CoreEventHandler*> handlers = handlers_;
    for (CoreEventHandler* handler : handlers) handler->retain();
    for (CoreEventHandler* handler : handlers) call(handler);
    for (CoreEventHandler* handler : handlers) handler->release();
}

void CoreEventDispatcher::fireRewardGiven(Reward* reward) {
    forEachHandler([&](CoreEventHandler* h) { h->onRewardGivenEvent(reward); });
}

void CoreEventDispatcher::fireRewardTaken(Reward* reward) {
    forEachHandler([&](CoreEventHandler* h) { h->onRewardTakenEvent(reward); });
}

void CoreEventDispatcher::fireCustomEvent(engine::String* name, engine::Dictionary* extra) {
    forEachHandler([&](CoreEventHandler* h) { h->onCustomEvent(name, extra); });
}

}  // namespace store

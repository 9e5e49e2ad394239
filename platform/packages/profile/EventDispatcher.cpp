#include "packages/profile/EventDispatcher.h"

#include <algorithm>

namespace profile {
namespace {

engine::String* text(const std::string& value) { return engine::String::create(value); }
engine::Array* list(engine::Array* value) { return value != nullptr ? value : engine::Array::create(); }

}  // namespace

EventDispatcher& EventDispatcher::shared() {
    static EventDispatcher* instance = new EventDispatcher;
    return *instance;
}

void EventDispatcher::addEventHandler(EventHandler* handler) {
    if (handler == nullptr || isRegistered(handler)) return;
    handler->retain();
    handlers_.push_back(handler);
}

void EventDispatcher::removeEventHandler(EventHandler* handler) {
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it == handlers_.end()) return;
    handlers_.erase(it);
    handler->release();
}

bool EventDispatcher::isRegistered(const EventHandler* handler) const {
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

template <typename Call>
void EventDispatcher::forEachHandler(Call call) {
    // A handler may unregister itself from its event: walk a retained copy.
    std::vector<EventHandler*> handlers = handlers_;
    for (EventHandler* handler : handlers) handler->retain();
    for (EventHandler* handler : handlers) call(handler);
    for (EventHandler* handler : handlers) handler->release();
}

void EventDispatcher::fireProfileInitialized() {
    forEachHandler([&](EventHandler* h) { h->onProfileInitialized(); });
}
void EventDispatcher::fireUserRating() {
    forEachHandler([&](EventHandler* h) { h->onUserRatingEvent(); });
}
void EventDispatcher::fireLoginFailed(int provider, const std::string& error, const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onLoginFailed(provider, text(error), text(payload)); });
}
void EventDispatcher::fireLoginFinished(UserProfile* user, const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onLoginFinished(user, text(payload)); });
}
void EventDispatcher::fireLoginStarted(int provider, const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onLoginStarted(provider, text(payload)); });
}
void EventDispatcher::fireLogoutFailed(int provider, const std::string& error) {
    forEachHandler([&](EventHandler* h) { h->onLogoutFailed(provider, text(error)); });
}
void EventDispatcher::fireLogoutFinished(int provider) {
    forEachHandler([&](EventHandler* h) { h->onLogoutFinished(provider); });
}
void EventDispatcher::fireLogoutStarted(int provider) {
    forEachHandler([&](EventHandler* h) { h->onLogoutStarted(provider); });
}
void EventDispatcher::fireGetContactsFailed(int provider, const std::string& error,
                                            const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onGetContactsFailed(provider, text(error), text(payload)); });
}
void EventDispatcher::fireGetContactsFinished(int provider, engine::Array* contacts,
                                              const std::string& payload) {
    forEachHandler(
        [&](EventHandler* h) { h->onGetContactsFinished(provider, list(contacts), text(payload)); });
}
void EventDispatcher::fireGetContactsStarted(int provider, const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onGetContactsStarted(provider, text(payload)); });
}
void EventDispatcher::fireGetFeedFailed(int provider, const std::string& error, const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onGetFeedFailed(provider, text(error), text(payload)); });
}
void EventDispatcher::fireGetFeedFinished(int provider, engine::Array* feed, const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onGetFeedFinished(provider, list(feed), text(payload)); });
}
void EventDispatcher::fireGetFeedStarted(int provider, const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onGetFeedStarted(provider, text(payload)); });
}
void EventDispatcher::fireSocialActionFailed(int provider, int actionType, const std::string& error,
                                             const std::string& payload) {
    forEachHandler([&](EventHandler* h) {
        h->onSocialActionFailedEvent(provider, actionType, text(error), text(payload));
    });
}
void EventDispatcher::fireSocialActionFinished(int provider, int actionType, const std::string& payload) {
    forEachHandler(
        [&](EventHandler* h) { h->onSocialActionFinishedEvent(provider, actionType, text(payload)); });
}
void EventDispatcher::fireSocialActionStarted(int provider, int actionType, const std::string& payload) {
    forEachHandler(
        [&](EventHandler* h) { h->onSocialActionStartedEvent(provider, actionType, text(payload)); });
}
void EventDispatcher::fireLoginCancelled(int provider, const std::string& payload) {
    forEachHandler([&](EventHandler* h) { h->onLoginCancelledEvent(provider, text(payload)); });
}
void EventDispatcher::fireUserProfileUpdated(UserProfile* user) {
    forEachHandler([&](EventHandler* h) { h->onUserProfileUpdatedEvent(user); });
}

}  // namespace profile

/*
 * Passes each reported profile event to the registered handlers by calling the matching handler
 * method on every one. Profile calls it for the events it raises itself, while other outcomes are
 * reported by calling the fire methods directly. Plain strings are turned into engine text objects
 * on the way, whereas user profiles and non-null lists are passed on as the same object to all
 * handlers.
 */
#include "platform/packages/profile/EventDispatcher.h"

namespace profile {
namespace {

// Called inside the per-handler lambdas, so every handler gets its own text object and cannot
// alter the one another handler sees.
engine::String* text(const std::string& value) { return engine::String::create(value); }
// A null list is replaced by a new empty array for each handler, so handlers can iterate without a
// null check. A non-null list is shared: changes one handler makes to it are visible to the next.
engine::Array* list(engine::Array* value) { return value != nullptr ? value : engine::Array::create(); }

}  // namespace

// The instance is created on first use and held by a plain pointer, so no destructor runs for it
// at program exit and the registered handlers are not released then.
EventDispatcher& EventDispatcher::shared() {
    static EventDispatcher* instance = new EventDispatcher;
    return *instance;
}

void EventDispatcher::addEventHandler(EventHandler* handler) { handlers_.add(handler); }

void EventDispatcher::removeEventHandler(EventHandler* handler) { handlers_.remove(handler); }

bool EventDispatcher::isRegistered(const EventHandler* handler) const { return handlers_.contains(handler); }

void EventDispatcher::fireProfileInitialized() {
    handlers_.forEach([&](EventHandler* h) { h->onProfileInitialized(); });
}
// Profile::openAppRatingPage() raises this as soon as it has recorded its request; it doesn't tell
// whether the user rated anything.
void EventDispatcher::fireUserRating() {
    handlers_.forEach([&](EventHandler* h) { h->onUserRatingEvent(); });
}
void EventDispatcher::fireLoginFailed(int provider, const std::string& error, const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onLoginFailed(provider, text(error), text(payload)); });
}
// The user pointer goes through unchanged, so a caller that passes null makes every handler
// receive null. Profile::completeLogin() always supplies a profile.
void EventDispatcher::fireLoginFinished(UserProfile* user, const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onLoginFinished(user, text(payload)); });
}
void EventDispatcher::fireLoginStarted(int provider, const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onLoginStarted(provider, text(payload)); });
}
void EventDispatcher::fireLogoutFailed(int provider, const std::string& error) {
    handlers_.forEach([&](EventHandler* h) { h->onLogoutFailed(provider, text(error)); });
}
// Profile::completeLogout() clears the login state before calling this. Calling it directly only
// delivers the event and leaves that state alone.
void EventDispatcher::fireLogoutFinished(int provider) {
    handlers_.forEach([&](EventHandler* h) { h->onLogoutFinished(provider); });
}
void EventDispatcher::fireLogoutStarted(int provider) {
    handlers_.forEach([&](EventHandler* h) { h->onLogoutStarted(provider); });
}
void EventDispatcher::fireGetContactsFailed(int provider, const std::string& error,
                                            const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onGetContactsFailed(provider, text(error), text(payload)); });
}
void EventDispatcher::fireGetContactsFinished(int provider, engine::Array* contacts,
                                              const std::string& payload) {
    handlers_.forEach(
        [&](EventHandler* h) { h->onGetContactsFinished(provider, list(contacts), text(payload)); });
}
void EventDispatcher::fireGetContactsStarted(int provider, const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onGetContactsStarted(provider, text(payload)); });
}
void EventDispatcher::fireGetFeedFailed(int provider, const std::string& error, const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onGetFeedFailed(provider, text(error), text(payload)); });
}
void EventDispatcher::fireGetFeedFinished(int provider, engine::Array* feed, const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onGetFeedFinished(provider, list(feed), text(payload)); });
}
void EventDispatcher::fireGetFeedStarted(int provider, const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onGetFeedStarted(provider, text(payload)); });
}
void EventDispatcher::fireSocialActionFailed(int provider, int actionType, const std::string& error,
                                             const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) {
        h->onSocialActionFailedEvent(provider, actionType, text(error), text(payload));
    });
}
void EventDispatcher::fireSocialActionFinished(int provider, int actionType, const std::string& payload) {
    handlers_.forEach(
        [&](EventHandler* h) { h->onSocialActionFinishedEvent(provider, actionType, text(payload)); });
}
// Both story calls of Profile arrive here with UPDATE_STORY, so the action type doesn't tell a
// dialog from a direct post.
void EventDispatcher::fireSocialActionStarted(int provider, int actionType, const std::string& payload) {
    handlers_.forEach(
        [&](EventHandler* h) { h->onSocialActionStartedEvent(provider, actionType, text(payload)); });
}
void EventDispatcher::fireLoginCancelled(int provider, const std::string& payload) {
    handlers_.forEach([&](EventHandler* h) { h->onLoginCancelledEvent(provider, text(payload)); });
}
// Like the login event, this hands the same profile object to all handlers, without a copy or a
// null check.
void EventDispatcher::fireUserProfileUpdated(UserProfile* user) {
    handlers_.forEach([&](EventHandler* h) { h->onUserProfileUpdatedEvent(user); });
}

}  // namespace profile

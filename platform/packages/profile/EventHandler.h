/*
 * Declares the callbacks through which a listener learns about profile events. EventDispatcher
 * calls them, one method per kind of event, and holds a reference to each registered handler.
 * Since the default bodies are empty, a subclass overrides just what it needs, but name and
 * parameters must match exactly: several names end in "Event" and others don't, and a mismatch
 * without the override keyword silently declares a new method.
 */
#pragma once

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Value.h"
#include "platform/packages/profile/UserProfile.h"

namespace profile {

/// Receiver of the package's events; every operation does nothing unless overridden. `provider` and
/// `actionType` are the numbers of Provider.h.
class EventHandler : public engine::Ref {
public:
    virtual void onProfileInitialized() {}
    virtual void onUserRatingEvent() {}
    virtual void onLoginFailed(int provider, engine::String* errorDescription, engine::String* payload) {}
    // After Profile::completeLogin() the profile carries the provider number but an empty id and
    // username.
    virtual void onLoginFinished(UserProfile* userProfile, engine::String* payload) {}
    virtual void onLoginStarted(int provider, engine::String* payload) {}
    virtual void onLogoutFailed(int provider, engine::String* errorDescription) {}
    virtual void onLogoutFinished(int provider) {}
    virtual void onLogoutStarted(int provider) {}
    virtual void onGetContactsFailed(int provider, engine::String* errorDescription,
                                     engine::String* payload) {}
    // The dispatcher replaces a null list with an empty one, so contacts is non-null when it comes
    // from there.
    virtual void onGetContactsFinished(int provider, engine::Array* contacts, engine::String* payload) {}
    virtual void onGetContactsStarted(int provider, engine::String* payload) {}
    virtual void onGetFeedFailed(int provider, engine::String* errorDescription, engine::String* payload) {}
    virtual void onGetFeedFinished(int provider, engine::Array* feed, engine::String* payload) {}
    virtual void onGetFeedStarted(int provider, engine::String* payload) {}
    virtual void onSocialActionFailedEvent(int provider, int actionType, engine::String* errorDescription,
                                           engine::String* payload) {}
    virtual void onSocialActionFinishedEvent(int provider, int actionType, engine::String* payload) {}
    virtual void onSocialActionStartedEvent(int provider, int actionType, engine::String* payload) {}
    virtual void onLoginCancelledEvent(int provider, engine::String* payload) {}
    virtual void onUserProfileUpdatedEvent(UserProfile* userProfile) {}
};

}  // namespace profile

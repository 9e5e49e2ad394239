#pragma once

#include <string>

#include "platform/packages/common/RetainedHandlers.h"
#include "platform/packages/profile/EventHandler.h"

namespace profile {

/// Hands every event of the package to the registered handlers, in order of registration, keeping one
/// reference to each handler while registered. The fire operations are the Java side's entries: tests
/// and the desktop host call them to deliver events, on any one thread at a time. Texts arrive as
/// engine text objects; a null list arrives empty.
class EventDispatcher {
public:
    static EventDispatcher& shared();

    /// Registers and retains the handler; a handler already registered is kept once.
    void addEventHandler(EventHandler* handler);
    /// Unregisters and releases the handler when it is registered.
    void removeEventHandler(EventHandler* handler);
    bool isRegistered(const EventHandler* handler) const;

    void fireProfileInitialized();
    void fireUserRating();
    void fireLoginFailed(int provider, const std::string& error, const std::string& payload);
    void fireLoginFinished(UserProfile* user, const std::string& payload);
    void fireLoginStarted(int provider, const std::string& payload);
    void fireLogoutFailed(int provider, const std::string& error);
    void fireLogoutFinished(int provider);
    void fireLogoutStarted(int provider);
    void fireGetContactsFailed(int provider, const std::string& error, const std::string& payload);
    void fireGetContactsFinished(int provider, engine::Array* contacts, const std::string& payload);
    void fireGetContactsStarted(int provider, const std::string& payload);
    void fireGetFeedFailed(int provider, const std::string& error, const std::string& payload);
    void fireGetFeedFinished(int provider, engine::Array* feed, const std::string& payload);
    void fireGetFeedStarted(int provider, const std::string& payload);
    void fireSocialActionFailed(int provider, int actionType, const std::string& error,
                                const std::string& payload);
    void fireSocialActionFinished(int provider, int actionType, const std::string& payload);
    void fireSocialActionStarted(int provider, int actionType, const std::string& payload);
    void fireLoginCancelled(int provider, const std::string& payload);
    void fireUserProfileUpdated(UserProfile* user);

private:
    EventDispatcher() = default;
    packages::RetainedHandlers<EventHandler> handlers_;
};

}  // namespace profile

/*
 * Simulates a social-network package by recording each request and raising the matching event
 * through the shared EventDispatcher. Requests only append to a list and announce a start; login
 * state changes when completeLogin(), completeLogout() or setLoggedIn() is called. State is
 * updated before an event goes out, so a handler that queries Profile from its callback sees the
 * new situation.
 */
#include "platform/packages/profile/Profile.h"

#include "platform/engine/base/Log.h"
#include "platform/packages/profile/EventDispatcher.h"
#include "platform/packages/profile/Provider.h"
#include "platform/packages/profile/UserProfile.h"

namespace profile {

Profile& Profile::shared() {
    static Profile* instance = new Profile;
    return *instance;
}

void Profile::initialize(engine::Dictionary* providerParams) {
    // Calling again replaces the set of networks instead of adding to it, but keeps login state
    // and recorded requests. Null parameters leave the set empty and still count as initialised.
    configured_.clear();
    if (providerParams != nullptr) {
        for (const std::string& name : providerParams->allKeys()) {
            // The cast gives null for a value of another type, so with a dictionary under
            // "twitter" and a text under "google" only "twitter" is configured. Just the name is
            // kept; the dictionary's content isn't read.
            if (dynamic_cast<engine::Dictionary*>(providerParams->objectForKey(name)) == nullptr) {
                engine::log("profile: parameters of %s are not a dictionary; ignored", name.c_str());
                continue;
            }
            configured_.insert(name);
        }
    }
    initialized_ = true;
    engine::log("profile: initialized with %zu network(s)", configured_.size());
    EventDispatcher::shared().fireProfileInitialized();
}

bool Profile::isLoggedIn(int provider) const { return loggedIn_.count(provider) != 0; }

// Leaves the login state alone: isLoggedIn() changes only once the outcome is reported.
void Profile::login(int provider, const std::string& payload, engine::Ref* reward) {
    requests_.push_back({Request::Kind::Login, provider, {{"payload", payload}}});
    EventDispatcher::shared().fireLoginStarted(provider, payload);
}

void Profile::openDialogUpdateStory(int provider, const std::string& name, const std::string& caption,
                                    const std::string& description, const std::string& link,
                                    const std::string& picture, const std::string& payload,
                                    engine::Ref* reward) {
    // Unlike updateStory(), this stores no "message" field, so a reader of the request must not
    // expect that key.
    requests_.push_back({Request::Kind::StoryDialog,
                         provider,
                         {{"name", name},
                          {"caption", caption},
                          {"description", description},
                          {"link", link},
                          {"picture", picture},
                          {"payload", payload}}});
    EventDispatcher::shared().fireSocialActionStarted(provider, UPDATE_STORY, payload);
}

void Profile::updateStory(int provider, const std::string& message, const std::string& name,
                          const std::string& caption, const std::string& description, const std::string& link,
                          const std::string& picture, const std::string& payload, engine::Ref* reward) {
    requests_.push_back({Request::Kind::Story,
                         provider,
                         {{"message", message},
                          {"name", name},
                          {"caption", caption},
                          {"description", description},
                          {"link", link},
                          {"picture", picture},
                          {"payload", payload}}});
    EventDispatcher::shared().fireSocialActionStarted(provider, UPDATE_STORY, payload);
}

void Profile::openAppRatingPage() {
    // The 0 is a filler that equals FACEBOOK, so check the kind before reading the provider of a
    // request.
    requests_.push_back({Request::Kind::RatingPage, 0, {}});
    EventDispatcher::shared().fireUserRating();
}

// Repeating this for a logged-in provider leaves the set unchanged but delivers the event again.
void Profile::completeLogin(int provider, const std::string& payload) {
    loggedIn_.insert(provider);
    EventDispatcher::shared().fireLoginFinished(UserProfile::create(provider, "", ""), payload);
}

void Profile::completeLogout(int provider) {
    loggedIn_.erase(provider);
    EventDispatcher::shared().fireLogoutFinished(provider);
}

void Profile::setLoggedIn(int provider, bool loggedIn) {
    if (loggedIn)
        loggedIn_.insert(provider);
    else
        loggedIn_.erase(provider);
}

// Handlers stay registered with the dispatcher, which this doesn't touch, and no event is raised.
void Profile::reset() {
    initialized_ = false;
    configured_.clear();
    loggedIn_.clear();
    requests_.clear();
}

}  // namespace profile

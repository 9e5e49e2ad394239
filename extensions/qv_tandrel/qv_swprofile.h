#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/packages/profile/EventHandler.h"

namespace qv {

/// Observer of the social posting; registered and removed, not called yet.
class SWProfileObserver {
public:
    virtual ~SWProfileObserver() = default;
};

/// Social posting over the social-profile package: starts it with the Twitter keys, posts stories to
/// Facebook (dialog) or Twitter (direct), logging in first when needed and posting once the login
/// finishes, and logs every event of the package. Main thread, except the event operations, which run on
/// the thread the package delivers them on.
class SWProfile : public profile::EventHandler {
public:
    /// The process's instance, created on the first call.
    static SWProfile* shared();
    /// Unregisters from the package's events and drops the kit's reference.
    void releaseShared();

    /// Registers for the package's events and starts it with the Twitter consumer key and secret.
    void init(std::string consumerKey, std::string consumerSecret);

    void addObserver(SWProfileObserver* observer);
    void removeObserver(SWProfileObserver* observer);

    /// Opens the Facebook story dialog now, or after a Facebook login when logged out.
    void postFacebook(std::string message, std::string link, std::string picture);
    /// Posts on Twitter now, or after a Twitter login when logged out. `showResult`: a message box tells
    /// the outcome of this and later Twitter stories, until the next call.
    void postTwitter(std::string message, std::string link, bool showResult);
    void openAppRatingPage();

    bool isFacebookPostPending() const { return facebookPostPending; }
    bool isTwitterPostPending() const { return twitterPostPending; }
    bool isTwitterShowResult() const { return twitterShowResult; }

    void onProfileInitialized() override;
    void onUserRatingEvent() override;
    void onLoginFailed(int provider, engine::String* errorDescription, engine::String* payload) override;
    void onLoginFinished(profile::UserProfile* userProfile, engine::String* payload) override;
    void onLoginStarted(int provider, engine::String* payload) override;
    void onLogoutFailed(int provider, engine::String* errorDescription) override;
    void onLogoutFinished(int provider) override;
    void onLogoutStarted(int provider) override;
    void onGetContactsFailed(int provider, engine::String* errorDescription,
                             engine::String* payload) override;
    void onGetContactsFinished(int provider, engine::Array* contacts, engine::String* payload) override;
    void onGetContactsStarted(int provider, engine::String* payload) override;
    void onGetFeedFailed(int provider, engine::String* errorDescription, engine::String* payload) override;
    void onGetFeedFinished(int provider, engine::Array* feed, engine::String* payload) override;
    void onGetFeedStarted(int provider, engine::String* payload) override;
    void onSocialActionFailedEvent(int provider, int actionType, engine::String* errorDescription,
                                   engine::String* payload) override;
    void onSocialActionFinishedEvent(int provider, int actionType, engine::String* payload) override;
    void onSocialActionStartedEvent(int provider, int actionType, engine::String* payload) override;
    void onLoginCancelledEvent(int provider, engine::String* payload) override;
    void onUserProfileUpdatedEvent(profile::UserProfile* userProfile) override;

protected:
    SWProfile() = default;
    ~SWProfile() override = default;

private:
    std::map<SWProfileObserver*, SWProfileObserver*> observers;
    bool facebookPostPending = false;
    std::function<void()> pendingFacebookPost;
    bool twitterPostPending = false;
    bool twitterShowResult = false;
    std::function<void()> pendingTwitterPost;
};

}  // namespace qv

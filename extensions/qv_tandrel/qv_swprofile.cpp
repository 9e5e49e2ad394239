/*
 * Posts to Facebook and Twitter through the profile package and logs the package's events. A post
 * goes out at once when the user is logged in to that network; otherwise it is stored as a
 * closure, a login is started, and onLoginFinished runs the closure, which calls the same post
 * method again. Each network has its own pending flag and a single stored post. Outcomes of
 * Twitter stories can also be shown in a message box. init() must run before posting, as it
 * registers the handler that receives the login events.
 */
#include "extensions/qv_tandrel/qv_swprofile.h"

#include <utility>

#include "platform/engine/app/MessageBox.h"
#include "platform/engine/base/Log.h"
#include "platform/packages/profile/EventDispatcher.h"
#include "platform/packages/profile/Profile.h"
#include "platform/packages/profile/Provider.h"

namespace qv {
namespace {

const char* const kTag = "SWProfile:";

SWProfile* sharedInstance = nullptr;

// Gives the %s log formats a valid string when an event carries a null text.
const char* text(engine::String* value) { return value != nullptr ? value->getCString() : ""; }
const char* provider(int number) { return profile::providerName(number); }
const char* action(int number) { return profile::socialActionName(number); }

// Picks out the events that may open a message box; other networks and other actions are only
// logged.
bool isTwitterStory(int providerNumber, int actionType) {
    return providerNumber == profile::TWITTER && actionType == profile::UPDATE_STORY;
}

}  // namespace

SWProfile* SWProfile::shared() {
    if (sharedInstance == nullptr) sharedInstance = new SWProfile;
    return sharedInstance;
}

void SWProfile::releaseShared() {
    // Unregistered while the object is still alive, since release() below may destroy it.
    profile::EventDispatcher::shared().removeEventHandler(this);
    sharedInstance = nullptr;
    release();
}

void SWProfile::init(std::string consumerKey, std::string consumerSecret) {
    // Registered before initialize(), so that events raised during initialisation, such as
    // onProfileInitialized, can arrive here.
    profile::EventDispatcher::shared().addEventHandler(this);

    engine::Dictionary* twitterParams = engine::Dictionary::create();
    twitterParams->setObject(engine::String::create(consumerKey), "consumerKey");
    twitterParams->setObject(engine::String::create(consumerSecret), "consumerSecret");

    engine::Dictionary* providerParams = engine::Dictionary::create();
    // The parameters are nested: the outer dictionary maps a provider's name to that provider's
    // own dictionary, here the two Twitter keys. A further provider would get its own entry beside
    // this one.
    providerParams->setObject(twitterParams, profile::providerName(profile::TWITTER));
    profile::Profile::shared().initialize(providerParams);
}

void SWProfile::addObserver(SWProfileObserver* observer) { observers[observer] = observer; }

void SWProfile::removeObserver(SWProfileObserver* observer) { observers.erase(observer); }

// May run twice for one post: first to store it and start the login, then from onLoginFinished to
// open the dialog.
void SWProfile::postFacebook(std::string message, std::string link, std::string picture) {
    profile::Profile& package = profile::Profile::shared();
    if (package.isLoggedIn(profile::FACEBOOK)) {
        package.openDialogUpdateStory(profile::FACEBOOK, "", "", "", link, picture, message, nullptr);
        // Ends the waiting state, so a later Facebook login does not post the same message again.
        facebookPostPending = false;
        // This can run from inside the stored closure. That works because onLoginFinished has
        // moved the closure to a local variable, so clearing the member does not destroy the code
        // being executed.
        pendingFacebookPost = nullptr;
        return;
    }
    // The flag and closure are set before login(), so they are in place even if the login finishes
    // during that call. A second post made while waiting replaces the first.
    facebookPostPending = true;
    // The texts are captured by copy because the parameters are gone by the time the login
    // finishes. The captured `this` is a plain pointer and does not keep the instance alive.
    pendingFacebookPost = [this, message, link, picture] { postFacebook(message, link, picture); };
    package.login(profile::FACEBOOK);
}

// Follows the same store, log in and repeat path as postFacebook, but updates the story directly
// instead of opening a dialog.
void SWProfile::postTwitter(std::string message, std::string link, bool showResult) {
    profile::Profile& package = profile::Profile::shared();
    if (package.isLoggedIn(profile::TWITTER)) {
        package.updateStory(profile::TWITTER, message, "", "", "", link, "", "", nullptr);
        twitterPostPending = false;
        twitterShowResult = showResult;
        pendingTwitterPost = nullptr;
        return;
    }
    twitterPostPending = true;
    // The social action events do not carry this choice, so it is kept in a member for them to
    // read. One value serves all Twitter stories, and the latest call decides it.
    twitterShowResult = showResult;
    pendingTwitterPost = [this, message, link, showResult] { postTwitter(message, link, showResult); };
    package.login(profile::TWITTER);
}

void SWProfile::openAppRatingPage() { profile::Profile::shared().openAppRatingPage(); }

void SWProfile::onProfileInitialized() { engine::log("%s Profile has initialized", kTag); }

void SWProfile::onUserRatingEvent() { engine::log("%s Market rating page has opened", kTag); }

void SWProfile::onLoginFailed(int p, engine::String* errorDescription, engine::String* payload) {
    engine::log("%s Login to %s has failed: %s (%s)", kTag, provider(p), text(errorDescription),
                text(payload));
}

void SWProfile::onLoginFinished(profile::UserProfile* userProfile, engine::String* payload) {
    engine::log("%s %s (%s)", kTag, "onLoginFinished", text(payload));
    // A null profile gives an empty name, which matches neither network, so stored posts keep
    // waiting.
    const std::string network = userProfile != nullptr ? userProfile->getProviderText() : std::string();
    // Moved out first: the re-issued post stores a fresh action in the same member.
    if (network == "facebook" && facebookPostPending) {
        std::function<void()> post = std::move(pendingFacebookPost);
        // A moved-from std::function has an unspecified value, so the member is emptied
        // explicitly.
        pendingFacebookPost = nullptr;
        // The pending flag is left set here: the repeated post clears it once it finds the user
        // logged in, or stores itself again and starts another login if not.
        if (post) post();
    }
    // Flag and closure are separate from Facebook's, so a login to one network leaves a post
    // waiting for the other untouched.
    if (network == "twitter" && twitterPostPending) {
        std::function<void()> post = std::move(pendingTwitterPost);
        pendingTwitterPost = nullptr;
        if (post) post();
    }
}

void SWProfile::onLoginStarted(int p, engine::String* payload) {
    engine::log("%s Login to %s has started (%s)", kTag, provider(p), text(payload));
}

void SWProfile::onLogoutFailed(int p, engine::String* errorDescription) {
    engine::log("%s Logout from %s has FAILED: %s", kTag, provider(p), text(errorDescription));
}

void SWProfile::onLogoutFinished(int p) { engine::log("%s Logout from %s has finished", kTag, provider(p)); }

void SWProfile::onLogoutStarted(int p) { engine::log("%s Logout from %s has started", kTag, provider(p)); }

void SWProfile::onGetContactsFailed(int p, engine::String* errorDescription, engine::String* payload) {
    engine::log("%s Get contacts from %s has FAILED: %s (%s)", kTag, provider(p), text(errorDescription),
                text(payload));
}

void SWProfile::onGetContactsFinished(int p, engine::Array* contacts, engine::String* payload) {
    engine::log("%s Get contacts from %s has finished (%s)", kTag, provider(p), text(payload));
}

void SWProfile::onGetContactsStarted(int p, engine::String* payload) {
    engine::log("%s Get contacts from %s has started (%s)", kTag, provider(p), text(payload));
}

void SWProfile::onGetFeedFailed(int p, engine::String* errorDescription, engine::String* payload) {
    engine::log("%s Get feed from %s has FAILED: %s (%s)", kTag, provider(p), text(errorDescription),
                text(payload));
}

void SWProfile::onGetFeedFinished(int p, engine::Array* feed, engine::String* payload) {
    engine::log("%s Get feed from %s has finished (%s)", kTag, provider(p), text(payload));
}

void SWProfile::onGetFeedStarted(int p, engine::String* payload) {
    engine::log("%s Get feed from %s has started (%s)", kTag, provider(p), text(payload));
}

void SWProfile::onSocialActionFailedEvent(int p, int actionType, engine::String* errorDescription,
                                          engine::String* payload) {
    engine::log("%s Social action %s on %s has FAILED: %s (%s)", kTag, action(actionType), provider(p),
                text(errorDescription), text(payload));
    // Shown just for a Twitter story whose caller asked for the result; a failed Facebook post
    // appears in the log alone.
    if (isTwitterStory(p, actionType) && twitterShowResult)
        engine::messageBox("Posting sharing message has failed.", "Error!");
}

void SWProfile::onSocialActionFinishedEvent(int p, int actionType, engine::String* payload) {
    engine::log("%s Social action %s on %s has finished (%s)", kTag, action(actionType), provider(p),
                text(payload));
    // The same condition as for a failure, so a caller that asked for the result is told of either
    // outcome.
    if (isTwitterStory(p, actionType) && twitterShowResult)
        engine::messageBox("Sharing message has been posted.", "Success!");
}

void SWProfile::onSocialActionStartedEvent(int p, int actionType, engine::String* payload) {
    engine::log("%s Social action %s on %s has started (%s)", kTag, action(actionType), provider(p),
                text(payload));
}

void SWProfile::onLoginCancelledEvent(int p, engine::String* payload) {
    engine::log("%s Login to %s has cancelled (%s)", kTag, provider(p), text(payload));
}

// Does not read the profile, so a null one makes no difference.
void SWProfile::onUserProfileUpdatedEvent(profile::UserProfile* userProfile) {
    engine::log("%s %s", kTag, "onUserProfileUpdatedEvent");
}

}  // namespace qv

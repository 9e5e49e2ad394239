#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/base/Value.h"

namespace profile {

/// One call the package was asked to carry out, as the Java side would receive it.
struct Request {
    enum class Kind { Login, StoryDialog, Story, RatingPage };
    Kind kind = Kind::Login;
    int provider = 0;
    /// "message", "name", "caption", "description", "link", "picture", "payload" as given.
    std::map<std::string, std::string> fields;
};

/// The social-profile package. Nobody reaches a real network here: logins, stories and the rating page
/// are recorded, the started events follow at once, and the outcomes come when the Java side (tests,
/// the desktop host) reports them through completeLogin() and the dispatcher. A network's consumer
/// secret is handed on and never kept, logged or stored.
class Profile {
public:
    static Profile& shared();

    /// Starts the package with the parameters of each network, by its text ("twitter" -> dictionary with
    /// "consumerKey" and "consumerSecret"); then reports the package as initialised.
    void initialize(engine::Dictionary* providerParams);
    bool isInitialized() const { return initialized_; }
    /// Networks that received parameters.
    const std::set<std::string>& configuredProviders() const { return configured_; }

    bool isLoggedIn(int provider) const;
    /// Asks for a login; reports it as started.
    void login(int provider, const std::string& payload = "", engine::Ref* reward = nullptr);
    /// Opens the network's story dialog; reports the story as started.
    void openDialogUpdateStory(int provider, const std::string& name, const std::string& caption,
                               const std::string& description, const std::string& link,
                               const std::string& picture, const std::string& payload = "",
                               engine::Ref* reward = nullptr);
    /// Posts a story without a dialog; reports it as started.
    void updateStory(int provider, const std::string& message, const std::string& name,
                     const std::string& caption, const std::string& description, const std::string& link,
                     const std::string& picture, const std::string& payload = "",
                     engine::Ref* reward = nullptr);
    /// Opens the app's page in the store for rating; reports it as opened.
    void openAppRatingPage();

    // The Java side's answers.
    /// The login finished: the user is logged in, and the finished event is delivered.
    void completeLogin(int provider, const std::string& payload = "");
    /// The logout finished: the user is logged out, and the finished event is delivered.
    void completeLogout(int provider);
    /// Sets the login state without any event.
    void setLoggedIn(int provider, bool loggedIn);

    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    /// Back to the state before initialize() (tests).
    void reset();

private:
    Profile() = default;

    bool initialized_ = false;
    std::set<std::string> configured_;
    std::set<int> loggedIn_;
    std::vector<Request> requests_;
};

}  // namespace profile

#pragma once

#include <string>

#include "platform/engine/base/Ref.h"

namespace profile {

/// The user as a network knows them.
class UserProfile : public engine::Ref {
public:
    /// New profile, autoreleased.
    static UserProfile* create(int provider, const std::string& profileId, const std::string& username);
    int getProvider() const { return provider_; }
    /// The provider's text ("facebook", "twitter"...); "" for an unknown number.
    std::string getProviderText() const;
    const std::string& getProfileId() const { return profileId_; }
    const std::string& getUsername() const { return username_; }

private:
    UserProfile(int provider, std::string profileId, std::string username)
        : provider_(provider), profileId_(std::move(profileId)), username_(std::move(username)) {}
    int provider_;
    std::string profileId_;
    std::string username_;
};

}  // namespace profile

#include "packages/profile/UserProfile.h"

#include "packages/profile/Provider.h"

namespace profile {

UserProfile* UserProfile::create(int provider, const std::string& profileId, const std::string& username) {
    auto* user = new UserProfile(provider, profileId, username);
    user->autorelease();
    return user;
}

std::string UserProfile::getProviderText() const { return providerName(provider_); }

}  // namespace profile

/*
 * Creates autoreleased user profiles and derives the provider's text from the stored number on
 * each call, so no text is kept.
 */
#include "platform/packages/profile/UserProfile.h"

#include "platform/packages/profile/Provider.h"

namespace profile {

UserProfile* UserProfile::create(int provider, const std::string& profileId, const std::string& username) {
    return engine::autoreleased(new UserProfile(provider, profileId, username));
}

std::string UserProfile::getProviderText() const { return providerName(provider_); }

}  // namespace profile

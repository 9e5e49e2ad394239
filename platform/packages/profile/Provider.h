#pragma once

namespace profile {

/// Social networks by the package's numbers.
enum Provider : int { FACEBOOK = 0, GOOGLE = 2, TWITTER = 5 };

/// Social actions by the package's numbers.
enum SocialActionType : int {
    UPDATE_STATUS = 0,
    UPDATE_STORY = 1,
    UPLOAD_IMAGE = 2,
    GET_CONTACTS = 3,
    GET_FEED = 4
};

/// "facebook", "google", "twitter"; "" for a number without a network.
const char* providerName(int provider);
/// "UPDATE_STATUS" ... "GET_FEED"; "" for a number without an action.
const char* socialActionName(int actionType);

}  // namespace profile

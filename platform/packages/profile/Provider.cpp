/*
 * Maps provider and action numbers to fixed texts, returning string literals that stay valid for
 * the whole run and need no freeing.
 */
#include "platform/packages/profile/Provider.h"

namespace profile {

const char* providerName(int provider) {
    switch (provider) {
        case FACEBOOK:
            return "facebook";
        case GOOGLE:
            return "google";
        case TWITTER:
            return "twitter";
        // The provider numbers have gaps, so 1, 3 and 4 end up here too; callers get an empty
        // text, never null.
        default:
            return "";
    }
}

const char* socialActionName(int actionType) {
    switch (actionType) {
        case UPDATE_STATUS:
            return "UPDATE_STATUS";
        case UPDATE_STORY:
            return "UPDATE_STORY";
        case UPLOAD_IMAGE:
            return "UPLOAD_IMAGE";
        case GET_CONTACTS:
            return "GET_CONTACTS";
        case GET_FEED:
            return "GET_FEED";
        default:
            return "";
    }
}

}  // namespace profile

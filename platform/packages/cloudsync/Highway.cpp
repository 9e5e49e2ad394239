/*
 * Turns the start arguments into a text map, asks a handler whether to accept it, and either marks
 * the package started or ends the process. Without a handler of its own, it uses defaultAnswer(),
 * which looks only at the two keys.
 */
#include "platform/packages/cloudsync/Highway.h"

#include <cstdlib>

#include "platform/engine/base/Log.h"

namespace cloudsync {
namespace {

// A missing field and an empty one are refused alike; the game key is checked first, so its reason
// wins when both are empty.
std::string defaultAnswer(const StartRequest& request) {
    auto empty = [&](const char* field) {
        auto it = request.find(field);
        return it == request.end() || it->second.empty();
    };
    if (empty("gameKey")) return "the game key is empty";
    if (empty("envKey")) return "the environment key is empty";
    return {};
}

}  // namespace

Highway& Highway::shared() {
    static Highway* instance = new Highway;
    return *instance;
}

void Highway::start(engine::String* gameKey, engine::String* envKey, engine::String* cloudServerAddress,
                    engine::String* servicesAddress) {
    StartRequest request;
    // A null key becomes empty text, so the field is present in the request and the default answer
    // refuses it.
    request["gameKey"] = gameKey != nullptr ? gameKey->getString() : std::string();
    request["envKey"] = envKey != nullptr ? envKey->getString() : std::string();
    if (cloudServerAddress != nullptr) request["cloudServerAddress"] = cloudServerAddress->getString();
    if (servicesAddress != nullptr) request["servicesAddress"] = servicesAddress->getString();
    // Kept before the handler is asked, so a handler can already read it through lastRequest().
    lastRequest_ = request;

    const std::string refusal = handler_ ? handler_(request) : defaultAnswer(request);
    if (!refusal.empty()) {
        engine::log("cloudsync: start failed: %s", refusal.c_str());
        std::exit(1);
    }
    started_ = true;
    engine::log("cloudsync: started");
}

void Highway::setStartHandler(StartHandler handler) { handler_ = std::move(handler); }

void Highway::reset() {
    started_ = false;
    lastRequest_.clear();
    handler_ = nullptr;
}

}  // namespace cloudsync

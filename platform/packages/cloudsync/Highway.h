#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/engine/base/Value.h"

namespace cloudsync {

/// The start request handed to the Java side: "gameKey", "envKey" and, only when given,
/// "cloudServerAddress" and "servicesAddress".
using StartRequest = std::map<std::string, std::string>;

/// What the Java side answers to a start request: empty when it accepts, else the reason it refuses.
using StartHandler = std::function<std::string(const StartRequest&)>;

/// The cloud-sync package. A start that fails is logged and ends the process with exit status 1, since
/// the game must not run half-synced.
class Highway {
public:
    static Highway& shared();

    /// Starts the package; the addresses may be null (left out of the request). Returns only when the
    /// start succeeded.
    void start(engine::String* gameKey, engine::String* envKey, engine::String* cloudServerAddress = nullptr,
               engine::String* servicesAddress = nullptr);
    bool isStarted() const { return started_; }
    /// The last request handed to the Java side.
    const StartRequest& lastRequest() const { return lastRequest_; }

    /// Replaces the Java side's answer (tests, desktop host); an empty function restores the default,
    /// which refuses an empty game key or environment key.
    void setStartHandler(StartHandler handler);

    /// Forgets the start (tests).
    void reset();

private:
    Highway() = default;

    bool started_ = false;
    StartRequest lastRequest_;
    StartHandler handler_;
};

}  // namespace cloudsync

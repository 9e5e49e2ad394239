#pragma once

#include <map>
#include <string>

#include "platform/packages/store/CoreEventHandler.h"

namespace qv {

/// Observer of the core bootstrap; registered and removed, not called yet.
class SWCoreObserver {
public:
    virtual ~SWCoreObserver() = default;
};

/// Starts the core of the store-and-progress package, logs its events and stores the referrer text.
/// Main thread, except the event operations (any thread the package uses).
class SWCore : public store::CoreEventHandler {
public:
    /// The process's instance, created on the first call.
    static SWCore* shared();
    /// Unregisters from the package's events and drops the kit's reference.
    void releaseShared();

    /// Registers for the core events, starts the core with the custom secret (refused, by the package,
    /// when it is empty) and stores "Quorb - <appName> [Android]" as the referrer text.
    void init(std::string customSecret, std::string appName);

    void addObserver(SWCoreObserver* observer);
    void removeObserver(SWCoreObserver* observer);

    void onRewardGivenEvent(store::Reward* reward) override;
    void onRewardTakenEvent(store::Reward* reward) override;
    void onCustomEvent(engine::String* name, engine::Dictionary* extra) override;

protected:
    SWCore() = default;
    ~SWCore() override = default;

private:
    std::map<SWCoreObserver*, SWCoreObserver*> observers;
};

}  // namespace qv

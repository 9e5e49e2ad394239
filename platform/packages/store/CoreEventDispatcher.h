#pragma once

#include "platform/packages/common/RetainedHandlers.h"
#include "platform/packages/store/CoreEventHandler.h"

namespace store {

/// Hands every core event to the registered handlers, in order of registration. It keeps one reference
/// to each handler while registered. Events arrive on whichever thread the Java side uses.
class CoreEventDispatcher {
public:
    static CoreEventDispatcher& shared();

    /// Registers and retains the handler; a handler already registered is kept once.
    void addEventHandler(CoreEventHandler* handler);
    /// Unregisters and releases the handler when it is registered.
    void removeEventHandler(CoreEventHandler* handler);
    bool isRegistered(const CoreEventHandler* handler) const;
    std::size_t handlerCount() const { return handlers_.size(); }

    // The Java side's entries.
    void fireRewardGiven(Reward* reward);
    void fireRewardTaken(Reward* reward);
    void fireCustomEvent(engine::String* name, engine::Dictionary* extra);

private:
    CoreEventDispatcher() = default;
    packages::RetainedHandlers<CoreEventHandler> handlers_;
};

}  // namespace store

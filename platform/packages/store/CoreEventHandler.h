#pragma once

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Value.h"
#include "platform/packages/store/Reward.h"

namespace store {

/// Receiver of the core's events; every operation does nothing unless overridden.
class CoreEventHandler : public engine::Ref {
public:
    virtual void onRewardGivenEvent(Reward* reward) {}
    virtual void onRewardTakenEvent(Reward* reward) {}
    /// `extra` may be null.
    virtual void onCustomEvent(engine::String* name, engine::Dictionary* extra) {}
};

}  // namespace store

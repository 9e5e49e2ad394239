#include "engine/scene/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc(function);
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    // Copy: the call may stop this action and so drop the last reference to the function's state.
    auto function = function_;
    if (function) function();
}

RemoveSelf* RemoveSelf::create() {
    auto* action = new RemoveSelf();
    action->autorelease();
    return action;
}

void RemoveSelf::update(float) {
    if (target_ != nullptr) target_->removeFromParentAndCleanup(true);
}

}  // namespace engine

#include "platform/engine/scene/ActionInstant.h"

#include "platform/engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& function) {
    return autoreleased(new CallFunc(function));
}

void CallFunc::update(float) {
    // Copy: the call may stop this action and so drop the last reference to the function's state.
    auto function = function_;
    if (function) function();
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }

void RemoveSelf::update(float) {
    if (target_ != nullptr) target_->removeFromParentAndCleanup(true);
}

}  // namespace engine

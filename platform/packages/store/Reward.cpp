/*
 * Makes rewards through the one factory that reaches their private constructor.
 */
#include "platform/packages/store/Reward.h"

namespace store {

Reward* Reward::create(const std::string& id, const std::string& name) {
    return engine::autoreleased(new Reward(id, name));
}

}  // namespace store

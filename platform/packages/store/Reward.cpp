#include "packages/store/Reward.h"

namespace store {

Reward* Reward::create(const std::string& id, const std::string& name) {
    auto* reward = new Reward(id, name);
    reward->autorelease();
    return reward;
}

}  // namespace store

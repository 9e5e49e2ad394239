#pragma once

#include <string>

#include "platform/engine/base/Ref.h"

namespace store {

/// A reward of the store-and-progress package: an id and a display name.
class Reward : public engine::Ref {
public:
    /// New reward, autoreleased.
    static Reward* create(const std::string& id, const std::string& name);
    const std::string& getId() const { return id_; }
    const std::string& getName() const { return name_; }

private:
    Reward(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
    std::string id_;
    std::string name_;
};

}  // namespace store

#pragma once

#include <functional>

#include "platform/engine/scene/Action.h"

namespace engine {

/// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
};

/// Removes its target from its parent, with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;

private:
    RemoveSelf() = default;
};

}  // namespace engine

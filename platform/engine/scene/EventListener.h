#pragma once

#include <functional>
#include <set>
#include <vector>

#include "platform/engine/base/Ref.h"
#include "platform/engine/scene/Touch.h"

namespace engine {

class Node;

/// Base of the touch listeners. A listener registered for a node hears touches only while it is
/// enabled and its node is running; nodes drawn later (on top) hear them first.
class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The node the listener was registered for (null once removed).
    Node* getAssociatedNode() const { return node_; }
    bool isRegistered() const { return registered_; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
};

/// Hears every changed touch of an event at once: each callback gets the list of touches that began,
/// moved, ended or were cancelled (those no one-by-one listener swallowed).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;
    static EventListenerTouchAllAtOnce* create();

    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() = default;
};

/// Hears touches one at a time: a touch whose began callback returns true is claimed, and its moves
/// and end go to this listener; with swallowing on, no later listener sees a claimed touch.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(const Touch* touch) const { return claimed_.count(touch) != 0; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() = default;
    bool swallow_ = false;
    std::set<const Touch*> claimed_;
};

}  // namespace engine

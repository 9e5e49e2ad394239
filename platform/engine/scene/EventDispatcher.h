#pragma once

#include <vector>

#include "platform/engine/scene/EventListener.h"
#include "platform/engine/scene/Touch.h"

namespace engine {

class Node;
class Scene;

/// Hands touches to the listeners of the running scene, topmost node first: one-by-one listeners,
/// then all-at-once listeners with the touches left. Nothing is dispatched while dispatching is
/// disabled (during a transition). Main thread.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Registers `listener` (retained) for `node` at the node's drawing priority. A listener can be
    /// registered once; a second registration is refused with a log line.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Unregisters and releases it; unknown listeners are ignored.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Delivers one touch event to the listeners of `scene` (the running scene).
    void dispatchTouchEvent(Scene* scene, EventTouch::EventCode code, const std::vector<Touch*>& touches);

private:
    std::vector<EventListener*> listeners_;
    bool enabled_ = true;
};

}  // namespace engine

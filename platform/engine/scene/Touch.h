#pragma once

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"

namespace engine {

/// One finger. The id is the lowest id free when the finger went down (so the first finger is 0);
/// locations are in window points, origin bottom left.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location)
        : id_(id), location_(location), previous_(location), start_(location) {}
    int getID() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    /// Moves the finger; the old location becomes the previous one.
    void setLocation(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

/// A touch event as listeners see it.
class EventTouch {
public:
    enum class EventCode { Began, Moved, Ended, Cancelled };
    explicit EventTouch(EventCode code) : code_(code) {}
    EventCode getEventCode() const { return code_; }
    /// Set by a listener to keep later listeners from seeing the event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    EventCode code_;
    bool stopped_ = false;
};

using Event = EventTouch;

}  // namespace engine

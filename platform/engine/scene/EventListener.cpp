/*
 * Creates both kinds of touch listener autoreleased; a caller keeps one by retaining or
 * registering it.
 */
#include "platform/engine/scene/EventListener.h"

namespace engine {

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return autoreleased(new EventListenerTouchAllAtOnce());
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

}  // namespace engine

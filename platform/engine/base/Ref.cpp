/*
 * Implements the reference counting and the pool that delays a release. autorelease() adds no
 * reference: the pool takes over an existing one and owes it a single release() at the next
 * clear().
 */
#include "platform/engine/base/Ref.h"

#include <algorithm>

#include "platform/engine/base/Log.h"

namespace engine {

void Ref::retain() { ++refCount_; }

void Ref::release() {
    ENGINE_ASSERT(refCount_ > 0, "reference count should be greater than 0");
    if (refCount_ == 0) return;
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object != nullptr) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> draining;
    // Destructors run by the loop may autorelease other objects; without the swap, that push_back
    // could invalidate the iteration.
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine

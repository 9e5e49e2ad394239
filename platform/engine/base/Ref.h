#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// Reference-counted base object. A new object starts with one reference, held by its creator.
/// Objects are used on the engine's main thread only.
class Ref {
public:
    virtual ~Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Takes one more reference.
    void retain();
    /// Drops one reference; the object is deleted when none is left.
    void release();
    /// Hands the creator's reference to the current autorelease pool, which drops it at the end of the frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    unsigned refCount_ = 1;
};

/// Keeps one reference for each object added and drops them all in clear(). The director clears the
/// pool after every frame.
class AutoreleasePool {
public:
    /// The process's pool.
    static AutoreleasePool& current();

    void addObject(Ref* object);
    /// Releases every object once, in the order they were added. Objects autoreleased while clearing
    /// stay for the next clear.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// The one way to make an autoreleased object: allocate it, then hand it to autoreleased(), or to
// autoreleaseIfInitialised() at the end of two-step building (ENGINE_CREATE_BODY in a create()).

/// Hands a new object's creator reference to the pool and yields the object, as its own type.
template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

/// The end of two-step building: hands `object` to the pool when its init succeeded, otherwise deletes it
/// and yields null.
template <typename T>
T* autoreleaseIfInitialised(T* object, bool initialised) {
    if (!initialised) {
        delete object;
        return nullptr;
    }
    return autoreleased(object);
}

/// Retains the new value before releasing the old one, so assigning an object to itself is safe.
template <typename T>
void assignRetained(T*& slot, T* value) {
    if (value != nullptr) value->retain();
    if (slot != nullptr) slot->release();
    slot = value;
}

}  // namespace engine

/*
 * Boxes text, numbers, booleans, lists and keyed maps as reference-counted objects. Each create()
 * hands back an autoreleased object, while the two containers retain what is put in and release it
 * when they are destroyed, so a lookup returns a pointer the caller gets no extra reference to.
 */
#include "platform/engine/base/Value.h"

namespace engine {

String* String::create(const std::string& text) { return autoreleased(new String(text)); }

Number* Number::create(double value) { return autoreleased(new Number(value)); }

Bool* Bool::create(bool value) { return autoreleased(new Bool(value)); }

Array* Array::create() { return autoreleased(new Array); }

Array::~Array() {
    for (Ref* object : objects_) object->release();
}

void Array::addObject(Ref* object) {
    if (object == nullptr) return;
    object->retain();
    objects_.push_back(object);
}

Ref* Array::objectAtIndex(std::size_t index) const {
    return index < objects_.size() ? objects_[index] : nullptr;
}

Dictionary* Dictionary::create() { return autoreleased(new Dictionary); }

Dictionary::~Dictionary() {
    for (auto& entry : objects_) entry.second->release();
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (object == nullptr) return;
    // Retained before the old value is released: setting the same object again under its key could
    // otherwise drop its last reference and store a dead pointer.
    object->retain();
    auto it = objects_.find(key);
    if (it != objects_.end()) {
        it->second->release();
        it->second = object;
    } else {
        objects_.emplace(key, object);
    }
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = objects_.find(key);
    return it != objects_.end() ? it->second : nullptr;
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : objects_) keys.push_back(entry.first);
    return keys;
}

}  // namespace engine

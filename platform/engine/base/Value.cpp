#include "engine/base/Value.h"

namespace engine {

String* String::create(const std::string& text) {
    auto* object = new String(text);
    object->autorelease();
    return object;
}

Number* Number::create(double value) {
    auto* object = new Number(value);
    object->autorelease();
    return object;
}

Bool* Bool::create(bool value) {
    auto* object = new Bool(value);
    object->autorelease();
    return object;
}

Array* Array::create() {
    auto* object = new Array;
    object->autorelease();
    return object;
}

Array::~Array() {
    for (Ref* object : objects_) object->release();
}

void Array::addObject(Ref* object) {
    if (object == nullptr) return;
    object->retain();
    objects_.push_back(object);
}

Ref* Array::objectAtIndex(std::size_t index) const { return index < objects_.size() ? objects_[index] : nullptr; }

Dictionary* Dictionary::create() {
    auto* object = new Dictionary;
    object->autorelease();
    return object;
}

Dictionary::~Dictionary() {
    for (auto& entry : objects_) entry.second->release();
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (object == nullptr) return;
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

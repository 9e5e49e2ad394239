#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

/// Text object handed to the service packages.
class String : public Ref {
public:
    /// New text object, autoreleased.
    static String* create(const std::string& text);
    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }

private:
    explicit String(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

/// Number object (stored as a double).
class Number : public Ref {
public:
    static Number* create(double value);
    double getValue() const { return value_; }
    int getIntValue() const { return static_cast<int>(value_); }

private:
    explicit Number(double value) : value_(value) {}
    double value_;
};

/// Boolean object.
class Bool : public Ref {
public:
    static Bool* create(bool value);
    bool getValue() const { return value_; }

private:
    explicit Bool(bool value) : value_(value) {}
    bool value_;
};

/// Ordered list of objects; holds one reference to each.
class Array : public Ref {
public:
    static Array* create();
    ~Array() override;
    void addObject(Ref* object);
    std::size_t count() const { return objects_.size(); }
    /// Null past the end.
    Ref* objectAtIndex(std::size_t index) const;

private:
    Array() = default;
    std::vector<Ref*> objects_;
};

/// Objects by text key (sorted by key); holds one reference to each value.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;
    /// Replaces any earlier value of the key.
    void setObject(Ref* object, const std::string& key);
    /// Null when the key is absent.
    Ref* objectForKey(const std::string& key) const;
    std::size_t count() const { return objects_.size(); }
    std::vector<std::string> allKeys() const;

private:
    Dictionary() = default;
    std::map<std::string, Ref*> objects_;
};

}  // namespace engine

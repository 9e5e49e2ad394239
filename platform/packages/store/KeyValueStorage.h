#pragma once

#include <string>

namespace store {

/// The package's key-value storage, kept in the engine's settings store (under "store.kv.") and
/// flushed on every write.
class KeyValueStorage {
public:
    /// Key under which the referrer text is kept.
    static const char* const kReferrerKey;

    /// Empty text when the key is absent.
    static std::string getValue(const std::string& key);
    static void setValue(const std::string& key, const std::string& value);
    static void deleteKey(const std::string& key);
};

}  // namespace store

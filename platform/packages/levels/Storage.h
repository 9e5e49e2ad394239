#pragma once

#include <cstdint>
#include <string>

namespace levels {

/// The package's records in the engine's settings store, every key under "levels.". Values are written
/// to memory; flush() puts them on disk (on the store's writer thread), so each finished operation
/// survives a restart.
namespace storage {

std::int64_t getInt(const std::string& key, std::int64_t defaultValue = 0);
void setInt(const std::string& key, std::int64_t value);
/// False when no value of the key is stored.
bool getDouble(const std::string& key, double& value);
void setDouble(const std::string& key, double value);
bool getBool(const std::string& key, bool defaultValue = false);
void setBool(const std::string& key, bool value);
void setText(const std::string& key, const std::string& value);
std::string getText(const std::string& key);
/// Writes the settings store to disk, or, inside a Batch, when the outermost batch ends.
void flush();

/// Groups the flushes of one operation into one write.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

/// "levels.<kind>.<id>.<field>".
std::string key(const char* kind, const std::string& id, const char* field);

}  // namespace storage
}  // namespace levels

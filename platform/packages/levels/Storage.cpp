/*
 * Keeps typed values in the engine's shared settings store, writing numbers as text and checking
 * that text again on reading. Setters change the store only; a later flush() asks for the
 * background write. Flushes requested while a Batch is alive are held back through a shared depth
 * counter and flag, then merged into one.
 */
#include "platform/packages/levels/Storage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/base/Log.h"
#include "platform/engine/settings/SettingsStore.h"

namespace levels::storage {
namespace {

engine::SettingsStore& store() { return engine::SettingsStore::shared(); }

int batchDepth = 0;
bool flushPending = false;

}  // namespace

std::string key(const char* kind, const std::string& id, const char* field) {
    return std::string("levels.") + kind + "." + id + "." + field;
}

std::int64_t getInt(const std::string& key, std::int64_t defaultValue) {
    if (!store().hasKey(key)) return defaultValue;
    const std::string text = store().getStringForKey(key);
    // strtoll reports overflow through errno but never clears it, so an older error has to be
    // wiped first.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty text, trailing characters as in "12x" and out-of-range numbers all give the default.
    if (text.empty() || *end != '\0' || errno != 0) {
        engine::log("levels: stored value of %s is not a number; using %lld", key.c_str(),
                    static_cast<long long>(defaultValue));
        return defaultValue;
    }
    return value;
}

void setInt(const std::string& key, std::int64_t value) {
    store().setStringForKey(key, std::to_string(value));
}

bool getDouble(const std::string& key, double& value) {
    if (!store().hasKey(key)) return false;
    const std::string text = store().getStringForKey(key);
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
        engine::log("levels: stored value of %s is not a number; ignored", key.c_str());
        return false;
    }
    // The caller's variable is written only here, so it keeps its earlier value whenever false is
    // returned.
    value = parsed;
    return true;
}

void setDouble(const std::string& key, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);  // round-trips every double
    store().setStringForKey(key, text);
}

bool getBool(const std::string& key, bool defaultValue) { return store().getBoolForKey(key, defaultValue); }

void setBool(const std::string& key, bool value) { store().setBoolForKey(key, value); }

void setText(const std::string& key, const std::string& value) { store().setStringForKey(key, value); }

std::string getText(const std::string& key) { return store().getStringForKey(key); }

// Records are written as runs start and end, inside a frame: the disk is left to the store's writer.
void flush() {
    if (batchDepth > 0) {
        flushPending = true;
        return;
    }
    store().flushInBackground();
}

Batch::Batch() { ++batchDepth; }

// With two nested batches and a flush() in the inner one, the inner end takes the depth from 2 to
// 1 and writes nothing; the outer end reaches 0 and starts one write.
Batch::~Batch() {
    if (--batchDepth == 0 && flushPending) {
        flushPending = false;
        store().flushInBackground();
    }
}

}  // namespace levels::storage

#include "platform/packages/store/KeyValueStorage.h"

#include "platform/engine/settings/SettingsStore.h"

namespace store {
namespace {

std::string storeKey(const std::string& key) { return "store.kv." + key; }

}  // namespace

const char* const KeyValueStorage::kReferrerKey = "referrer";

std::string KeyValueStorage::getValue(const std::string& key) {
    return engine::SettingsStore::shared().getStringForKey(storeKey(key));
}

// The kit sets its values during launch: the disk is left to the store's writer.
void KeyValueStorage::setValue(const std::string& key, const std::string& value) {
    engine::SettingsStore::shared().setStringForKey(storeKey(key), value);
    engine::SettingsStore::shared().flushInBackground();
}

void KeyValueStorage::deleteKey(const std::string& key) {
    engine::SettingsStore::shared().removeKey(storeKey(key));
    engine::SettingsStore::shared().flushInBackground();
}

}  // namespace store

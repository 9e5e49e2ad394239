// The scrambled store's load over arbitrary settings: count and word records under the real keys with
// any text, missing records, stray keys. A load never holds more than maxWords words, leaves the store
// untouched when it refuses, decodes without reading past its words, and saving what it loaded loads
// back to the same low 32 bits.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/adf.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/settings/SettingsStore.h"

namespace {

// A folder of its own that nothing is ever flushed to: open() empties the store's memory.
const std::string& storeFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/zolk-adf-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made != nullptr ? made : "");
    }();
    return folder;
}

engine::SettingsStore& freshStore() {
    static const bool cleanUp = [] {
        storeFolder();
        return std::atexit([] { ::rmdir(storeFolder().c_str()); }) == 0;
    }();
    (void)cleanUp;
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.open(storeFolder());
    return store;
}

std::string keyOf(const std::string& name, std::uint32_t seed) {
    return std::to_string(adf::updateCrc32(seed, name.data(), name.size()));
}

// A record's text: a well-formed masked number most of the time, otherwise any bytes.
std::string recordText(FuzzedDataProvider& in, std::uint32_t mask) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            return std::to_string(in.ConsumeIntegral<std::uint32_t>() ^ mask);
        case 1:
            return std::to_string(in.ConsumeIntegralInRange<std::uint32_t>(0, 300) ^ mask);
        case 2:
            return std::to_string(in.ConsumeIntegral<std::int64_t>());
        default:
            return in.ConsumeRandomLengthString(40);
    }
}

std::string baseName(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            return "fctyhoakszaadeilr";
        case 1:
            return "re20z7jyg";
        default: {
            std::string name = in.ConsumeRandomLengthString(24);
            name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
            return name;
        }
    }
}

void fillSettings(FuzzedDataProvider& in, engine::SettingsStore& store, const std::string& base) {
    if (in.ConsumeBool())
        store.setStringForKey(keyOf(base, adf::firstStoreConstant), recordText(in, adf::secondStoreConstant));
    const int words = in.ConsumeIntegralInRange<int>(0, 300);
    for (int i = 0; i < words && in.remaining_bytes() > 0; ++i) {
        if (!in.ConsumeBool()) continue;  // a missing word record
        store.setStringForKey(keyOf(base + std::to_string(i), adf::secondStoreConstant),
                              recordText(in, adf::firstStoreConstant));
    }
    const int stray = in.ConsumeIntegralInRange<int>(0, 8);
    for (int i = 0; i < stray; ++i)
        store.setStringForKey(in.ConsumeRandomLengthString(16), in.ConsumeRandomLengthString(32));
}

void decodeAll(const adf::asdfefdfeadfe& words) {
    std::vector<char> text(words.size() + 1, 'x');
    words.alsdfefjfr6(text.data(), true, nullptr);
    if (text.back() != '\0') __builtin_trap();
    int number = 0;
    words.alsdfefjfr6(number, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::LogCapture::setEcho(false);
        return true;
    }();
    (void)quiet;
    engine::LogCapture::clear();

    FuzzedDataProvider in(data, size);
    engine::SettingsStore& store = freshStore();
    const std::string base = baseName(in);
    fillSettings(in, store, base);

    // Over a store that already holds words: a refused or empty count must leave them.
    adf::asdfefdfeadfe loaded;
    loaded.asdfefijflr("keep");
    const std::vector<std::uint64_t> before = loaded.getWords();
    loaded.arlsdfefjfr(base.c_str());
    const auto count = static_cast<std::uint32_t>(
        adf::readStoreRecord(base.c_str(), adf::firstStoreConstant, adf::secondStoreConstant));
    if (count == 0 || count > adf::asdfefdfeadfe::maxWords) {
        if (loaded.getWords() != before) __builtin_trap();
    } else if (loaded.size() != count) {
        __builtin_trap();
    }
    if (loaded.size() > adf::asdfefdfeadfe::maxWords) __builtin_trap();
    decodeAll(loaded);

    // Saved and loaded again under another name, the words keep their low 32 bits; the high ones come
    // from the widened mask.
    const std::string copyName = base + "#copy";
    loaded.alsdfefjfr(copyName.c_str(), false);
    adf::asdfefdfeadfe again;
    again.arlsdfefjfr(copyName.c_str());
    if (again.size() != loaded.size()) __builtin_trap();
    const std::uint64_t high = static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                   static_cast<std::int32_t>(adf::firstStoreConstant))) &
                               0xFFFFFFFF00000000ull;
    for (std::size_t i = 0; i < again.size(); ++i) {
        if ((again.getWords()[i] & 0xFFFFFFFFull) != (loaded.getWords()[i] & 0xFFFFFFFFull)) __builtin_trap();
        if ((again.getWords()[i] & 0xFFFFFFFF00000000ull) != high) __builtin_trap();
    }
    decodeAll(again);
    return 0;
}

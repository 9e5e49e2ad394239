/*
 * Encodes a short text or number into one 64-bit word per byte and moves it to and from the
 * settings store. Encoding scrambles each byte by its position, adds a check field and noise, and
 * packs the three together; decoding takes out just the scrambled byte and reverses the
 * scrambling. Saving writes a count record and then the words, and loading must read the count
 * first to know how many words to fetch. One CRC table serves keys, scrambling and check fields,
 * so changing it makes existing saves unreadable.
 */
#include "Classes/adf.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>

#include "platform/engine/base/Log.h"
#include "platform/engine/settings/SettingsStore.h"

namespace adf {
namespace {

// Works from the low bit: each of eight steps shifts right and applies the polynomial if a 1 fell
// out. For n = 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crcTable = makeCrcTable();

// Moves bit k to bit 7 - k, so applying it twice restores the byte: 0x41 becomes 0x82 and then
// 0x41 again.
std::uint8_t reverseBits(std::uint8_t x) {
    std::uint8_t r = 0;
    for (int k = 0; k < 8; ++k)
        if (x & (1u << k)) r |= static_cast<std::uint8_t>(1u << (7 - k));
    return r;
}

// Position 5 mixes both table values, while positions such as 0 and 4 meet neither condition and
// get mask 0. The index must stay below 256, which maxWords ensures for encoded texts.
std::uint8_t positionMask(std::size_t i) {
    std::uint8_t m = 0;
    if (i % 2 == 1) m ^= static_cast<std::uint8_t>((crcTable[i] >> 15) & 0xFFu);
    if (i % 3 == 2) m ^= static_cast<std::uint8_t>((crcTable[i] >> 17) & 0xFFu);
    return m;
}

std::string recordKey(const char* name, std::uint32_t seed) {
    char key[16];
    std::snprintf(key, sizeof key, "%u", updateCrc32(seed, name, std::strlen(name)));
    return key;
}

// No base name may equal another one followed by digits: word 10 of "a" and word 0 of "a1" would
// both be named "a10" and share a record.
std::string wordRecordName(const char* baseName, std::size_t i) {
    return std::string(baseName) + std::to_string(i);
}

// The shuffle only decides which noise draw lands in which word; it must not draw from lrand48.
std::mt19937& shuffleEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// atoi-like reading that saturates instead of overflowing: leading space, optional sign, digits.
long long readDecimalSaturated(const char* text) { return std::strtoll(text, nullptr, 10); }

}  // namespace

// Inverting on entry and exit lets calls be chained: the result for one block, passed as the seed
// for the next, gives the CRC of both joined. A length of 0 returns the seed.
std::uint32_t updateCrc32(std::uint32_t seed, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t reg = ~seed;
    for (std::size_t i = 0; i < length; ++i) reg = crcTable[(reg ^ bytes[i]) & 0xFFu] ^ (reg >> 8);
    return ~reg;
}

std::uint8_t scrambleByte(std::uint8_t b, std::size_t i) {
    return static_cast<std::uint8_t>(reverseBits(b) ^ positionMask(i));
}

// Must undo the steps in reverse order, mask first and then bits. At position 1 the mask is 0x0E,
// so 0x41 is stored as 0x82 ^ 0x0E = 0x8C and comes back the same way.
std::uint8_t unscrambleByte(std::uint8_t s, std::size_t i) {
    return reverseBits(static_cast<std::uint8_t>(s ^ positionMask(i)));
}

std::uint32_t checkField(std::uint8_t s) {
    std::uint32_t sum = 0;
    for (int k = 0; k < 8; ++k)
        if (s & (1u << k)) sum += crcTable[1u << k];
    // Split by shifts, low byte first, so the field does not depend on the machine's byte order.
    const unsigned char bytes[4] = {static_cast<unsigned char>(sum), static_cast<unsigned char>(sum >> 8),
                                    static_cast<unsigned char>(sum >> 16),
                                    static_cast<unsigned char>(sum >> 24)};
    return updateCrc32(checkStartValue, bytes, sizeof bytes);
}

void writeStoreRecord(const char* name, std::uint32_t value, std::uint32_t seed, std::uint32_t mask) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value ^ mask);
    engine::SettingsStore::shared().setStringForKey(recordKey(name, seed), text);
}

std::int64_t readStoreRecord(const char* name, std::uint32_t seed, std::uint32_t mask) {
    const std::string text = engine::SettingsStore::shared().getStringForKey(recordKey(name, seed));
    if (text.empty()) return 0;
    // The mask is sign-extended: one with its top bit set, such as firstStoreConstant, also flips
    // the upper 32 bits of the result.
    const std::int64_t widenedMask = static_cast<std::int32_t>(mask);
    return static_cast<std::int64_t>(readDecimalSaturated(text.c_str())) ^ widenedMask;
}

void asdfefdfeadfe::asdfefijflr(const char* text) {
    const std::size_t n = std::strlen(text);
    if (n > maxWords) {
        engine::log("adf: refused to encode a text of %zu bytes (at most %zu)", n, maxWords);
        return;
    }
    words.clear();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), shuffleEngine());
    words.resize(n);
    for (std::size_t p : order) {
        const std::uint8_t s = scrambleByte(static_cast<std::uint8_t>(text[p]), p);
        const std::uint64_t c = checkField(s);
        const std::uint64_t r = static_cast<std::uint64_t>(lrand48());
        // The fields are 64 bits wide before shifting; in 32 bits the check field would lose its
        // upper part.
        words[p] = (c << 23) | (static_cast<std::uint64_t>(s) << 15) | (r & 0x7FFFu);
    }
}

void asdfefdfeadfe::asdfefijflr(int value) {
    // Widened first: the absolute value of INT_MIN does not fit an int.
    const long long absolute = value < 0 ? -static_cast<long long>(value) : value;
    char text[32];
    // The flag comes first: 5 becomes "05", -42 becomes "142" and 0 becomes "00".
    std::snprintf(text, sizeof text, "%d%lld", value < 0 ? 1 : 0, absolute);
    asdfefijflr(text);
}

void asdfefdfeadfe::alsdfefjfr6(char* out, bool terminate, bool* /*flag*/) const {
    for (std::size_t i = 0; i < words.size(); ++i)
        out[i] = static_cast<char>(unscrambleByte(static_cast<std::uint8_t>((words[i] >> 15) & 0xFFu), i));
    if (terminate) out[words.size()] = '\0';
}

void asdfefdfeadfe::alsdfefjfr6(int& value, bool* /*flag*/) const {
    char buffer[32] = {};
    // Leaves the last of the 32 zeroed bytes untouched, which ends the text for the parser. With
    // no words the result is 0.
    const std::size_t n = std::min<std::size_t>(words.size(), 31);
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<char>(unscrambleByte(static_cast<std::uint8_t>((words[i] >> 15) & 0xFFu), i));
    const bool negative = buffer[0] == '1';
    // Saturated to the int range in both directions before the sign flag is applied: a loaded store
    // may hold any digits, and the smallest 64-bit number has no negation.
    constexpr long long kBound = -static_cast<long long>(INT_MIN);
    long long number = std::clamp<long long>(readDecimalSaturated(buffer + 1), -kBound, kBound);
    if (negative) number = -number;
    // The positive side reaches one less than the negative: "02147483648" gives 2147483647, but
    // "12147483648" gives -2147483648.
    value = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

void asdfefdfeadfe::alsdfefjfr(const char* baseName, bool flush) const {
    // The two constants swap roles between the count and the words. A count of 3 is stored as 3 ^
    // 0x510E527F, the text "1359893116".
    writeStoreRecord(baseName, static_cast<std::uint32_t>(words.size()), firstStoreConstant,
                     secondStoreConstant);
    // Only the low 32 bits are saved: noise, scrambled byte and the lowest nine check bits.
    // Decoding needs just bits 15-22.
    for (std::size_t i = 0; i < words.size(); ++i)
        writeStoreRecord(wordRecordName(baseName, i).c_str(), static_cast<std::uint32_t>(words[i]),
                         secondStoreConstant, firstStoreConstant);
    if (flush) engine::SettingsStore::shared().flush();
}

void asdfefdfeadfe::arlsdfefjfr(const char* baseName) {
    const auto count =
        static_cast<std::uint32_t>(readStoreRecord(baseName, firstStoreConstant, secondStoreConstant));
    if (count == 0) return;
    // Checked before the resize, so a damaged count cannot cause a huge allocation or positions
    // beyond the CRC table.
    if (count > maxWords) {
        engine::log("adf: refused a stored count of %u words under \"%s\" (at most %zu)", count, baseName,
                    maxWords);
        return;
    }
    words.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = static_cast<std::uint64_t>(
            readStoreRecord(wordRecordName(baseName, i).c_str(), secondStoreConstant, firstStoreConstant));
}

}  // namespace adf

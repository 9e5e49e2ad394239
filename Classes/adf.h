#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace adf {

/// A short text (or a number turned into one) held as one 64-bit word per byte: noise in bits 0-14,
/// the scrambled byte in bits 15-22, a check field in bits 23-54. Saved to and loaded from the engine's
/// settings store under CRC-derived keys. Main thread.
class asdfefdfeadfe {
public:
    /// Positions index the 256-entry CRC table, so a store holds at most this many words.
    static constexpr std::size_t maxWords = 256;

    asdfefdfeadfe() = default;
    ~asdfefdfeadfe() = default;

    /// Encodes a zero-terminated text, replacing the whole content. A text longer than maxWords bytes is
    /// refused with a log line and the store keeps what it held. One lrand48 draw per byte.
    void asdfefijflr(const char* text);
    /// Encodes a number as the text of its sign flag ("1" negative, "0" otherwise) and absolute value.
    void asdfefijflr(int value);

    /// Writes one decoded byte per word into `out` (which holds at least size() bytes, plus one for the
    /// terminator when `terminate`). `flag` is neither read nor written.
    void alsdfefjfr6(char* out, bool terminate, bool* flag) const;
    /// Decodes a number encoded by asdfefijflr(int); reads at most the first 31 words.
    void alsdfefjfr6(int& value, bool* flag) const;

    /// Saves the count record and one record per word under `baseName`; flushes the settings store when
    /// `flush`. Records of an earlier, longer save are left in the store.
    void alsdfefjfr(const char* baseName, bool flush) const;
    /// Loads what was saved under `baseName`. No count (or 0) leaves the store as it was; a stored count
    /// above maxWords is refused with a log line and leaves the store as it was.
    void arlsdfefjfr(const char* baseName);

    const std::vector<std::uint64_t>& getWords() const { return words; }
    std::size_t size() const { return words.size(); }

private:
    std::vector<std::uint64_t> words;
};

// The store's record format, shared with tests.

/// Seeds the count record's key and masks the word records' values.
inline constexpr std::uint32_t firstStoreConstant = 0xA54FF53Au;
/// Seeds the word records' keys and masks the count record's value.
inline constexpr std::uint32_t secondStoreConstant = 0x510E527Fu;
/// Seeds every check field.
inline constexpr std::uint32_t checkStartValue = 0x3C6EF372u;

/// CRC-32 (reflected, polynomial 0xEDB88320) continued from `seed`; equals zlib's crc32(seed, data, length).
std::uint32_t updateCrc32(std::uint32_t seed, const void* data, std::size_t length);
/// Sets the settings-store text under the key of `name` (CRC from `seed`, as "%u") to (value ^ mask) as "%u".
/// Does not flush.
void writeStoreRecord(const char* name, std::uint32_t value, std::uint32_t seed, std::uint32_t mask);
/// The stored number under the key of `name`, XOR the mask widened from a signed 32-bit number;
/// 0 for a missing or empty record.
std::int64_t readStoreRecord(const char* name, std::uint32_t seed, std::uint32_t mask);

/// The scrambled form of byte `b` at position `i` (i < 256), and back.
std::uint8_t scrambleByte(std::uint8_t b, std::size_t i);
std::uint8_t unscrambleByte(std::uint8_t s, std::size_t i);
/// Check field of a scrambled byte.
std::uint32_t checkField(std::uint8_t s);

}  // namespace adf

// adf::asdfefdfeadfe: a short text held as scrambled words, saved to and loaded from the settings store.
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "Classes/adf.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/game/game_fixture.h"

namespace {

using adf::asdfefdfeadfe;

// Takes bits from the low end of x and pushes them into r from the right, so the first one read
// ends up highest: 0x54 (01010100) becomes 0x2A (00101010).
std::uint8_t reversed(std::uint8_t x) {
    std::uint8_t r = 0;
    for (int k = 0; k < 8; ++k) r = static_cast<std::uint8_t>((r << 1) | ((x >> k) & 1));
    return r;
}

// The position masks, from zlib's own CRC table.
std::uint8_t positionMask(std::size_t i) {
    // Odd positions and positions with remainder 2 modulo 3 each contribute a byte of the table
    // entry. Position 5 gets both, positions 0, 4 and 6 get none and have mask 0. The table has
    // 256 entries, so i must stay below 256, which the store's word limit ensures.
    const auto* table = get_crc_table();
    std::uint8_t m = 0;
    if (i % 2 == 1) m ^= static_cast<std::uint8_t>(table[i] >> 15);
    if (i % 3 == 2) m ^= static_cast<std::uint8_t>(table[i] >> 17);
    return m;
}

// The seed is passed as the CRC so far, so zlib continues from it; 0 starts a fresh checksum.
std::uint32_t zlibCrc(std::uint32_t seed, const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(seed, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The settings-store key of a record, computed with zlib.
std::string keyOf(const std::string& name, std::uint32_t seed) { return std::to_string(zlibCrc(seed, name)); }
// The two constants swap roles between record kinds. A count is keyed with the first and its value
// masked with the second; a word is keyed with the second and masked with the first.
std::string countKey(const std::string& base) { return keyOf(base, adf::firstStoreConstant); }
// The index is appended in decimal before hashing, so word 3 of "base" is keyed by the CRC of
// "base3".
std::string wordKey(const std::string& base, int i) {
    return keyOf(base + std::to_string(i), adf::secondStoreConstant);
}

// A word holds, from the low end, 15 bits of noise, the 8-bit scrambled byte and a 32-bit check
// field. These three helpers take it apart at bits 15 and 23.
std::uint8_t scrambledByte(std::uint64_t word) { return static_cast<std::uint8_t>((word >> 15) & 0xFF); }
std::uint32_t checkBits(std::uint64_t word) { return static_cast<std::uint32_t>(word >> 23); }
std::uint32_t noise(std::uint64_t word) { return static_cast<std::uint32_t>(word & 0x7FFF); }

// The buffer is filled with 0x7f, so the zero expected at its end must have been written by the
// decoding. It is cut off before the text is returned.
std::string decodeText(const asdfefdfeadfe& store) {
    std::string out(store.size() + 1, '\x7f');
    store.alsdfefjfr6(out.data(), true, nullptr);
    EXPECT_EQ(out.back(), '\0');
    out.pop_back();
    return out;
}

// Starts from a value that none of the number tests expect, so a decode that leaves its output
// untouched fails.
int decodeNumber(const asdfefdfeadfe& store) {
    int value = 12345;
    store.alsdfefjfr6(value, nullptr);
    return value;
}

// A fixed generator seed makes a failing round repeatable. Lengths run from 0 to 299, so empty
// input is covered too. The last two checks are the standard CRC-32 check value and the rule that
// no bytes leave the seed unchanged.
TEST(UpdateCrc32, EqualsZlibForAnySeedAndBytes) {
    std::mt19937 random(20261227);
    for (int round = 0; round < 2000; ++round) {
        const std::uint32_t seed = random();
        std::string bytes(random() % 300, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        ASSERT_EQ(adf::updateCrc32(seed, bytes.data(), bytes.size()), zlibCrc(seed, bytes))
            << "seed " << seed << " length " << bytes.size();
    }
    EXPECT_EQ(adf::updateCrc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(adf::updateCrc32(0xDEADBEEFu, "", 0), 0xDEADBEEFu);
}

TEST(ScrambledWords, EachWordCarriesItsScrambledByteAndCheckField) {
    // Bytes such as 0xff and 0x80 are negative where char is signed; they show that no sign
    // extension leaks into the word.
    const std::string text = "The quick brown fox \x01\xff\x80 jumps";
    asdfefdfeadfe store;
    store.asdfefijflr(text.c_str());
    ASSERT_EQ(store.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint64_t word = store.getWords()[i];
        // The bits are reversed first and the position mask applied afterwards. 'T' at position 0
        // is 0x54, reversed 0x2A, and the mask there is 0, so the scrambled byte is 0x2A.
        const auto s =
            static_cast<std::uint8_t>(reversed(static_cast<std::uint8_t>(text[i])) ^ positionMask(i));
        EXPECT_EQ(scrambledByte(word), s) << "position " << i;
        EXPECT_EQ(checkBits(word), adf::checkField(s)) << "position " << i;
        // 15 + 8 + 32 bits fill the word up to bit 54; the rest must be zero.
        EXPECT_EQ(word >> 55, 0u) << "position " << i;
    }
    EXPECT_EQ(decodeText(store), text);
}

// Goes through all 256 scrambled bytes. The sum takes the CRC table entry at index 1 << k for each
// set bit k, so s = 5 adds entries 1 and 4. The sum wraps at 32 bits.
TEST(ScrambledWords, CheckFieldIsTheCrcOfTheTableSumOfTheBits) {
    const auto* table = get_crc_table();
    for (int s = 0; s < 256; ++s) {
        std::uint32_t sum = 0;
        for (int k = 0; k < 8; ++k)
            if (s & (1 << k)) sum += static_cast<std::uint32_t>(table[1 << k]);
        // Low byte first, written out so that the expected value doesn't depend on the machine's
        // byte order.
        const std::string bytes{static_cast<char>(sum), static_cast<char>(sum >> 8),
                                static_cast<char>(sum >> 16), static_cast<char>(sum >> 24)};
        ASSERT_EQ(adf::checkField(static_cast<std::uint8_t>(s)), zlibCrc(adf::checkStartValue, bytes)) << s;
    }
}

TEST(ScrambledWords, SameTextGivesSameScrambleWithNewNoise) {
    const char* text = "same text, twice over";
    asdfefdfeadfe first, second;
    first.asdfefijflr(text);
    second.asdfefijflr(text);
    ASSERT_EQ(first.size(), second.size());
    int noiseDiffers = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Shifting by 15 drops the noise and leaves the scrambled byte and the check field, which
        // depend on the text and position alone.
        EXPECT_EQ(first.getWords()[i] >> 15, second.getWords()[i] >> 15) << "position " << i;
        noiseDiffers += noise(first.getWords()[i]) != noise(second.getWords()[i]);
    }
    // Random noise may coincide at a single position, so one difference among the 21 words is
    // enough.
    EXPECT_GT(noiseDiffers, 0);
}

TEST(ScrambledWords, EmptyTextHasNoWords) {
    asdfefdfeadfe store;
    store.asdfefijflr("abc");
    // Encoding replaces what the store held, so the three earlier words must be gone.
    store.asdfefijflr("");
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(decodeText(store), "");
}

// `text` is the encoded form: a sign flag, '0' or '1', followed by the digits of the absolute
// value. Zero takes flag '0', giving "00".
struct NumberCase {
    int value;
    const char* text;
};

// Names the case by its value (ctest lists cases by their printed parameter).
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value; }

class ScrambledNumbers : public ::testing::TestWithParam<NumberCase> {};

// Checks the intermediate text as well as the round trip; a wrong flag that encoding and decoding
// agreed on would pass the second check alone.
TEST_P(ScrambledNumbers, EncodeAsSignFlagAndDigitsAndDecodeBack) {
    asdfefdfeadfe store;
    store.asdfefijflr(GetParam().value);
    EXPECT_EQ(decodeText(store), GetParam().text);
    EXPECT_EQ(decodeNumber(store), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, ScrambledNumbers,
                         ::testing::Values(NumberCase{0, "00"}, NumberCase{-7, "17"}, NumberCase{42, "042"},
                                           NumberCase{INT_MAX, "02147483647"},
                                           // The absolute value of INT_MIN is taken without overflow.
                                           NumberCase{INT_MIN, "12147483648"}));

// The flag is byte 0, the 29 zeros are bytes 1 to 29 and the 7 is byte 30, the last one read. The
// six nines start at byte 31.
TEST(ScrambledNumbers, DecodingReadsOnlyTheFirst31Words) {
    // Byte 31 onwards would make the number 7999999 if it were read.
    const std::string text = "0" + std::string(29, '0') + "7" + "999999";
    asdfefdfeadfe store;
    store.asdfefijflr(text.c_str());
    ASSERT_EQ(store.size(), 37u);
    EXPECT_EQ(decodeNumber(store), 7);
}

// The longest texts here have 31 bytes, exactly what decoding reads. In "1-9223372036854775808"
// the digits give the smallest 64-bit number; negating it has no 64-bit result, yet the answer
// must be INT_MAX.
TEST(ScrambledNumbers, DigitsBeyondTheIntRangeSaturate) {
    // A stored word may hold a sign of its own after the sign flag, down to and past the smallest
    // 64-bit number; the flag then negates a negative number.
    const struct {
        std::string text;
        int value;
    } cases[] = {
        {"0" + std::string(30, '9'), INT_MAX},
        {"1" + std::string(30, '9'), INT_MIN},
        {"0-" + std::string(29, '9'), INT_MIN},
        {"1-" + std::string(29, '9'), INT_MAX},
        {"1-9223372036854775808", INT_MAX},
        {"0-9223372036854775808", INT_MIN},
        {"1-2147483648", INT_MAX},
        {"12147483648", INT_MIN},
        {"02147483647", INT_MAX},
        {"1-7", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        asdfefdfeadfe store;
        store.asdfefijflr(c.text.c_str());
        EXPECT_EQ(decodeNumber(store), c.value);
    }
}

class ScrambledStoreRecords : public gametest::ServicesTest {
protected:
    // Looks the store up at each call and keeps no reference, so a test that restarts the program
    // gets the current one.
    engine::SettingsStore& settings() { return engine::SettingsStore::shared(); }
};

TEST_F(ScrambledStoreRecords, SaveThenLoadGivesTheTextBack) {
    asdfefdfeadfe saved;
    saved.asdfefijflr("best:8000");
    saved.alsdfefjfr("base", true);

    // The nine characters give a count of 9, masked by XOR before it is stored as decimal text.
    EXPECT_EQ(settings().getStringForKey(countKey("base")), std::to_string(9u ^ adf::secondStoreConstant));
    // Just the low 32 bits of a word are stored: the noise, the scrambled byte and the lowest 9
    // bits of the check field. Decoding still gives the text back.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(settings().getStringForKey(wordKey("base", i)),
                  std::to_string(static_cast<std::uint32_t>(saved.getWords()[i]) ^ adf::firstStoreConstant));

    restartProgram();  // the flush put the records on disk
    asdfefdfeadfe loaded;
    loaded.arlsdfefjfr("base");
    ASSERT_EQ(loaded.size(), 9u);
    EXPECT_EQ(decodeText(loaded), "best:8000");
    // Loading XORs the stored number with the mask widened as a signed value, so the upper half of
    // a loaded word is all zeros or all ones, depending on the mask's top bit. It therefore need
    // not equal the saved word's upper half.
    const std::uint64_t widenedMaskHigh = static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                              static_cast<std::int32_t>(adf::firstStoreConstant))) >>
                                          32;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(static_cast<std::uint32_t>(loaded.getWords()[i]),
                  static_cast<std::uint32_t>(saved.getWords()[i]));
        EXPECT_EQ(loaded.getWords()[i] >> 32, widenedMaskHigh);
    }
}

// The second argument of the save decides whether the settings are flushed. With false the record
// is visible at once but doesn't survive the restart.
TEST_F(ScrambledStoreRecords, SaveWithoutFlushStaysInMemory) {
    asdfefdfeadfe saved;
    saved.asdfefijflr("xyz");
    saved.alsdfefjfr("unflushed", false);
    EXPECT_TRUE(settings().hasKey(countKey("unflushed")));
    restartProgram();
    EXPECT_FALSE(settings().hasKey(countKey("unflushed")));
}

// Keys depend on the base name and index, values also on the noise drawn at encoding. The text is
// encoded again before the second save, since that is what draws new noise.
TEST_F(ScrambledStoreRecords, TwoSavesOfOneTextWriteTheSameKeysWithDifferentValues) {
    asdfefdfeadfe store;
    store.asdfefijflr("abcdefghijklmnop");
    store.alsdfefjfr("twice", false);
    std::vector<std::string> firstValues;
    for (int i = 0; i < 16; ++i) firstValues.push_back(settings().getStringForKey(wordKey("twice", i)));
    store.asdfefijflr("abcdefghijklmnop");
    store.alsdfefjfr("twice", false);
    int changed = 0;
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(settings().hasKey(wordKey("twice", i)));
        changed += settings().getStringForKey(wordKey("twice", i)) != firstValues[i];
    }
    EXPECT_GT(changed, 0);
}

// A stored count of zero and a missing count record are both treated as nothing to load, so a
// store that already holds text keeps it.
TEST_F(ScrambledStoreRecords, EmptySaveWritesOnlyAZeroCountAndItsLoadChangesNothing) {
    asdfefdfeadfe empty;
    empty.alsdfefjfr("nothing", false);
    EXPECT_EQ(settings().getStringForKey(countKey("nothing")), std::to_string(adf::secondStoreConstant));
    EXPECT_FALSE(settings().hasKey(wordKey("nothing", 0)));

    asdfefdfeadfe holding;
    holding.asdfefijflr("kept");
    holding.arlsdfefjfr("nothing");
    EXPECT_EQ(decodeText(holding), "kept");

    asdfefdfeadfe fresh;
    fresh.arlsdfefjfr("never saved");
    EXPECT_EQ(fresh.size(), 0u);
}

// Saving writes the words in use and removes none, so words 3 and 4 of "12345" remain. The new
// count of 3 keeps them from being loaded.
TEST_F(ScrambledStoreRecords, ShorterSaveLeavesTheLongerOnesWordsBehind) {
    asdfefdfeadfe store;
    store.asdfefijflr("12345");
    store.alsdfefjfr("shrink", false);
    store.asdfefijflr("abc");
    store.alsdfefjfr("shrink", false);
    EXPECT_TRUE(settings().hasKey(wordKey("shrink", 3)));
    EXPECT_TRUE(settings().hasKey(wordKey("shrink", 4)));

    asdfefdfeadfe loaded;
    loaded.arlsdfefjfr("shrink");
    EXPECT_EQ(decodeText(loaded), "abc");
}

// The count still says 5, so the gap is loaded as a plain 0, without the mask applied.
TEST_F(ScrambledStoreRecords, DeletedWordRecordLoadsAsZero) {
    asdfefdfeadfe store;
    store.asdfefijflr("hello");
    store.alsdfefjfr("holes", false);
    settings().removeKey(wordKey("holes", 2));

    asdfefdfeadfe loaded;
    loaded.arlsdfefjfr("holes");
    ASSERT_EQ(loaded.size(), 5u);
    EXPECT_EQ(loaded.getWords()[2], 0u);
    const std::string text = decodeText(loaded);
    // Undoing the scramble applies the position mask to the zero byte and then reverses the bits,
    // which leaves the reversed mask in place of the first 'l'.
    EXPECT_EQ(static_cast<std::uint8_t>(text[2]), reversed(positionMask(2)));
    EXPECT_EQ(text.substr(0, 2) + text.substr(3), "helo");
}

// Unlike a missing record, one that is present goes through the XOR: text without a number counts
// as 0, and 0 XOR the widened mask is the mask.
TEST_F(ScrambledStoreRecords, WordRecordWithoutANumberReadsAsTheMask) {
    asdfefdfeadfe store;
    store.asdfefijflr("ab");
    store.alsdfefjfr("junk", false);
    settings().setStringForKey(wordKey("junk", 1), "not a number");
    asdfefdfeadfe loaded;
    loaded.arlsdfefjfr("junk");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.getWords()[1], static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                        static_cast<std::int32_t>(adf::firstStoreConstant))));
}

// Fills the table to its limit of 256 words. The text is passed as a C string, so it must contain
// no zero byte; letters in a cycle of 26 also make misplaced words visible.
TEST_F(ScrambledStoreRecords, LongestTextRoundTrips) {
    std::string text(asdfefdfeadfe::maxWords, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
    asdfefdfeadfe store;
    store.asdfefijflr(text.c_str());
    ASSERT_EQ(store.size(), 256u);
    store.alsdfefjfr("long", false);
    asdfefdfeadfe loaded;
    loaded.arlsdfefjfr("long");
    EXPECT_EQ(decodeText(loaded), text);
}

// A count is unmasked before it is checked, so the damaged values are built by masking the count
// they should yield: 257 is the first one over the limit. A refused load must leave the earlier
// content whole.
TEST_F(ScrambledStoreRecords, DamagedCountIsRefusedAndLeavesTheStoreUnchanged) {
    asdfefdfeadfe saved;
    saved.asdfefijflr("ok");
    saved.alsdfefjfr("damaged", false);

    const struct {
        const char* what;
        std::string text;
    } damages[] = {
        {"one past the table", std::to_string(257u ^ adf::secondStoreConstant)},
        {"huge", std::to_string(0xFFFFFFFFu ^ adf::secondStoreConstant)},
        {"no number (reads as the mask)", "garbage"},
        {"beyond 64 bits", "99999999999999999999999999"},
    };
    for (const auto& damage : damages) {
        settings().setStringForKey(countKey("damaged"), damage.text);
        // Cleared for each case, so that the count of 1 below belongs to this load alone.
        engine::LogCapture::clear();
        asdfefdfeadfe loaded;
        loaded.asdfefijflr("before");
        loaded.arlsdfefjfr("damaged");
        EXPECT_EQ(decodeText(loaded), "before") << damage.what;
        EXPECT_EQ(engine::LogCapture::count("adf: refused a stored count"), 1) << damage.what;
    }
}

// A text of 257 bytes is refused as a whole and not cut to 256, so the store keeps its earlier
// text.
TEST_F(ScrambledStoreRecords, TextLongerThanTheTableIsRefused) {
    asdfefdfeadfe store;
    store.asdfefijflr("kept");
    store.asdfefijflr(std::string(asdfefdfeadfe::maxWords + 1, 'x').c_str());
    EXPECT_EQ(decodeText(store), "kept");
    EXPECT_EQ(engine::LogCapture::count("adf: refused to encode a text of 257 bytes"), 1);
}

}  // namespace

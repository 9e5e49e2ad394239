/*
 * Converts text between standard UTF-8 and the form JNI uses, one code point at a time. Both
 * directions run the same strict decoder over the input and re-encode what it yields; they differ
 * in two flags that let surrogates and the two-byte NUL through. Malformed input does not fail a
 * conversion: it costs one input byte and yields U+FFFD, so both loops always advance.
 */
#include "platform/engine/jni/ModifiedUtf8.h"

#include <cstdint>

namespace engine {
namespace {

void appendThreeBytes(std::string& out, uint32_t unit) {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        appendThreeBytes(out, cp);
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

const uint32_t kReplacement = 0xFFFD;

// Decodes one sequence at `i` of up to four bytes; false when it is not well-formed UTF-8
// (CESU surrogates allowed when `allowSurrogates`).
bool decode(std::string_view s, size_t& i, uint32_t& cp, bool allowSurrogates, bool allowNulPair) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t lead = byte(i);
    size_t length;
    // Smallest code point that needs this length. A lower result is an overlong form: C1 81
    // decodes to 0x41, which fits one byte, so it is refused.
    uint32_t min;
    if (lead < 0x80) {
        cp = lead;
        i += 1;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (i + length > s.size()) return false;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // C0 80 decodes to 0, below the two-byte minimum, and passes only through this exception.
    bool nulPair = allowNulPair && length == 2 && cp == 0;
    if ((cp < min && !nulPair) || cp > 0x10FFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF && !allowSurrogates) return false;
    // The index moves only on success; after a failure the callers step over one byte themselves.
    i += length;
    return true;
}

}  // namespace

std::string toModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        uint32_t cp;
        if (!decode(utf8, i, cp, false, false)) {
            cp = kReplacement;
            ++i;
        }
        if (cp == 0) {
            out += "\xC0\x80";
        } else if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: its top ten bits 0x3D give D83D, its low ten bits 0x200 give
            // DE00.
            cp -= 0x10000;
            appendThreeBytes(out, 0xD800 | (cp >> 10));
            appendThreeBytes(out, 0xDC00 | (cp & 0x3FF));
        } else {
            appendUtf8(out, cp);
        }
    }
    return out;
}

std::string fromModifiedUtf8(std::string_view modified) {
    std::string out;
    out.reserve(modified.size());
    size_t i = 0;
    while (i < modified.size()) {
        uint32_t cp;
        if (!decode(modified, i, cp, true, true)) {
            cp = kReplacement;
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDBFF) {
            // Looks ahead with its own index, so a following unit that is no low surrogate is
            // decoded again on the next pass.
            size_t next = i;
            uint32_t low;
            if (next < modified.size() && decode(modified, next, low, true, true) && low >= 0xDC00 &&
                low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            } else {
                cp = kReplacement;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace engine

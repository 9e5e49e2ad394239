/*
 * Turns a map of strings into one checkable block of bytes and back. Writing builds the header and
 * records, then a trailer computed over them. Reading goes the other way round: it checks the
 * header, finds the trailer from the end, verifies the checksum, and only then walks the records.
 * The parser insists on the exact spelling the writer produces, so numbers, key order and record
 * count must change on both sides together.
 */
#include "platform/engine/settings/SettingsFile.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

constexpr std::string_view kHeader = "ZOLK-SETTINGS 1\n";
constexpr std::string_view kTrailer = "END ";

std::uint32_t checksum(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a uInt length; feed large inputs in pieces.
    while (!bytes.empty()) {
        const std::size_t n = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
        bytes.remove_prefix(n);
    }
    return static_cast<std::uint32_t>(crc);
}

// Reads a decimal number ending with `stop` from the front of `in`. Only the form serializeSettings()
// writes is taken (no leading zeros), so a file has one spelling.
bool takeNumber(std::string_view& in, char stop, std::size_t& value) {
    const char* begin = in.data();
    const char* end = in.data() + in.size();
    // "0 " is taken but "07 " is refused.
    if (in.size() >= 2 && in[0] == '0' && in[1] != stop) return false;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars reports a number too large for size_t as an error, and reaching the end means
    // that `stop` never came.
    if (ec != std::errc() || ptr == begin || ptr == end || *ptr != stop) return false;
    in.remove_prefix(static_cast<std::size_t>(ptr - begin) + 1);
    return true;
}

bool fail(std::string* error, const char* reason) {
    if (error != nullptr) *error = reason;
    return false;
}

}  // namespace

std::string serializeSettings(const std::map<std::string, std::string>& values) {
    std::string out(kHeader);
    for (const auto& [key, value] : values) {
        // Key "ab" with value "xyz" becomes "2 3", a newline, "abxyz" and a newline. With the
        // lengths given first, keys and values need no escaping even if they hold newlines.
        out += std::to_string(key.size());
        out += ' ';
        out += std::to_string(value.size());
        out += '\n';
        out += key;
        out += value;
        out += '\n';
    }
    char trailer[64];
    // The checksum must be taken before the trailer is appended, because the parser computes it
    // over the bytes in front of "END ".
    std::snprintf(trailer, sizeof trailer, "%zu %08x\n", values.size(), static_cast<unsigned>(checksum(out)));
    out += kTrailer;
    out += trailer;
    return out;
}

bool parseSettings(std::string_view bytes, std::map<std::string, std::string>& out, std::string* error) {
    out.clear();
    if (bytes.substr(0, kHeader.size()) != kHeader) return fail(error, "not a settings file (bad header)");
    // The last match is the right one: a value may contain "END " too, but the trailer's own
    // digits cannot.
    const std::size_t trailerAt = bytes.rfind(kTrailer);
    if (trailerAt == std::string_view::npos || trailerAt < kHeader.size()) return fail(error, "no trailer");

    std::string_view trailer = bytes.substr(trailerAt + kTrailer.size());
    std::size_t count = 0;
    if (!takeNumber(trailer, ' ', count)) return fail(error, "bad trailer");
    // Eight hex digits and the newline must be all that is left, so bytes added after the trailer
    // are refused.
    if (trailer.size() != 9 || trailer[8] != '\n') return fail(error, "bad trailer");
    std::uint32_t stored = 0;
    // from_chars would accept capital letters as well; the writer uses small ones only.
    for (int i = 0; i < 8; ++i)
        if (std::string_view("0123456789abcdef").find(trailer[i]) == std::string_view::npos)
            return fail(error, "bad trailer");
    auto [ptr, ec] = std::from_chars(trailer.data(), trailer.data() + 8, stored, 16);
    if (ec != std::errc() || ptr != trailer.data() + 8) return fail(error, "bad trailer");
    if (stored != checksum(bytes.substr(0, trailerAt))) return fail(error, "checksum mismatch");

    std::string_view body = bytes.substr(kHeader.size(), trailerAt - kHeader.size());
    // Records gather in a local map, so a failure halfway leaves `out` empty.
    std::map<std::string, std::string> values;
    while (!body.empty()) {
        std::size_t keySize = 0;
        std::size_t valueSize = 0;
        if (!takeNumber(body, ' ', keySize) || !takeNumber(body, '\n', valueSize))
            return fail(error, "bad record header");
        // Subtracting step by step avoids a sum that could wrap around for huge lengths. With 10
        // bytes left and lengths 4 and 6, nothing remains for the closing newline, so the record
        // is refused.
        if (keySize > body.size() || valueSize > body.size() - keySize ||
            body.size() - keySize - valueSize < 1)
            return fail(error, "record runs past the end");
        if (body[keySize + valueSize] != '\n') return fail(error, "bad record end");
        std::string key(body.substr(0, keySize));
        // Written in key order: anything else (a repeated key too) was not written by us.
        if (!values.empty() && !(values.rbegin()->first < key)) return fail(error, "records out of order");
        values.emplace_hint(values.end(), std::move(key), std::string(body.substr(keySize, valueSize)));
        body.remove_prefix(keySize + valueSize + 1);
    }
    if (values.size() != count) return fail(error, "record count mismatch");
    out = std::move(values);
    return true;
}

}  // namespace engine

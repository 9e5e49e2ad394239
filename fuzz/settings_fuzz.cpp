#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/settings/SettingsFile.h"

namespace {

void check(std::string_view bytes) {
    std::map<std::string, std::string> values;
    if (!engine::parseSettings(bytes, values)) {
        if (!values.empty()) __builtin_trap();  // a refused file leaves nothing behind
        return;
    }
    // What loads must write back to the same bytes and load again unchanged.
    const std::string written = engine::serializeSettings(values);
    if (written != bytes) __builtin_trap();
    std::map<std::string, std::string> again;
    if (!engine::parseSettings(written, again) || again != values) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check(input);
    // The checksum stops almost every mutation at the trailer; seal the input as records too (first byte:
    // the record count) so the record reader itself is explored.
    if (size == 0) return 0;
    std::string sealed = "ZOLK-SETTINGS 1\n";
    sealed.append(input.substr(1));
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "END %u %08lx\n", unsigned(data[0] % 8),
                  crc32(0L, reinterpret_cast<const Bytef*>(sealed.data()), static_cast<uInt>(sealed.size())));
    sealed += trailer;
    check(sealed);
    return 0;
}

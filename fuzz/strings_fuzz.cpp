// The localisation service's strings-file parser on arbitrary bytes, and the format check on every value
// it yields: a value judged safe must format without reading arguments it was not given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "extensions/qv_localized/qv_format.h"
#include "extensions/qv_localized/qv_localized.h"
#include "platform/engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::LogCapture::setEcho(false);
        return true;
    }();
    (void)quiet;
    engine::LogCapture::clear();

    std::map<std::string, std::string> table;
    qv::parseStringsData(table, std::string(reinterpret_cast<const char*>(data), size));

    char buffer[256];
    for (const auto& [key, value] : table) {
        if (key.find('\n') != std::string::npos) std::abort();
        std::string signature;
        if (!qv::printfSignature(value, signature)) continue;
        if (signature.empty())
            std::snprintf(buffer, sizeof buffer, value.c_str(), 0);
        else if (signature == "i")
            std::snprintf(buffer, sizeof buffer, value.c_str(), 7);
        else if (signature == "s")
            std::snprintf(buffer, sizeof buffer, value.c_str(), "x");
        else if (signature == "d")
            std::snprintf(buffer, sizeof buffer, value.c_str(), 1.5);
        else if (signature == "ii")
            std::snprintf(buffer, sizeof buffer, value.c_str(), 1, 2);
    }
    return 0;
}

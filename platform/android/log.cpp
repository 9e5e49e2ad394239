/*
 * Carries Android's log calls over to the engine log: print collects its arguments for vprint,
 * which formats them into a string of the exact size and passes it to write, where the line is put
 * together.
 */
#include "platform/android/log.h"

#include <cstdio>
#include <string>

#include "platform/engine/base/Log.h"

namespace {

char priorityLetter(int prio) {
    switch (prio) {
        case ANDROID_LOG_VERBOSE:
            return 'V';
        case ANDROID_LOG_DEBUG:
            return 'D';
        case ANDROID_LOG_INFO:
            return 'I';
        case ANDROID_LOG_WARN:
            return 'W';
        case ANDROID_LOG_ERROR:
            return 'E';
        case ANDROID_LOG_FATAL:
            return 'F';
        default:
            return '?';
    }
}

}  // namespace

extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
    // Android drops silent lines; null tag or text are logged as empty rather than crashing.
    if (prio == ANDROID_LOG_SILENT) return 0;
    std::string body = text != nullptr ? text : "";
    std::string line;
    line += priorityLetter(prio);
    line += '/';
    line += tag != nullptr ? tag : "";
    line += ": ";
    line += body;
    engine::logLine(line);
    // Counts the text without its prefix: "hi" at debug priority under the tag "main" logs
    // "D/main: hi" and returns 2.
    return static_cast<int>(body.size());
}

extern "C" int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
    if (fmt == nullptr) return __android_log_write(prio, tag, "");
    // Measuring consumes an argument list, so it runs on a copy and leaves ap for the real
    // formatting.
    va_list copy;
    va_copy(copy, ap);
    int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (size < 0) return size;
    // vsnprintf also writes a terminator: four characters need five bytes, and the resize drops
    // the fifth.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, ap);
    text.resize(static_cast<size_t>(size));
    return __android_log_write(prio, tag, text.c_str());
}

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int written = __android_log_vprint(prio, tag, fmt, ap);
    va_end(ap);
    return written;
}

/*
 * Formats log lines and passes each to one shared capture, which stores it and, while echo is on,
 * copies it to stderr. log() and assertFailed() both end in logLine(), and LogCapture reads the
 * same store. One mutex guards the lines and the echo flag, and readers get copies or counts,
 * never a reference into the store. escapeForLog() is separate: callers apply it to text before
 * logging it.
 */
#include "platform/engine/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct Capture {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool echo = true;
};

Capture& capture() {
    static Capture* instance = new Capture;  // outlives every static destructor that may still log
    return *instance;
}

}  // namespace

void logLine(const std::string& line) {
    Capture& c = capture();
    // Held through the stderr write as well, so both outputs show lines from different threads in
    // the same order.
    std::lock_guard<std::mutex> lock(c.mutex);
    // Bounded so that a long soak does not grow memory through the capture.
    if (c.lines.size() >= 200000) c.lines.erase(c.lines.begin(), c.lines.begin() + 100000);
    c.lines.push_back(line);
    if (c.echo) std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The arguments are walked twice, once to measure and once to write, and a va_list cannot be
    // reused after vsnprintf has consumed it.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // The measured size leaves out the terminating null, hence the + 1: "id %d" with 42 measures 5
    // and needs 6, the last landing on the string's own terminator. A negative size means a
    // formatting error and logs an empty line.
    if (size > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    logLine(line);
}

namespace {

// Length of the well-formed UTF-8 sequence at s[0] (at most `left` bytes), or 0 when there is none.
std::size_t utf8SequenceLength(const unsigned char* s, std::size_t left) {
    const unsigned c = s[0];
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // range of the second byte
    // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms. Stray
    // continuation bytes, 0x80 to 0xBF, match no branch and leave length 0.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // overlong
        if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        // These two limits keep four-byte sequences within U+10000 to U+10FFFF.
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    }
    // Has to precede the reads of s[1] and beyond, which may lie past the end of the text.
    if (length == 0 || length > left) return 0;
    if (s[1] < low || s[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((s[i] & 0xC0u) != 0x80u) return 0;
    // C1 controls (U+0080..U+009F) act as terminal escapes too.
    if (c == 0xC2 && s[1] <= 0x9F) return 0;
    return length;
}

}  // namespace

std::string escapeForLog(std::string_view text, std::size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    // The limit counts input bytes, so the result can be longer: each escaped byte takes four
    // characters.
    const std::size_t end = std::min(text.size(), maxBytes);
    std::string out;
    out.reserve(end + 8);
    std::size_t at = 0;
    while (at < end) {
        const unsigned char c = s[at];
        if (c == '\\') {
            out += "\\\\";
            ++at;
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            // Only the bytes before the cut are offered, so a character split by it is escaped,
            // not copied in part. With one byte left, 0xC3 0xA9 comes out as "\xc3" followed by
            // "...".
            ++at;
        } else if (const std::size_t n = c >= 0x80 ? utf8SequenceLength(s + at, end - at) : 0; n != 0) {
            out.append(text.data() + at, n);
            at += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++at;
        }
    }
    if (at < text.size()) out += "...";
    return out;
}

std::vector<std::string> LogCapture::lines() {
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.lines;
}

void LogCapture::clear() {
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.lines.clear();
}

int LogCapture::count(const std::string& text) {
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    int n = 0;
    for (const std::string& line : c.lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::setEcho(bool echo) {
    Capture& c = capture();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.echo = echo;
}

void assertFailed(const char* message, const char* file, const char* function, int line) {
    log("Assert failed: %s", message != nullptr ? message : "");
    log("%s function:%s line:%d", file, function, line);
}

}  // namespace engine

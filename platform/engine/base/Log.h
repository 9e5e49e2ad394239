#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Writes one printf-style line to stderr and to the log capture. Any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Same, with the line already formatted.
void logLine(const std::string& line);

/// Text read from a file, made safe for a log line: control bytes, DEL and bytes of broken UTF-8 become
/// "\xNN" (a backslash becomes "\\"), and text longer than `maxBytes` is cut there with "..." after it.
std::string escapeForLog(std::string_view text, std::size_t maxBytes = 64);

/// What the log has written since the last clear, one entry a line. Tests read it; any thread.
class LogCapture {
public:
    static std::vector<std::string> lines();
    static void clear();
    /// Number of captured lines that contain `text`.
    static int count(const std::string& text);
    /// Stops (or restarts) copying lines to stderr; the capture keeps them either way.
    static void setEcho(bool echo);
};

/// The engine assertion: logs "Assert failed: <message>" and "<file> function:<function> line:<line>",
/// then carries on.
void assertFailed(const char* message, const char* file, const char* function, int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                  \
    do {                                                                          \
        if (!(cond)) ::engine::assertFailed((msg), __FILE__, __func__, __LINE__); \
    } while (0)

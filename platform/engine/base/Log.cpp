#include "engine/base/Log.h"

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
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    logLine(line);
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

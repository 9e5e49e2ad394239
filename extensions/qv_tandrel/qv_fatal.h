#pragma once

namespace qv {

/// Writes the C library's assertion report for `assertion` to stderr and aborts. Unlike assert() it
/// stays in release builds, where a broken set-up must still stop the program.
[[noreturn]] void fatalAssertionFailed(const char* assertion, const char* file, unsigned line,
                                       const char* function);

}  // namespace qv

#define QV_FATAL_ASSERT(cond, msg)                                                                        \
    do {                                                                                                  \
        if (!(cond))                                                                                      \
            ::qv::fatalAssertionFailed(#cond " && \"" msg "\"", __FILE__, __LINE__, __PRETTY_FUNCTION__); \
    } while (0)

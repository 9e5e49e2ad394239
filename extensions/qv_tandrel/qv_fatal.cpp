/*
 * Formats the report behind QV_FATAL_ASSERT and ends the process with abort, so no destructors or
 * atexit handlers run.
 */
#include "extensions/qv_tandrel/qv_fatal.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>

namespace qv {

void fatalAssertionFailed(const char* assertion, const char* file, unsigned line, const char* function) {
    const char* program = program_invocation_short_name;
    // An empty program name or a null function drops its separator too.
    std::fprintf(stderr, "%s%s%s:%u: %s%sAssertion `%s' failed.\n", program, program[0] ? ": " : "", file,
                 line, function ? function : "", function ? ": " : "", assertion);
    std::fflush(stderr);
    std::abort();
}

}  // namespace qv

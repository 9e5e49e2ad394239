// Preloaded into a measured program (LD_PRELOAD): wraps SDL_GL_SwapWindow so the same probe times the
// game and the bare program alike, with nothing added to either. After every swap it writes one line
// "swap N T" (N from 1, T the monotonic clock in ns) to the descriptor ZOLK_PROBE_FD, and at swap
// ZOLK_PROBE_EXIT_AT it adds "memory RSS_KB PEAK_KB" and ends the process at once.
// ZOLK_PROBE_FINISH=1 waits for the GL to finish each frame first, so a frame's drawing counts in it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

struct SDL_Window;

namespace {

using SwapFn = void (*)(SDL_Window*);
using GetProcFn = void* (*)(const char*);

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// VmRSS and VmHWM of this process in kB.
void memory(long& rss, long& peak) {
    rss = peak = -1;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) rss = std::strtol(line + 6, nullptr, 10);
        if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
}

void report(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const SwapFn real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const int fd = static_cast<int>(envNumber("ZOLK_PROBE_FD", -1));
    static const long exitAt = envNumber("ZOLK_PROBE_EXIT_AT", 0);
    static const bool finish = envNumber("ZOLK_PROBE_FINISH", 0) != 0;
    static long swaps = 0;
    if (real != nullptr) real(window);
    if (finish) {
        static const auto getProc = reinterpret_cast<GetProcFn>(dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress"));
        static const auto glFinish =
            getProc != nullptr ? reinterpret_cast<void (*)()>(getProc("glFinish")) : nullptr;
        if (glFinish != nullptr) glFinish();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    ++swaps;
    if (fd < 0) return;
    char line[128];
    int length = std::snprintf(line, sizeof line, "swap %ld %lld\n", swaps,
                               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    report(fd, line, static_cast<std::size_t>(length));
    if (swaps != exitAt) return;
    long rss = 0, peak = 0;
    memory(rss, peak);
    length = std::snprintf(line, sizeof line, "memory %ld %ld\n", rss, peak);
    report(fd, line, static_cast<std::size_t>(length));
    _exit(0);
}

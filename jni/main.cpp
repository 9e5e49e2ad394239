#include "jni/main.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "Classes/AppDelegate.h"
#include "platform/android/log.h"

namespace {

// Every launch must play other blades: the 48-bit generator starts from the system's random device,
// or from the time and the process id where that cannot be read.
void seedRandomness() {
    std::uint64_t seed = 0;
    bool fromDevice = false;
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fromDevice = read(fd, &seed, sizeof seed) == static_cast<ssize_t>(sizeof seed);
        close(fd);
    }
    if (!fromDevice) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        seed = static_cast<std::uint64_t>(now.tv_sec) * 1000000007ULL ^
               static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    }
    srand48(static_cast<long>(seed ^ (seed >> 32)));
}

}  // namespace

void native_app_init(JNIEnv* env, jobject thiz) {
    __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", __func__);
    seedRandomness();
    // The application base registers the delegate as the running application; it lives until exit.
    new GameApp();
}

#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zolktest {

/// Writes a stereo 44.1 kHz Ogg Vorbis file of a sine tone at half scale; false when it cannot.
bool writeSineOgg(const std::string& path, double frequencyHz, double seconds);

/// A sound file that is a pipe, so a test knows where a loader is: a load of it waits inside (first for
/// a writer, then for bytes) until the gate's own thread lets it through with a few bytes of no sound
/// (the load then fails). That thread opens its end once a loader has opened the other, and writes
/// once allow() was called and the thread `sleeper` (a kernel thread id) sleeps, that is waits for
/// something (for the loader, in the tests). Every wait is bounded, so a fault fails the test instead
/// of hanging it.
class SoundGate {
public:
    SoundGate(const std::string& path, pid_t sleeper);
    /// Allows the gate and waits for its thread.
    ~SoundGate();
    SoundGate(const SoundGate&) = delete;
    SoundGate& operator=(const SoundGate&) = delete;

    /// False when the pipe could not be made.
    bool made() const { return made_; }
    const std::string& path() const { return path_; }
    /// Waits until a loader is inside the gate; false when none came.
    bool waitForLoader();
    void allow();
    /// Waits for the gate's thread; true when it let a loader through because it was allowed and the
    /// sleeper slept, not because a bound ran out.
    bool openedAsAsked();

private:
    void letThrough();

    std::string path_;
    pid_t sleeper_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool looked_ = false;  // whether a loader came is known
    bool loaderIn_ = false;
    bool allowed_ = false;
    bool asAsked_ = false;
    std::thread writer_;
};

}  // namespace zolktest

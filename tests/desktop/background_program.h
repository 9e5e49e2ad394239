#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop/process_run.h"

namespace zolktest {

/// A program started through the shell that runs beside the test until it is stopped; killed (SIGKILL)
/// at the end when still running.
class BackgroundProgram {
public:
    /// Runs `prefix` (environment settings, as shell words) then `argv`, in `folder`, its output into
    /// `name`.out / `name`.err there.
    BackgroundProgram(const TempFolder& folder, const std::string& prefix,
                      const std::vector<std::string>& argv, const std::string& name) {
        std::string command = "cd " + shellQuote(folder.path()) + " && exec " + prefix;
        for (const auto& arg : argv) command += " " + shellQuote(arg);
        command += " >" + shellQuote(folder.file(name + ".out")) + " 2>" +
                   shellQuote(folder.file(name + ".err")) + " </dev/null";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~BackgroundProgram() {
        if (pid_ > 0) stop(SIGKILL);
    }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool started() const { return pid_ > 0; }
    /// Sends `signal` and waits for the end; the exit status, or -1 when it ended by a signal.
    int stop(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// Whether it is still running.
    bool running() {
        int status = 0;
        if (pid_ <= 0) return false;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        pid_ = -1;  // ended by itself, and reaped
        return false;
    }

private:
    pid_t pid_ = -1;
};

/// Waits (up to a minute) until the file at `path` holds a whole line, or `program` ended.
inline bool waitForLine(const std::string& path, BackgroundProgram& program) {
    for (int i = 0; i < 1200 && program.running(); ++i) {
        std::ifstream in(path);
        std::string line;
        if (std::getline(in, line) && !in.eof()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace zolktest

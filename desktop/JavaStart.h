#pragma once

#include <string>
#include <thread>

namespace zolk {

/// Makes the process's JVM on a thread of its own, so the window can open meanwhile. wait() (or the
/// destructor) returns once it is made or has failed, which is logged.
class JavaStart {
public:
    /// Starts making a JVM over `classPath` at once.
    explicit JavaStart(std::string classPath);
    ~JavaStart() { wait(); }
    JavaStart(const JavaStart&) = delete;
    JavaStart& operator=(const JavaStart&) = delete;

    void wait();

private:
    std::thread thread_;
};

}  // namespace zolk

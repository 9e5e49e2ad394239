#include "desktop/JavaStart.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/jni/JniHelper.h"

namespace zolk {

JavaStart::JavaStart(std::string classPath)
    : thread_([classPath = std::move(classPath)] {
          // -Xrs: Ctrl+C stays SDL's, which turns it into a clean quit.
          JavaVM* vm = engine::createJavaVM(classPath, {"-Xrs"});
          if (vm == nullptr) {
              engine::log("zolk: no Java side (class path %s): game services do nothing", classPath.c_str());
              return;
          }
          // This thread ends here; the threads that call Java attach themselves.
          vm->DetachCurrentThread();
      }) {}

void JavaStart::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace zolk

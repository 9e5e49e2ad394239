#include "engine/jni/JniHelper.h"

namespace engine {
namespace {
JavaVM* g_vm = nullptr;
}

void JniHelper::setJavaVM(JavaVM* vm) { g_vm = vm; }
JavaVM* JniHelper::getJavaVM() { return g_vm; }
JNIEnv* JniHelper::getEnv() { return nullptr; }
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char*, const char*, const char*) {
    info = {};
    return false;
}
bool JniHelper::clearPendingException(JNIEnv*, const char*) { return false; }
std::string JniHelper::toStdString(JNIEnv*, jstring) { return {}; }
JavaVM* createJavaVM(const std::string&, const std::vector<std::string>&, JNIEnv**) { return nullptr; }

}  // namespace engine

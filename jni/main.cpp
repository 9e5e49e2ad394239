#include "jni/main.h"

#include "Classes/AppDelegate.h"
#include "android/log.h"

void native_app_init(JNIEnv* env, jobject thiz) {
    __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", __func__);
    // The application base registers the delegate as the running application; it lives until exit.
    new GameApp();
}

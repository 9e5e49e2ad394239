// The game as the Java side loads it: libzolk.so resolves completely and exports the start hook and
// the natives the Java classes bind by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(GameLibrary, LoadsWithEverySymbolResolvedAndExportsItsEntries) {
    void* library = dlopen(ZOLK_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // native_app_init(JNIEnv*, jobject) keeps C++ linkage, as the engine glue declares it.
    for (const char* symbol : {"_Z15native_app_initP7JNIEnv_P8_jobject",
                               "Java_com_quorbvex_qvads_Ads_sharedOnWillPresentInterstitial",
                               "Java_com_quorbvex_qvads_Ads_sharedOnDidDismissInterstitial",
                               "Java_com_quorbvex_qvads_Ads_sharedOnVideoRewardReceived",
                               "Java_com_quorbvex_qvhelper_Helper_sharedOnDialogBoxCallback"})
        EXPECT_NE(dlsym(library, symbol), nullptr) << symbol;
    dlclose(library);
}

}  // namespace

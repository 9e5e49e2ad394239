/*
 * Carries ad requests from the game to static methods of the Java ads class, and carries that
 * class's events back to the registered observers. Outgoing calls name a Java method and a JNI
 * signature and go through JniStaticCall. Incoming ones enter at the exported C functions at the
 * end, which fetch the shared Ads object and let it tell its observers. Observers must therefore
 * be added to the object that shared returns; those of a separately made Ads are not reached from
 * Java.
 */
#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"

#include "extensions/qv_tandrel/qv_fatal.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/engine/jni/JniStaticCall.h"

namespace qv {
namespace {

// Written with slashes, the form FindClass expects; the outgoing calls and the native registration
// both use it.
const char* const kAdsClass = "com/quorbvex/qvads/Ads";

// One void call of the ads class with text arguments.
template <typename... Texts>
void callTexts(const char* method, const char* signature, const Texts&... texts) {
    // The signature must list one String for each text, in the same order, since the compiler
    // cannot compare the two.
    engine::JniStaticCall call(kAdsClass, method, signature);
    call.callVoid(call.text(texts)...);
}

void callInt(const char* method, int value) {
    engine::JniStaticCall(kAdsClass, method, "(I)V").callVoid(static_cast<jint>(value));
}

}  // namespace

std::shared_ptr<Ads> Ads::shared() {
    static std::shared_ptr<Ads> instance;
    // Created at first use and then kept by the static pointer, so callers may drop their copies
    // freely.
    if (!instance) instance = std::make_shared<Ads>();
    return instance;
}

Ads::Ads() {}
Ads::~Ads() {}

void Ads::initNetwork(AdNetworks network, const AdNetworkParams* params) {
    switch (network) {
        case AdMob: {
            // dynamic_cast gives null both for a null pointer and for a record of another type, so
            // the one check below covers both cases before a field is read.
            auto adMobParams = dynamic_cast<const AdMobParams*>(params);
            // A programming error: it stops the process in every build.
            QV_FATAL_ASSERT(adMobParams != 0, "Ads::initNetwork: wrong network parameters.");
            callTexts("sharedInitAdMob", "(Ljava/lang/String;Ljava/lang/String;)V",
                      adMobParams->firstAdUnitId, adMobParams->secondAdUnitId);
            break;
        }
        case Chartboost: {
            auto cbParams = dynamic_cast<const ChartboostParams*>(params);
            QV_FATAL_ASSERT(cbParams != 0, "Ads::initNetwork: wrong network parameters.");
            callTexts("sharedInitChartboost", "(Ljava/lang/String;Ljava/lang/String;)V", cbParams->appId,
                      cbParams->appSignature);
            break;
        }
        case AppLovin: {
            auto alParams = dynamic_cast<const AppLovinParams*>(params);
            QV_FATAL_ASSERT(alParams != 0, "Ads::initNetwork: wrong network parameters.");
            callTexts("sharedInitAppLovin", "(Ljava/lang/String;)V", alParams->sdkKey);
            break;
        }
        case AdColony: {
            auto acParams = dynamic_cast<const AdColonyParams*>(params);
            QV_FATAL_ASSERT(acParams != 0, "Ads::initNetwork: wrong network parameters.");
            callTexts("sharedInitAdColony", "(Ljava/lang/String;Ljava/lang/String;)V", acParams->firstValue,
                      acParams->secondValue);
            break;
        }
        default:
            break;
    }
}

void Ads::setMinDelayBetweenEvents(unsigned int delay) {
    callInt("sharedSetMinDelayBetweenEvents", static_cast<int>(delay));
}

void Ads::showBanner(BannerNetworks network) { callInt("sharedShowBanner", network); }

void Ads::hideBanner(BannerNetworks network) { callInt("sharedHideBanner", network); }

float Ads::getBannerHeight(BannerNetworks network) {
    return engine::JniStaticCall(kAdsClass, "sharedGetBannerHeight", "(I)F")
        .callFloat(static_cast<jint>(network));
}

void Ads::addNetworkToEvent(InterstitialNetworks network, std::string event) {
    engine::JniStaticCall call(kAdsClass, "sharedAddNetworkToEvent", "(ILjava/lang/String;)V");
    call.callVoid(static_cast<jint>(network), call.text(event));
}

void Ads::onEvent(std::string event, bool flag) {
    engine::JniStaticCall call(kAdsClass, "sharedOnEvent", "(Ljava/lang/String;I)V");
    // The flag travels as an int because the signature says I, not Z.
    call.callVoid(call.text(event), static_cast<jint>(flag ? 1 : 0));
}

void Ads::showRewardedVideo(RewardedVideoNetworks network) { callInt("sharedShowRewardedVideo", network); }

void Ads::addObserver(AdsObserver* observer) { observers[observer] = observer; }

// Removing an observer that is not registered changes nothing.
void Ads::removeObserver(AdsObserver* observer) { observers.erase(observer); }

void Ads::onWillPresentInterstitial() {
    // The copy is taken before the first call. An observer added meanwhile first hears the next
    // event, and one removed meanwhile is still called in this round, so it must stay alive until
    // the walk ends.
    auto walk = observers;
    for (auto& entry : walk) entry.second->onWillPresentInterstitial();
}

void Ads::onDidDismissInterstitial() {
    auto walk = observers;
    for (auto& entry : walk) entry.second->onDidDismissInterstitial();
}

void Ads::onVideoRewardReceived(RewardedVideoNetworks network, unsigned int amount) {
    auto walk = observers;
    for (auto& entry : walk) entry.second->onVideoRewardReceived(network, amount);
}

bool registerAdsNatives(JNIEnv* env) {
    if (env == nullptr) return false;
    jclass ads = env->FindClass(kAdsClass);
    if (ads == nullptr) {
        // A failed FindClass leaves a Java exception pending, and few JNI calls are allowed until
        // it is cleared.
        env->ExceptionClear();
        engine::log("qv::Ads: class %s not found; its native methods stay unbound", kAdsClass);
        return false;
    }
    const JNINativeMethod methods[] = {
        {const_cast<char*>("sharedOnWillPresentInterstitial"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_quorbvex_qvads_Ads_sharedOnWillPresentInterstitial)},
        {const_cast<char*>("sharedOnDidDismissInterstitial"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_quorbvex_qvads_Ads_sharedOnDidDismissInterstitial)},
        {const_cast<char*>("sharedOnVideoRewardReceived"), const_cast<char*>("(II)V"),
         reinterpret_cast<void*>(&Java_com_quorbvex_qvads_Ads_sharedOnVideoRewardReceived)},
    };
    // The 3 must equal the number of rows in methods.
    bool ok = env->RegisterNatives(ads, methods, 3) == JNI_OK;
    if (!ok) engine::JniHelper::clearPendingException(env, "qv::Ads: RegisterNatives");
    env->DeleteLocalRef(ads);
    return ok;
}

}  // namespace qv

extern "C" {

JNIEXPORT void JNICALL Java_com_quorbvex_qvads_Ads_sharedOnWillPresentInterstitial(JNIEnv*, jclass) {
    std::shared_ptr<qv::Ads> ads = qv::Ads::shared();
    ads->onWillPresentInterstitial();
}

JNIEXPORT void JNICALL Java_com_quorbvex_qvads_Ads_sharedOnDidDismissInterstitial(JNIEnv*, jclass) {
    std::shared_ptr<qv::Ads> ads = qv::Ads::shared();
    ads->onDidDismissInterstitial();
}

JNIEXPORT void JNICALL Java_com_quorbvex_qvads_Ads_sharedOnVideoRewardReceived(JNIEnv*, jclass, jint network,
                                                                               jint amount) {
    std::shared_ptr<qv::Ads> ads = qv::Ads::shared();
    // The Java int becomes the enum value unchanged, so the numbers have to agree on both sides: 1
    // arrives as RewardedVideoAppLovin.
    ads->onVideoRewardReceived(static_cast<qv::RewardedVideoNetworks>(network),
                               static_cast<unsigned int>(amount));
}
}

#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <string>

#include "extensions/qv_ads/android_lib/jni/AdNetworkParams.h"
#include "extensions/qv_ads/android_lib/jni/AdsObserver.h"

namespace qv {

/// The bridge to the Java ads class "com/quorbvex/qvads/Ads". Java-bound operations are one
/// synchronous static call each on the caller's thread; they do nothing when the class or
/// method is missing. Observers hear about interstitials and rewards on the Java thread.
class Ads {
public:
    static std::shared_ptr<Ads> shared();

    Ads();
    ~Ads();

    /// Sets up `network` with its record. A null record or one of another type stops the process,
    /// before Java is looked up; a network above 3 does nothing.
    void initNetwork(AdNetworks network, const AdNetworkParams* params);
    void setMinDelayBetweenEvents(unsigned int delay);
    void showBanner(BannerNetworks network);
    void hideBanner(BannerNetworks network);
    /// What Java answers; 0 when the method is missing.
    float getBannerHeight(BannerNetworks network);
    void addNetworkToEvent(InterstitialNetworks network, std::string event);
    /// Raises an ad event; the flag reaches Java as 1 or 0.
    void onEvent(std::string event, bool flag);
    void showRewardedVideo(RewardedVideoNetworks network);

    /// Registers `observer` once, however often it is added. Not owned; must not be null.
    void addObserver(AdsObserver* observer);
    void removeObserver(AdsObserver* observer);

    /// Tell every observer, in ascending address order, walking a copy of the set so an observer
    /// may add or remove observers (itself included) from its callback.
    void onWillPresentInterstitial();
    void onDidDismissInterstitial();
    void onVideoRewardReceived(RewardedVideoNetworks network, unsigned int amount);

private:
    std::map<AdsObserver*, AdsObserver*> observers;
};

/// Binds the Ads class's native methods to the entries below (RegisterNatives). False, with one
/// log line and no exception pending, when the class is missing.
bool registerAdsNatives(JNIEnv* env);

}  // namespace qv

extern "C" {
JNIEXPORT void JNICALL Java_com_quorbvex_qvads_Ads_sharedOnWillPresentInterstitial(JNIEnv* env, jclass clazz);
JNIEXPORT void JNICALL Java_com_quorbvex_qvads_Ads_sharedOnDidDismissInterstitial(JNIEnv* env, jclass clazz);
JNIEXPORT void JNICALL Java_com_quorbvex_qvads_Ads_sharedOnVideoRewardReceived(JNIEnv* env, jclass clazz,
                                                                               jint network, jint amount);
}

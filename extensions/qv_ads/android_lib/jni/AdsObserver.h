#pragma once

namespace qv {

/// Rewarded-video networks; the values are whatever the Java ads class expects.
enum RewardedVideoNetworks : int {
    RewardedVideoAdColony = 0,
    RewardedVideoAppLovin = 1,
    RewardedVideoChartboost = 2,
};

/// Told about interstitials and rewarded videos by qv::Ads. Called on the Java thread that
/// delivered the event, with no lock held; register with Ads::addObserver, leave before destruction.
class AdsObserver {
public:
    AdsObserver() {}
    virtual ~AdsObserver() {}
    /// An interstitial is about to cover the game.
    virtual void onWillPresentInterstitial() {}
    /// The interstitial is gone.
    virtual void onDidDismissInterstitial() {}
    /// A rewarded video paid out `amount`.
    virtual void onVideoRewardReceived(RewardedVideoNetworks network, unsigned int amount) {}
};

}  // namespace qv

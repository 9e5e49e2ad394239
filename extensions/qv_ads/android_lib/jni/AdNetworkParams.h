#pragma once

#include <string>
#include <utility>

namespace qv {

/// Ad networks that qv::Ads::initNetwork sets up; any other value is ignored.
enum AdNetworks : int {
    AdMob = 0,
    Chartboost = 1,
    AppLovin = 2,
    AdColony = 3,
};

/// Interstitial networks; passed unchanged to Java. The game uses 0.
enum InterstitialNetworks : int {
    InterstitialAdMob = 0,
    InterstitialChartboost = 1,
    InterstitialAppLovin = 2,
};

/// Banner networks; passed unchanged to Java.
enum BannerNetworks : int {
    BannerAdMob = 0,
};

/// Base of the set-up records, so initNetwork can check the concrete type at run time.
class AdNetworkParams {
public:
    AdNetworkParams() {}
    virtual ~AdNetworkParams() {}
};

class AdMobParams : public AdNetworkParams {
public:
    AdMobParams(std::string firstAdUnitId, std::string secondAdUnitId)
        : firstAdUnitId(std::move(firstAdUnitId)), secondAdUnitId(std::move(secondAdUnitId)) {}
    ~AdMobParams() override {}
    const std::string firstAdUnitId;
    const std::string secondAdUnitId;
};

class ChartboostParams : public AdNetworkParams {
public:
    ChartboostParams(std::string appId, std::string appSignature)
        : appId(std::move(appId)), appSignature(std::move(appSignature)) {}
    ~ChartboostParams() override {}
    const std::string appId;
    const std::string appSignature;
};

class AppLovinParams : public AdNetworkParams {
public:
    explicit AppLovinParams(std::string sdkKey) : sdkKey(std::move(sdkKey)) {}
    ~AppLovinParams() override {}
    const std::string sdkKey;
};

class AdColonyParams : public AdNetworkParams {
public:
    AdColonyParams(std::string firstValue, std::string secondValue)
        : firstValue(std::move(firstValue)), secondValue(std::move(secondValue)) {}
    ~AdColonyParams() override {}
    const std::string firstValue;
    const std::string secondValue;
};

/// Ad event names for Ads::addNetworkToEvent and Ads::onEvent; each including unit has its own copy.
static const std::string adEventOnResume = "On Resume";
static const std::string adEventOnLevelEnded = "On Level Ended";
static const std::string adEvent1 = "Event 1";
static const std::string adEvent2 = "Event 2";
static const std::string adEvent3 = "Event 3";

}  // namespace qv

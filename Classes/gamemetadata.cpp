/*
 * Passes the game's configuration values to the kit's shared service objects in one straight
 * sequence, keeping no state of its own.
 */
#include "Classes/gamemetadata.h"

#include "Classes/GameConfig.h"
#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"
#include "extensions/qv_tandrel/qv_swcore.h"
#include "extensions/qv_tandrel/qv_swhighway.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "extensions/qv_tandrel/qv_swprofile.h"

namespace gamemetadata {

void initQvTandrel() {
    using namespace Game::config;
    qv::SWCore::shared()->init(customSecret.value(), "ZOLK");
    qv::SWHighway::shared()->init(cloudSyncGameKey.value(), cloudSyncEnvironmentKey.value());
    qv::SWProfile::shared()->init(twitterConsumerKey.value(), twitterConsumerSecret.value());
    qv::SWLevelUp::shared()->init(1);
    // Comes after init(1), which sets the number of levels there are to open.
    qv::SWLevelUp::shared()->forceOpenAllLevels();
    // The parameters go by address, so the kit is handed the configuration's own object, not a
    // local copy.
    qv::Ads::shared()->initNetwork(qv::AdMob, &adMobParams);
    qv::Ads::shared()->addNetworkToEvent(qv::InterstitialAdMob, qv::adEventOnResume);
}

}  // namespace gamemetadata

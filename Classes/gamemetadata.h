#pragma once

namespace gamemetadata {

/// Sets up every kit service the game uses from the configuration: the store core, cloud sync, the
/// social profile, the level bookkeeping with its one level (forced open) and AdMob with its interstitial
/// on "On Resume". Called once at launch, before any engine set-up. Main thread.
void initQvTandrel();

}  // namespace gamemetadata

#pragma once

#include <cstdint>

namespace prooftest {

/// Set to "<data folder>|<hold ms>|<0 or 1>", the proof program runs runKilledGame() instead of its tests.
inline constexpr const char* kKillChildVariable = "ZOLK_PROOF_KILLED_GAME";

/// The game that gets killed: starts over `dataFolder`, plays one run held for `holdMs` of run clock
/// (flipping the sound switch during it when `switchSound`), prints "ended <ms> sound <0|1>" once the
/// run has ended and plays on until killed. Returns the process's exit status when it gets no further.
int runKilledGame(const char* dataFolder, std::int64_t holdMs, bool switchSound);

}  // namespace prooftest

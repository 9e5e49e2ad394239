#pragma once

// The host script of one whole scripted play: the menu (Play at 2.5 s), the 1 s fade into the play
// scene, a run whose finger is lifted at 6 s, then the game-over panel. Screenshot tests check its
// frames and the benchmarks time them, so both look at the same run.
namespace zolktest {

inline constexpr const char* kScriptedRun =
    "2500 down 200 765\n"
    "2550 up 200 765\n"
    "4200 down 360 300\n"
    "4300 move 380 320\n"
    "4400 move 400 340\n"
    "4500 move 420 360\n"
    "6000 up 420 360\n";

}  // namespace zolktest

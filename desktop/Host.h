#pragma once

#include "platform/engine/app/StartGlue.h"

namespace zolk {

/// The desktop host: reads the command line, opens the display and the sound, creates the JVM with the
/// Java side's jar and hands it to the engine, starts the game through `hook` as a device would and runs
/// the frame loop until the window closes. Returns the process's exit status: 0 after a clean close,
/// 1 when the game cannot run here (no display, no GL context...), 2 for a bad command line.
int runHost(int argc, const char* const argv[], engine::StartHook hook);

}  // namespace zolk

#pragma once

namespace apptest {

/// The restarted game of the persistence test, in a process of its own: starts the game over
/// `dataFolder`, enters the play scene, plays one short run and prints what the game remembered,
/// one "key=value" a line. Returns the process's exit status.
int runRestartedGame(const char* dataFolder);

}  // namespace apptest

namespace apptest { int runRestartedGame(const char*) { return 1; } }

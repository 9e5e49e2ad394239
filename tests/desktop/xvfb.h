#pragma once

// How the desktop tests start a program under Xvfb. Without -noreset the server re-reads its
// authority file when a short-lived program disconnects, racing xvfb-run's removal of that file's
// folder, and xvfb-run then exits 5 whatever the program returned. The screen is xvfb-run's default.
namespace zolktest {
inline constexpr const char* kXvfbRun = "xvfb-run -a -s '-screen 0 1280x1024x24 -noreset'";
}  // namespace zolktest

#pragma once

#include <string>

namespace engine {

/// Shows a message box with a title; headless, it writes one log line with both.
void messageBox(const std::string& text, const std::string& title);

}  // namespace engine

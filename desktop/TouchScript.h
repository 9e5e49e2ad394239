#pragma once

#include <string>
#include <vector>

namespace zolk {

/// One timed input event of a script.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Background, Foreground, Quit };
    /// Loop time in milliseconds at which it happens.
    double ms = 0.0;
    Kind kind = Kind::Down;
    /// Window points, origin bottom left (Down, Move, Up).
    float x = 0.0f;
    float y = 0.0f;
    /// 0 is the mouse; other numbers are touch-screen fingers.
    int finger = 0;
};

/// Reads script text: one event a line, "t_ms down|move|up x y [finger]" or
/// "t_ms background|foreground|quit"; '#' starts a comment; times never go back. False, with the line
/// number and the reason in `error`, for a line it cannot read.
bool parseTouchScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

/// Reads the script file at `path` into `text`; false, with one line in `error`, when it cannot be read
/// (a folder among them).
bool readTouchScript(const std::string& path, std::string& text, std::string& error);

}  // namespace zolk

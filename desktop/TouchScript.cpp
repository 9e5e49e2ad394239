#include "TouchScript.h"

#include <cmath>
#include <sstream>

namespace zolk {

bool parseTouchScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0.0;
    events.clear();
    while (std::getline(lines, line)) {
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string timeWord;
        if (!(words >> timeWord)) continue;  // blank or comment
        const auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        };
        ScriptEvent event;
        std::size_t used = 0;
        try {
            event.ms = std::stod(timeWord, &used);
        } catch (...) {
            used = 0;
        }
        if (used != timeWord.size() || !std::isfinite(event.ms) || event.ms < 0) return fail("bad time " + timeWord);
        if (event.ms < last) return fail("time goes back");
        last = event.ms;

        std::string what;
        if (!(words >> what)) return fail("no event after the time");
        if (what == "down" || what == "move" || what == "up") {
            event.kind = what == "down" ? ScriptEvent::Kind::Down : what == "move" ? ScriptEvent::Kind::Move : ScriptEvent::Kind::Up;
            if (!(words >> event.x >> event.y) || !std::isfinite(event.x) || !std::isfinite(event.y))
                return fail(what + " needs x and y");
            if (!(words >> event.finger)) {
                if (!words.eof()) return fail("bad finger number");
                event.finger = 0;
            }
            if (event.finger < 0) return fail("bad finger number");
        } else if (what == "background") {
            event.kind = ScriptEvent::Kind::Background;
        } else if (what == "foreground") {
            event.kind = ScriptEvent::Kind::Foreground;
        } else if (what == "quit") {
            event.kind = ScriptEvent::Kind::Quit;
        } else {
            return fail("unknown event " + what);
        }
        std::string extra;
        if (words.clear(), words >> extra) return fail("unexpected " + extra);
        events.push_back(event);
    }
    return true;
}

}  // namespace zolk

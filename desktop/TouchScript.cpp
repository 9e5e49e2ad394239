/*
 * Turns a text file of timed touch and app events into a list of ScriptEvent records in time
 * order. readTouchScript fetches the raw bytes, and parseTouchScript works on text alone, so the
 * two can be used apart. Both report failure by returning false with one line in error, and leave
 * error untouched on success. Parsing stops at the first bad line; events then holds the lines
 * before it.
 */
#include "desktop/TouchScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

namespace zolk {

namespace {

// Far outside any window, yet well inside what the events' integer and float fields hold.
constexpr float kMaxCoordinate = 1e6f;

}  // namespace

bool readTouchScript(const std::string& path, std::string& text, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = "cannot read the script " + path + ": " + why;
        return false;
    };
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat info {};
    // Opening a folder read-only succeeds, so the type has to be checked here. info starts zeroed,
    // so after a failed fstat the folder test is false and the errno text is used; it is taken
    // before close, which may change errno.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const std::string why = S_ISDIR(info.st_mode) ? "it is a folder" : std::strerror(errno);
        ::close(fd);
        return fail(why);
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal that arrives before any byte was read is no failure; the read is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool parseTouchScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0.0;
    events.clear();
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in a message is the line's place in the
        // text.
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
        // stod stops at the first character it cannot use: for "12ms" used is 2 but the word has 4
        // characters, so the line is refused. It also accepts "inf" and "nan", which the finite
        // test catches.
        if (used != timeWord.size() || !std::isfinite(event.ms) || event.ms < 0)
            return fail("bad time " + timeWord);
        // Equal times pass, so several events may share one moment.
        if (event.ms < last) return fail("time goes back");
        last = event.ms;

        std::string what;
        if (!(words >> what)) return fail("no event after the time");
        if (what == "down" || what == "move" || what == "up") {
            event.kind = what == "down"   ? ScriptEvent::Kind::Down
                         : what == "move" ? ScriptEvent::Kind::Move
                                          : ScriptEvent::Kind::Up;
            if (!(words >> event.x >> event.y) || !std::isfinite(event.x) || !std::isfinite(event.y))
                return fail(what + " needs x and y");
            if (std::fabs(event.x) > kMaxCoordinate || std::fabs(event.y) > kMaxCoordinate)
                return fail("x and y must lie within -1000000 and 1000000 points");
            std::string finger;
            if (words >> finger) {
                const auto [end, ec] =
                    std::from_chars(finger.data(), finger.data() + finger.size(), event.finger);
                if (ec == std::errc::result_out_of_range)
                    return fail("finger number out of range: " + finger);
                // from_chars takes no plus sign and stops at a stray character, so "+1" and "1x"
                // are refused here, as is "-1".
                if (ec != std::errc() || end != finger.data() + finger.size() || event.finger < 0)
                    return fail("bad finger number " + finger);
            }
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
        // A missing finger leaves the stream in a failed state, which is cleared before looking
        // for leftovers. In "5 up 1 2 0 9" the 9 is refused.
        if (words.clear(), words >> extra) return fail("unexpected " + extra);
        events.push_back(event);
    }
    return true;
}

}  // namespace zolk

/*
 * Turns the command line into a HostOptions in one pass from left to right, and holds the help
 * text. An option either sets a flag or takes the next argument through a small lambda, and
 * numbers go through a strict parser that wants the whole text to be digits. The first bad
 * argument ends the pass with a message. Fields set by earlier options stay changed then, so the
 * result is usable only after true.
 */
#include "desktop/HostOptions.h"

#include <charconv>
#include <cstring>

namespace zolk {

namespace {

// from_chars takes no leading space or sign here and reports a number too big for the type, and
// the end check turns down trailing text: 12 passes, while +12 and 12a fail. For 12a, value has
// already become 12 by then, so callers must go by the result.
bool parseUnsigned(const std::string& text, unsigned& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    unsigned w = 0, h = 0;
    // The split is at the first x: 360x640 gives 360 and 640, while 360x640x2 leaves 640x2 as the
    // height and fails.
    if (x == std::string::npos || !parseUnsigned(text.substr(0, x), w) ||
        !parseUnsigned(text.substr(x + 1), h))
        return false;
    // The upper bound also keeps the casts below lossless. Width and height are written only after
    // every check, so a bad size leaves them as they were.
    if (w < 90 || h < 160 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

std::string hostUsage() {
    return "Usage: zolk [options]\n"
           "Plays ZOLK in a window: hold the left mouse button (or a finger) to drag the marker.\n"
           "\n"
           "  --size WxH             window size in points (default: 9:16, fitting the screen)\n"
           "  --data-dir DIR         folder of the saved settings and best time (default: $ZOLK_DATA_DIR,\n"
           "                         else $XDG_DATA_HOME/zolk, else ~/.local/share/zolk)\n"
           "  --resources DIR        folder the game's assets are looked up under (default: the build's)\n"
           "  --script FILE          timed input, one event a line: 't_ms down|move|up x y [finger]' in\n"
           "                         window points (origin bottom left), or 't_ms "
           "background|foreground|quit'\n"
           "  --screenshot N:FILE    save frame N (1 is the first) as a PNG file; may be repeated\n"
           "  --frames N             quit after N frames\n"
           "  --fixed-step           each frame advances one frame interval of game time, as fast as it can\n"
           "  --hidden               do not show the window\n"
           "  --sound-log FILE       write the sound state of every frame to FILE\n"
           "  --help                 show this text\n"
           "\n"
           "Without a display, run it under Xvfb (xvfb-run -a zolk) or with SDL_VIDEODRIVER=offscreen.\n";
}

bool parseHostOptions(int argc, const char* const argv[], HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Moves i onto the value, so the loop's own step goes on to the next option. The value is
        // taken as it stands: after --script, even --hidden is read as a file name.
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (option == "--help" || option == "-h") {
            // The pass goes on after this, so a bad option further along still makes the call
            // fail.
            options.help = true;
        } else if (option == "--fixed-step") {
            options.fixedStep = true;
        } else if (option == "--hidden") {
            options.hidden = true;
        } else if (option == "--size") {
            if (!value(text)) return false;
            if (!parseSize(text, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT in points, at least 90x160: " + text;
                return false;
            }
        } else if (option == "--data-dir") {
            if (!value(options.dataDir)) return false;
        } else if (option == "--resources") {
            if (!value(options.resourceRoot)) return false;
        } else if (option == "--script") {
            if (!value(options.scriptPath)) return false;
        } else if (option == "--sound-log") {
            if (!value(options.soundLog)) return false;
        } else if (option == "--frames") {
            if (!value(text)) return false;
            // Zero is turned down because in HostOptions it means no limit.
            if (!parseUnsigned(text, options.frames) || options.frames == 0) {
                error = "--frames wants a positive number: " + text;
                return false;
            }
        } else if (option == "--screenshot") {
            if (!value(text)) return false;
            // Only the first colon splits, so the path may hold more: 3:a:b.png saves frame 3 to
            // a:b.png.
            const auto colon = text.find(':');
            HostOptions::Screenshot shot;
            if (colon == std::string::npos || !parseUnsigned(text.substr(0, colon), shot.frame) ||
                shot.frame == 0 || colon + 1 == text.size()) {
                error = "--screenshot wants FRAME:FILE.png with FRAME from 1: " + text;
                return false;
            }
            shot.path = text.substr(colon + 1);
            options.screenshots.push_back(shot);
        } else {
            error = "unknown option " + option + " (zolk --help lists them)";
            return false;
        }
    }
    return true;
}

}  // namespace zolk

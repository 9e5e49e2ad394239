// Writes every asset file of the game into one folder:
//   assetgen <asset folder> [--bold FONT] [--heavy FONT] [--contact-sheet PNG]
// The contact sheet comes with <name>_scenes.png beside it: the menu and a game over laid out.
#include <cstdio>
#include <cstring>
#include <future>
#include <string>

#include "tools/assetgen/Common.h"

int main(int argc, char** argv) {
    std::filesystem::path out, sheet;
    assetgen::Fonts fonts{ZOLK_ASSETGEN_BOLD_FONT, ZOLK_ASSETGEN_HEAVY_FONT};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--contact-sheet" && hasValue)
            sheet = argv[++i];
        else if (a == "--bold" && hasValue)
            fonts.bold = argv[++i];
        else if (a == "--heavy" && hasValue)
            fonts.heavy = argv[++i];
        else if (!a.empty() && a[0] != '-' && out.empty())
            out = a;
        else {
            std::fprintf(
                stderr,
                "usage: assetgen <asset folder> [--bold FONT] [--heavy FONT] [--contact-sheet PNG]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr,
                     "usage: assetgen <asset folder> [--bold FONT] [--heavy FONT] [--contact-sheet PNG]\n");
        return 2;
    }
    // Pictures and sounds are independent and take the longest: make them side by side.
    auto sounds = std::async(std::launch::async, [&] { return assetgen::makeSounds(out); });
    bool ok = assetgen::makePictures(out, fonts);
    ok = assetgen::makeFont(out, fonts) && ok;
    ok = assetgen::makeParticles(out) && ok;
    ok = sounds.get() && ok;
    if (ok && !sheet.empty()) {
        ok = assetgen::makeContactSheet(out, sheet, fonts);
        std::filesystem::path scenes = sheet;
        scenes.replace_filename(sheet.stem().string() + "_scenes.png");
        ok = assetgen::makeScenePreview(out, scenes) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "assetgen: some assets were not written\n");
        return 1;
    }
    return 0;
}

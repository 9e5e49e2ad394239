#pragma once

#include <algorithm>
#include <functional>

#include "tests/desktop/process_run.h"

namespace zolktest {

using ColourTest = std::function<bool(int r, int g, int b)>;

inline bool isRed(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }
inline bool isLight(int r, int g, int b) {
    return std::min({r, g, b}) > 170 && std::max({r, g, b}) - std::min({r, g, b}) < 40;
}
inline bool isHazardYellow(int r, int g, int b) { return r > 180 && g > 140 && b < 90; }
inline bool isMarkerGreen(int r, int g, int b) { return g > 200 && r < 190 && g - r > 40; }
inline bool isMetalGrey(int r, int g, int b) {
    return std::min({r, g, b}) >= 55 && std::max({r, g, b}) <= 150 &&
           std::max({r, g, b}) - std::min({r, g, b}) < 30;
}
inline bool isDark(int r, int g, int b) { return std::max({r, g, b}) < 60; }
inline bool isButtonGreen(int r, int g, int b) { return g > 120 && g - r > 40 && g - b > 30; }

/// Share of the pixels in [x0, x1) x [y0, y1) (window points, origin bottom left) that pass `test`.
inline double share(const Picture& p, int x0, int y0, int x1, int y1, const ColourTest& test) {
    long hits = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto c = p.at(x, y);
            hits += test(c[0], c[1], c[2]) ? 1 : 0;
            ++total;
        }
    return total == 0 ? 0.0 : double(hits) / double(total);
}

/// True when the two pictures have the same pixels in the region.
inline bool sameRegion(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

}  // namespace zolktest

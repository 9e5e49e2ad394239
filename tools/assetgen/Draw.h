#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "tools/assetgen/Common.h"

namespace assetgen {

struct Rgb {
    double r, g, b;
};

/// Cairo face of a font file; loaded once and kept for the process.
cairo_font_face_t* fontFace(const std::string& file);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
/// Rectangle with only its right-hand corners rounded (panels that slide in from the left edge).
void rightRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

void setColor(cairo_t* cr, Rgb c, double a = 1.0);
Rgb mix(Rgb a, Rgb b, double t);
Rgb scaled(Rgb c, double k);

/// Brushed-metal plate in the current path's shape, with a dark rim and a light bevel. `base` tints it.
void metalPlate(cairo_t* cr, double x, double y, double w, double h, Rgb base, uint64_t seed);
void rivet(cairo_t* cr, double x, double y, double r);

/// Text centred on (cx, cy) by its ink box, filled with `fill` and outlined with `outline`.
void centredText(cairo_t* cr, const std::string& fontFile, const std::string& text, double cx, double cy,
                 double size, Rgb fill, Rgb outline, double outlineWidth);

/// Round button: steel ring, coloured disc, symbol drawn by `symbol` in a box of side `s` around (cx, cy).
void roundButton(cairo_t* cr, double w, double h, Rgb disc, bool pressed,
                 const std::function<void(cairo_t*, double cx, double cy, double s)>& symbol);

/// Blood splat around (cx, cy): a lumpy blob of radius r, droplets thrown out to `reach`, streaks.
/// `grow` (0..1] scales how far the splat has spread; the same seed gives the same splat at every stage.
void bloodSplat(cairo_t* cr, double cx, double cy, double r, double reach, double grow, uint64_t seed,
                int droplets, double direction = 0.0, double stretch = 1.0);

cairo_surface_t* newSurface(int w, int h);

}  // namespace assetgen

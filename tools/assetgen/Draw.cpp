/*
 * Drawing helpers that paint shapes, text, buttons and splats onto a cairo context supplied by the
 * caller. The rounded rectangles only add a path, which the caller then fills or hands to the
 * metal plate, while the larger helpers paint at once and save and restore the graphics state
 * around their work. Random detail comes from a generator seeded by an argument, so equal
 * arguments repeat the same drawing as long as the order of the draws is kept. Font faces are the
 * one thing shared between calls, held in a cache that lasts for the process.
 */
#include "tools/assetgen/Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>

namespace assetgen {

// Returns null after a message when FreeType or the file fails. Failures are not cached, so the
// next call tries again. The cache keeps the only reference it was given, so callers must not
// destroy the face they receive.
cairo_font_face_t* fontFace(const std::string& file) {
    static FT_Library library = nullptr;
    static std::map<std::string, cairo_font_face_t*> faces;
    if (!library && FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "assetgen: FreeType does not start\n");
        return nullptr;
    }
    auto it = faces.find(file);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "assetgen: cannot open font %s\n", file.c_str());
        return nullptr;
    }
    // The cairo face draws through the FreeType face instead of copying it, so that face and the
    // library have to stay open as long as the cache does.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    faces[file] = cf;
    return cf;
}

cairo_surface_t* newSurface(int w, int h) { return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Caps the radius so that opposite corners cannot overlap: 100 x 40 with r = 30 uses 20, and
    // the short sides become half circles.
    r = std::min(r, std::min(w, h) / 2);
    // Without a fresh sub-path, cairo would draw a line from the previous current point to the
    // first arc. The straight sides need no calls, since each arc is joined to the one before it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void rightRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    // Starting at the top left corner keeps it square; the first arc adds the top edge by itself,
    // and closing the path adds the left one.
    cairo_move_to(cr, x, y);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
// Linear blend: t = 0 gives a and t = 1 gives b. t is not clamped, so it should stay within 0..1.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scaled(Rgb c, double k) {
    // Factors above 1 brighten and may overshoot: 0.8 * 1.45 = 1.16 is held at 1.
    return {std::clamp(c.r * k, 0.0, 1.0), std::clamp(c.g * k, 0.0, 1.0), std::clamp(c.b * k, 0.0, 1.0)};
}

// The current path decides the outline; x, y, w and h only place the gradient and the streaks, so
// they should match the path's box. The path is used up by the call.
void metalPlate(cairo_t* cr, double x, double y, double w, double h, Rgb base, uint64_t seed) {
    cairo_save(cr);
    // Clipping and stroking consume the path, so a copy is kept to lay it down again for the rim
    // and the bevel.
    cairo_path_t* shape = cairo_copy_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    Rgb hi = scaled(base, 1.45), mid = base, lo = scaled(base, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0.0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);

    // Brushed streaks, clipped to the plate.
    cairo_clip(cr);
    Rng rng(seed);
    cairo_set_line_width(cr, 1.0);
    // Streaks follow the height, 150 for a plate 100 high. Each takes its random numbers in a
    // fixed order, so adding or moving a draw changes the look for every seed.
    for (int i = 0; i < int(h * 1.5); ++i) {
        double yy = y + rng.uniform() * h;
        double x0 = x + rng.uniform() * w, len = rng.range(w * 0.05, w * 0.5);
        bool light = rng.uniform() < 0.5;
        cairo_set_source_rgba(cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0, rng.range(0.02, 0.07));
        cairo_move_to(cr, x0, yy + 0.5);
        cairo_line_to(cr, x0 + len, yy + 0.5);
        cairo_stroke(cr);
    }
    cairo_reset_clip(cr);

    // Bevel: light inner line, dark rim.
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    // The stroke is centred on the outline and clipped to the shape, so only the inner 3 of its 6
    // units show.
    cairo_set_line_width(cr, 6.0);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.06, 1.0);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    // The rim stroke preserved its path; dropping it keeps the outline from being added twice.
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    cairo_translate(cr, 0, 4);
    cairo_set_line_width(cr, 2.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_stroke(cr);
    cairo_path_destroy(shape);
    cairo_restore(cr);
}

void rivet(cairo_t* cr, double x, double y, double r) {
    // The bright inner circle sits up and to the left, as if lit from there. It stays wholly
    // inside the outer circle, about 0.49 r + 0.1 r from the centre at most.
    cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.35, r * 0.1, x, y, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.85, 0.86, 0.88);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.45, 0.46, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.15, 0.15, 0.17);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void centredText(cairo_t* cr, const std::string& fontFile, const std::string& text, double cx, double cy,
                 double size, Rgb fill, Rgb outline, double outlineWidth) {
    cairo_font_face_t* face = fontFace(fontFile);
    // The text is left out when the font cannot be opened; fontFace has already printed why.
    if (!face) return;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ex;
    cairo_text_extents(cr, text.c_str(), &ex);
    // Bearings run from the pen position to the ink, so they are taken off to centre what is
    // visible. With cx = 100, width 40 and bearing 2, the pen starts at 78 and the ink spans 80 to
    // 120.
    double x = cx - ex.width / 2 - ex.x_bearing, y = cy - ex.height / 2 - ex.y_bearing;
    // Drop shadow, outline, then the fill.
    cairo_move_to(cr, x + 3, y + 4);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (outlineWidth > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The path is kept for the fill, which then covers the inner half of the stroke, so about
        // half of outlineWidth stays visible around the letters.
        cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - ex.height / 2, 0, cy + ex.height / 2);
    Rgb hi = mix(fill, {1, 1, 1}, 0.35), lo = scaled(fill, 0.75);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, fill.r, fill.g, fill.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void roundButton(cairo_t* cr, double w, double h, Rgb disc, bool pressed,
                 const std::function<void(cairo_t*, double, double, double)>& symbol) {
    // The margin of 3 leaves room for the shadow: in a 100 x 100 box R is 47, and the shadow,
    // centred at 53, ends exactly at 100.
    double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2 - 3;
    cairo_save(cr);
    // Shadow under the button.
    cairo_arc(cr, cx, cy + 3, R, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    // Moves all that follows but not the shadow already painted, so the button appears to sink
    // towards it.
    if (pressed) cairo_translate(cr, 0, 2);
    // Steel ring.
    cairo_pattern_t* ring = cairo_pattern_create_linear(0, cy - R, 0, cy + R);
    cairo_pattern_add_color_stop_rgb(ring, 0, 0.85, 0.86, 0.9);
    cairo_pattern_add_color_stop_rgb(ring, 1, 0.25, 0.26, 0.3);
    cairo_set_source(cr, ring);
    cairo_arc(cr, cx, cy, R, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    // Coloured disc, lit from above; darker when pressed.
    double r = R * 0.84;
    Rgb d = pressed ? scaled(disc, 0.6) : disc;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r);
    Rgb hi = mix(d, {1, 1, 1}, pressed ? 0.1 : 0.35), lo = scaled(d, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
    // Symbol: shadow then white.
    cairo_save(cr);
    cairo_translate(cr, 2, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    // The symbol is drawn twice with different sources, so the callback should paint with the
    // current source; setting its own colour would tint the shadow as well.
    symbol(cr, cx, cy, r * 1.1);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, pressed ? 0.8 : 1.0);
    symbol(cr, cx, cy, r * 1.1);
    cairo_restore(cr);
}

namespace {

// Lumpy closed outline: the radius wobbles with angle through random harmonics, fewer and weaker ones
// at low orders so the outline stays round overall and ragged in the detail.
void blobPath(cairo_t* cr, double cx, double cy, double r, Rng& rng, double direction, double stretch) {
    const int harmonics = 9;
    double amp[harmonics], ph[harmonics];
    for (int k = 0; k < harmonics; ++k) {
        // Amplitudes shrink with k. Even if all nine peaked together they would add up to about
        // 0.33, so the radius factor stays positive and the outline never folds through its
        // centre.
        amp[k] = rng.range(0.02, 0.07) / std::sqrt(1.0 + k);
        ph[k] = rng.range(0, 2 * kPi);
    }
    const int n = 180;
    const double ca = std::cos(direction), sa = std::sin(direction);
    for (int i = 0; i <= n; ++i) {
        double a = 2 * kPi * i / n, k = 1.0;
        // Whole-number orders, 3 to 11, bring the radius back to its starting value after a full
        // turn, so the outline closes without a step.
        for (int j = 0; j < harmonics; ++j) k += amp[j] * std::sin((j + 3) * a + ph[j]);
        double dx = std::cos(a) * r * k, dy = std::sin(a) * r * k;
        // Stretch along the splat's direction.
        double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
        // u runs along the direction and v across it, so only length along the direction grows.
        // With direction 0 and stretch 2, the offset (10, 5) becomes (20, 5).
        u *= stretch;
        double x = cx + u * ca - v * sa, y = cy + u * sa + v * ca;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

}  // namespace

void bloodSplat(cairo_t* cr, double cx, double cy, double r, double reach, double grow, uint64_t seed,
                int droplets, double direction, double stretch) {
    // No random draw depends on grow, so stages of one splat match when seed, droplets and stretch
    // stay the same.
    Rng rng(seed);
    Rgb dark{0.33, 0.0, 0.01}, red{0.62, 0.02, 0.04};
    cairo_save(cr);
    // Streaks and droplets first, the pool on top.
    for (int i = 0; i < droplets; ++i) {
        double a = rng.range(0, 2 * kPi);
        if (stretch > 1.0) a = direction + rng.signedUnit() * 0.9;
        double d0 = rng.range(0.55, 1.0) * reach;
        // Droplets landing farther out are smaller, and the added 1.5 keeps the smallest visible.
        // reach must not be zero, as it divides here.
        double size = rng.range(0.03, 0.11) * r * (1.0 - 0.5 * d0 / reach) + 1.5;
        double streak = rng.uniform() < 0.45 ? rng.range(0.15, 0.5) : 0.0;
        // Droplets travel from 0.6 r outwards as grow rises: with r = 50 and d0 = 200, grow 0.5
        // gives 30 + 170 * 0.5 = 115, and grow 1 gives the full 200.
        double d = r * 0.6 + (d0 - r * 0.6) * grow;
        double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
        double s = size * (0.4 + 0.6 * grow);
        setColor(cr, mix(dark, red, rng.uniform()), 0.95);
        if (streak > 0 && grow > 0.2) {
            // Tapered streak from the pool's edge out to the droplet.
            double back = d - streak * reach * grow;
            double bx = cx + std::cos(a) * back, by = cy + std::sin(a) * back;
            double nx = -std::sin(a), ny = std::cos(a);
            // A triangle with its point on the pool's side and its wide end at the droplet, whose
            // disc then covers the blunt edge.
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, x + nx * s * 0.7, y + ny * s * 0.7);
            cairo_line_to(cr, x - nx * s * 0.7, y - ny * s * 0.7);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        cairo_arc(cr, x, y, s, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // The pool: a main blob with lobes run out from it, filled as one shape.
    double pr = r * (0.45 + 0.55 * grow);
    // A separate generator keeps the pool's shape independent of how many numbers the droplets
    // used.
    Rng blobRng(seed ^ 0xABCDEFull);
    blobPath(cr, cx, cy, pr, blobRng, direction, stretch);
    // The truncated draw adds 0 to 3, giving 5 to 8 lobes.
    int lobes = 5 + int(blobRng.uniform() * 4);
    for (int i = 0; i < lobes; ++i) {
        double a = blobRng.range(0, 2 * kPi), d = blobRng.range(0.45, 0.8) * pr,
               lr = blobRng.range(0.25, 0.5) * pr;
        if (stretch > 1.0) a = direction + blobRng.signedUnit() * 1.2;
        double u = std::cos(a) * d, v = std::sin(a) * d;
        blobPath(cr, cx + u * (stretch > 1.0 ? stretch * 0.8 : 1.0), cy + v, lr, blobRng, direction, 1.0);
    }
    // All blobs are traced in the same turning sense, so overlaps add up and stay filled; the
    // even-odd rule would cut holes there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    double span = pr * std::max(1.0, stretch);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - pr * 0.2, cy - pr * 0.25, pr * 0.05, cx, cy, span * 1.2);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.72, 0.04, 0.05, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.55, red.r, red.g, red.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // The preserved pool path becomes the clip, so the sheen cannot spill past the ragged edge.
    cairo_clip(cr);
    // Wet sheen: a soft highlight on the pool, not a shape of its own.
    double hx = cx - pr * 0.3, hy = cy - pr * 0.35;
    cairo_pattern_t* sheen = cairo_pattern_create_radial(hx, hy, 0, hx, hy, pr * 0.45);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 0.75, 0.75, 0.28);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 0.75, 0.75, 0);
    cairo_set_source(cr, sheen);
    cairo_arc(cr, hx, hy, pr * 0.45, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);
}

}  // namespace assetgen

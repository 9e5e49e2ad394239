/*
 * Paints the program's pictures with cairo and writes them as PNG files. The function entries
 * pairs each path and size with a Painter, a callback that draws on a canvas of that size; paintTo
 * makes the canvas, runs the callback, checks cairo's status and saves. pictureTable reads paths
 * and sizes from the same list without painting, so the table and the painted files can't drift
 * apart. makeContactSheet loads the saved files back from disk, so makePictures has to run first
 * on the same directory. Painters that write text hold a reference to the Fonts passed in, which
 * must outlive them.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

#include "tools/assetgen/Common.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Shared palette. Darker shades, such as those of pressed buttons, are derived from these with
// scaled, so a change here reaches both states.
const Rgb kSteel{0.36, 0.38, 0.42};
const Rgb kRed{0.72, 0.06, 0.07};
const Rgb kHazard{0.95, 0.74, 0.05};
const Rgb kBone{0.95, 0.93, 0.88};
const Rgb kInk{0.05, 0.05, 0.06};

using Painter = std::function<void(cairo_t*, int w, int h)>;

// ---- symbols, drawn in a box of side s centred on (cx, cy) with the current source ----

void symbolPodium(cairo_t* cr, double cx, double cy, double s) {
    // Cairo's y axis points down, so base is the foot of the columns and the heights are
    // subtracted from it. With s = 100 the columns are 22 wide and start at -34.1, -11 and 12.1
    // from cx, which leaves gaps of 1.1 between them.
    double w = s * 0.22, base = cy + s * 0.3;
    double hs[3] = {s * 0.38, s * 0.58, s * 0.28};
    double xs[3] = {cx - w * 1.55, cx - w * 0.5, cx + w * 0.55};
    for (int i = 0; i < 3; ++i) {
        roundedRect(cr, xs[i], base - hs[i], w, hs[i], 3);
        cairo_fill(cr);
    }
    // Star over the winner.
    double sx = cx, sy = base - hs[1] - s * 0.14, R = s * 0.1;
    // Ten corners, 36 degrees apart, alternate between the outer radius R and 0.45 R to give five
    // points. The start at -90 degrees is straight up, because y points down.
    for (int i = 0; i < 10; ++i) {
        double a = -kPi / 2 + i * kPi / 5, r = (i % 2) ? R * 0.45 : R;
        if (i == 0)
            cairo_move_to(cr, sx + r * std::cos(a), sy + r * std::sin(a));
        else
            cairo_line_to(cr, sx + r * std::cos(a), sy + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The holes are cut by the alpha of the current source, its colour has no effect, so the caller
// should set an opaque one. The cut reaches whatever already lies on the current target under the
// holes, not just the body; the save and restore bring the normal operator back.
void symbolGamepad(cairo_t* cr, double cx, double cy, double s) {
    double w = s * 0.78, h = s * 0.42;
    cairo_save(cr);
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, h * 0.45);
    cairo_fill(cr);
    // Cut the d-pad and buttons out of the body.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    double px = cx - w * 0.25, k = h * 0.13;
    // Both bars of the cross go into one path and run the same way round, so under cairo's default
    // winding rule their overlap is filled too. With s = 100, k is 5.46 and each bar is about 27
    // by 9.
    cairo_rectangle(cr, px - k * 2.5, cy - k * 0.8, k * 5, k * 1.6);
    cairo_rectangle(cr, px - k * 0.8, cy - k * 2.5, k * 1.6, k * 5);
    cairo_fill(cr);
    cairo_arc(cr, cx + w * 0.2, cy + h * 0.08, k * 1.1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx + w * 0.33, cy - h * 0.12, k * 1.1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

void symbolCart(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_set_line_width(cr, s * 0.07);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // One open line: handle, sloping back, floor, front, then the rim back to the left. It stops
    // at -0.2 s, while the back crosses that height at about -0.213 s; the stroke, 0.07 s thick,
    // covers the difference. Stroking also empties the path, so the wheel arcs start without a
    // line from the basket.
    cairo_move_to(cr, cx - s * 0.38, cy - s * 0.25);
    cairo_line_to(cr, cx - s * 0.25, cy - s * 0.25);
    cairo_line_to(cr, cx - s * 0.12, cy + s * 0.14);
    cairo_line_to(cr, cx + s * 0.28, cy + s * 0.14);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.14);
    cairo_line_to(cr, cx - s * 0.2, cy - s * 0.14);
    cairo_stroke(cr);
    cairo_arc(cr, cx - s * 0.08, cy + s * 0.27, s * 0.06, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx + s * 0.24, cy + s * 0.27, s * 0.06, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

void symbolTrophy(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    double top = cy - s * 0.3, w = s * 0.46;
    // The outline goes down the right side and comes back up the left with mirrored offsets, so a
    // change to one side needs its twin changed as well.
    cairo_move_to(cr, cx - w / 2, top);
    cairo_line_to(cr, cx + w / 2, top);
    cairo_curve_to(cr, cx + w / 2, top + s * 0.3, cx + w * 0.2, top + s * 0.38, cx + s * 0.04, top + s * 0.4);
    cairo_line_to(cr, cx + s * 0.04, top + s * 0.5);
    cairo_line_to(cr, cx + s * 0.16, top + s * 0.56);
    cairo_line_to(cr, cx - s * 0.16, top + s * 0.56);
    cairo_line_to(cr, cx - s * 0.04, top + s * 0.5);
    cairo_line_to(cr, cx - s * 0.04, top + s * 0.4);
    cairo_curve_to(cr, cx - w * 0.2, top + s * 0.38, cx - w / 2, top + s * 0.3, cx - w / 2, top);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Handles.
    cairo_set_line_width(cr, s * 0.055);
    // The left handle runs from 90 to 270 degrees, through 180, and so bulges left. The right one
    // must use cairo_arc_negative to go from 90 down to -90 through 0; cairo_arc would add a full
    // turn to the end angle and draw the left half again.
    cairo_arc(cr, cx - w / 2, top + s * 0.12, s * 0.1, kPi / 2, 3 * kPi / 2);
    cairo_stroke(cr);
    cairo_arc_negative(cr, cx + w / 2, top + s * 0.12, s * 0.1, kPi / 2, -kPi / 2);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.2, top + s * 0.58, s * 0.4, s * 0.08, 2);
    cairo_fill(cr);
    cairo_restore(cr);
}

void symbolBird(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The outline below is written in units of a hundredth of s, with the origin at the centre. A
    // zero s would make the matrix singular and put the context into an error state.
    cairo_scale(cr, s / 100.0, s / 100.0);
    // Body with a raised wing, a beak to the right and a tail to the left.
    cairo_move_to(cr, 36, -22);
    cairo_curve_to(cr, 30, -20, 26, -20, 22, -19);
    cairo_curve_to(cr, 16, -30, 0, -30, -2, -14);
    cairo_curve_to(cr, -16, -15, -30, -22, -38, -30);
    cairo_curve_to(cr, -42, -18, -36, -8, -30, -5);
    cairo_curve_to(cr, -36, -5, -38, -6, -40, -7);
    cairo_curve_to(cr, -38, 4, -30, 10, -22, 12);
    cairo_curve_to(cr, -28, 16, -34, 16, -40, 16);
    cairo_curve_to(cr, -24, 30, 4, 32, 18, 14);
    cairo_curve_to(cr, 26, 4, 28, -6, 27, -12);
    cairo_curve_to(cr, 32, -14, 34, -18, 36, -22);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Two strokes form the letter: a stem that curves into the hook at the top, then the crossbar.
// Cairo reads the line width when it strokes, so setting it after the path has been laid still
// works.
void symbolLetterF(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    double t = s * 0.12;
    cairo_move_to(cr, cx - t * 0.2, cy + s * 0.36);
    cairo_line_to(cr, cx - t * 0.2, cy - s * 0.12);
    cairo_curve_to(cr, cx - t * 0.2, cy - s * 0.34, cx + s * 0.06, cy - s * 0.36, cx + s * 0.22,
                   cy - s * 0.34);
    cairo_set_line_width(cr, t);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - s * 0.16, cy - s * 0.06);
    cairo_line_to(cr, cx + s * 0.18, cy - s * 0.06);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void symbolEnvelope(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    double w = s * 0.66, h = s * 0.44;
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, 4);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_line_width(cr, s * 0.04);
    // The fold is erased from the filled body as a V that dips just below the centre. Its inset of
    // 3 is in canvas units and doesn't grow with s.
    cairo_move_to(cr, cx - w / 2 + 3, cy - h / 2 + 3);
    cairo_line_to(cr, cx, cy + h * 0.1);
    cairo_line_to(cr, cx + w / 2 - 3, cy - h / 2 + 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void symbolMenu(cairo_t* cr, double cx, double cy, double s) {
    for (int i = -1; i <= 1; ++i) {
        // The bars are 0.2 s apart and 0.11 s thick, leaving gaps of 0.09 s; the 0.055 is half the
        // thickness, to centre each bar on its line.
        roundedRect(cr, cx - s * 0.3, cy + i * s * 0.2 - s * 0.055, s * 0.6, s * 0.11, s * 0.05);
        cairo_fill(cr);
    }
}

void symbolRestart(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    double r = s * 0.26;
    cairo_set_line_width(cr, s * 0.1);
    // The arc runs clockwise on screen from -63 to 261 degrees, 324 in all, and leaves an opening
    // of 36 near the top. The arrow head sits on its starting end, so the -0.35 here and the one
    // in the angle below have to stay equal.
    cairo_arc(cr, cx, cy, r, -kPi * 0.35, kPi * 1.45);
    cairo_stroke(cr);
    // Arrow head at the open end.
    double a = -kPi * 0.35, ex = cx + r * std::cos(a), ey = cy + r * std::sin(a);
    cairo_move_to(cr, ex + s * 0.16, ey - s * 0.02);
    cairo_line_to(cr, ex - s * 0.05, ey - s * 0.16);
    cairo_line_to(cr, ex - s * 0.03, ey + s * 0.12);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The extra flag keeps this function from fitting the symbol signature that round buttons take, so
// drawHudSound calls it directly. The speaker uses the caller's source; the off state switches to
// red for its cross, and the final restore undoes that.
void symbolSpeaker(cairo_t* cr, double cx, double cy, double s, bool on) {
    cairo_save(cr);
    double x = cx - s * 0.3;
    cairo_move_to(cr, x, cy - s * 0.1);
    cairo_line_to(cr, x + s * 0.12, cy - s * 0.1);
    cairo_line_to(cr, x + s * 0.3, cy - s * 0.26);
    cairo_line_to(cr, x + s * 0.3, cy + s * 0.26);
    cairo_line_to(cr, x + s * 0.12, cy + s * 0.1);
    cairo_line_to(cr, x, cy + s * 0.1);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.06);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            cairo_new_sub_path(cr);
            // The waves are centred on the mouth of the cone, which lies at cx, with radii of 0.26
            // s and 0.40 s, and each opens 45 degrees above and below the axis.
            cairo_arc(cr, x + s * 0.3, cy, s * (0.12 + 0.14 * i), -kPi / 4, kPi / 4);
            cairo_stroke(cr);
        }
    } else {
        // The cross is centred 0.22 s right of cx and reaches 0.13 s each way, so it begins 0.09 s
        // clear of the cone.
        double ox = x + s * 0.52, k = s * 0.13;
        cairo_set_source_rgb(cr, 0.95, 0.15, 0.12);
        cairo_move_to(cr, ox - k, cy - k);
        cairo_line_to(cr, ox + k, cy + k);
        cairo_move_to(cr, ox + k, cy - k);
        cairo_line_to(cr, ox - k, cy + k);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void symbolClock(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_set_line_width(cr, s * 0.08);
    // The dial is lowered by 0.04 s to make room for the button on top. The hands below start from
    // the same lowered centre.
    cairo_arc(cr, cx, cy + s * 0.04, s * 0.34, 0, 2 * kPi);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.1, cy - s * 0.46, s * 0.2, s * 0.1, 2);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx, cy + s * 0.04);
    cairo_line_to(cr, cx, cy - s * 0.2);
    cairo_move_to(cr, cx, cy + s * 0.04);
    cairo_line_to(cr, cx + s * 0.16, cy + s * 0.12);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---- saw blades ----

struct BladeStyle {
    // Must be at least 4, since drawBladeBody steps through the teeth by a quarter of this number
    // and a step of zero would loop forever. A multiple of 4 gives exactly four slots.
    int teeth;
    double gullet;  // gullet radius over the tip radius
    uint64_t seed;
};

// Chooses the look by the exact picture width. Sizes without a case, among them the 114 blade, get
// the last style. The three blade painters each call this with their own width, so layers of equal
// size agree on tooth count and gullet radius.
BladeStyle bladeStyle(int size) {
    switch (size) {
        case 180:
            return {24, 0.82, 11};
        case 160:
            return {20, 0.80, 12};
        case 146:
            return {16, 0.78, 13};
        default:
            return {12, 0.74, 14};
    }
}

// Outline of a toothed disc: each tooth rises along a hooked front to its tip, then falls back to the gullet.
void toothedPath(cairo_t* cr, double c, double tip, double gullet, int teeth) {
    // Each tooth gets four points, given as radius and angle. With 12 teeth a step is 30 degrees:
    // the tip comes 5.4 degrees after the gullet and the back reaches the bottom at 29.4, which
    // makes the front steep and the back long. The centre c serves for both x and y, so the canvas
    // must be square. The outline is added to the current path, which callers leave empty
    // beforehand.
    double step = 2 * kPi / teeth;
    for (int i = 0; i < teeth; ++i) {
        double a0 = i * step;
        double pts[4][2] = {{gullet, a0},
                            {gullet + (tip - gullet) * 0.25, a0 + step * 0.08},
                            {tip, a0 + step * 0.18},
                            {gullet * 1.02, a0 + step * 0.98}};
        for (int k = 0; k < 4; ++k) {
            double x = c + pts[k][0] * std::cos(pts[k][1]), y = c + pts[k][0] * std::sin(pts[k][1]);
            if (i == 0 && k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// Works from the outside in: steel disc, edges, slots, paint band, hub, bolts and bore, each
// covering what came before. The clip set here isn't released, so a caller that goes on drawing
// has to wrap the call in a save or a group.
void drawBladeBody(cairo_t* cr, int w, int) {
    BladeStyle st = bladeStyle(w);
    // Half a pixel is kept free around the tips for the soft edge. At width 180, c is 90, the tip
    // radius 89.5 and the gullet radius about 73.4.
    double c = w / 2.0, tip = c - 0.5, gullet = tip * st.gullet;
    // Opaque disc: the clipping node keeps pixels above alpha 0.9, so only the rim's antialiasing is soft.
    toothedPath(cr, c, tip, gullet, st.teeth);
    // The preserving form keeps the outline as the current path, so the fill below needs no second
    // call to toothedPath.
    cairo_clip_preserve(cr);
    // The small inner circle sits up and to the left of the centre, which puts the bright spot
    // there as if lit from that side.
    cairo_pattern_t* g = cairo_pattern_create_radial(c - tip * 0.3, c - tip * 0.35, tip * 0.05, c, c, tip);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.93, 0.94, 0.96);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 0.62, 0.64, 0.68);
    cairo_pattern_add_color_stop_rgb(g, 0.85, 0.45, 0.47, 0.52);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.78, 0.8, 0.84);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source took its own reference, so this gives back the one from creation. The other
    // gradients here follow the same pattern of create, set, draw and destroy.
    cairo_pattern_destroy(g);
    // Everything below stays inside the disc (clipped to it) and is opaque.
    // Sharpened tooth edges.
    toothedPath(cr, c, tip - 1.5, gullet, st.teeth);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, 0.92, 0.93, 0.95);
    cairo_stroke(cr);
    // Cooling slots from some gullets inwards, so the turn shows.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The floor of 2 matters for the small blade: 114 / 60 would be 1.9, while 180 gives 3.
    cairo_set_line_width(cr, std::max(2.0, w / 60.0));
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
    // With 24 teeth this visits 0, 6, 12 and 18, so the slots stand 90 degrees apart and each
    // starts at a gullet. The dot drawn at 0.72 of the gullet radius closes the inner end.
    for (int i = 0; i < st.teeth; i += st.teeth / 4) {
        double a = i * 2 * kPi / st.teeth;
        cairo_move_to(cr, c + gullet * std::cos(a), c + gullet * std::sin(a));
        cairo_line_to(cr, c + gullet * 0.72 * std::cos(a), c + gullet * 0.72 * std::sin(a));
        cairo_stroke(cr);
        cairo_arc(cr, c + gullet * 0.72 * std::cos(a), c + gullet * 0.72 * std::sin(a), w / 55.0, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // A band of hazard paint on one side, so the turn shows.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, w / 16.0);
    setColor(cr, kHazard);
    // The band is a thick arc from -81 to -18 degrees. At width 180 it is 11.25 wide around a
    // radius of 44, so it covers about 38.4 to 49.7. Its butt caps keep the ends square.
    cairo_arc(cr, c, c, gullet * 0.6, -kPi * 0.45, -kPi * 0.1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, w / 80.0);
    setColor(cr, kInk);
    for (int i = 0; i < 4; ++i) {
        // Splits the 63 degrees of the band into four parts and puts a stripe in the middle of
        // each, the first near -73 degrees. The radii 0.53 and 0.67 stay just inside the band, and
        // the extra 0.08 radians at the outer end slants the stripe.
        double a = -kPi * 0.45 + (i + 0.5) * kPi * 0.35 / 4;
        cairo_move_to(cr, c + gullet * 0.53 * std::cos(a), c + gullet * 0.53 * std::sin(a));
        cairo_line_to(cr, c + gullet * 0.67 * std::cos(a + 0.08), c + gullet * 0.67 * std::sin(a + 0.08));
        cairo_stroke(cr);
    }
    // Hub and bolts.
    cairo_pattern_t* hub =
        cairo_pattern_create_linear(c - tip * 0.3, c - tip * 0.3, c + tip * 0.3, c + tip * 0.3);
    cairo_pattern_add_color_stop_rgb(hub, 0, 0.55, 0.56, 0.6);
    cairo_pattern_add_color_stop_rgb(hub, 1, 0.18, 0.19, 0.22);
    cairo_set_source(cr, hub);
    cairo_arc(cr, c, c, tip * 0.3, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(hub);
    for (int i = 0; i < 3; ++i) {
        // Bolts stand 120 degrees apart at 0.2 of the tip radius. Being 0.05 in radius, they cover
        // 0.15 to 0.25 and so miss both the bore at 0.08 and the hub's rim at 0.3.
        double a = kPi / 6 + i * 2 * kPi / 3;
        rivet(cr, c + tip * 0.2 * std::cos(a), c + tip * 0.2 * std::sin(a), tip * 0.05);
    }
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_arc(cr, c, c, tip * 0.08, 0, 2 * kPi);
    cairo_fill(cr);
}

// The root picture under the body: a motion-blur ring that fills the gullets and a soft shadow.
void drawBladeBack(cairo_t* cr, int w, int) {
    BladeStyle st = bladeStyle(w);
    double c = w / 2.0, tip = c - 0.5, gullet = tip * st.gullet;
    // Gradients extend their end colours by default, so everything inside 0.9 of the gullet radius
    // takes the first stop and becomes the even shadow. From there the ring lightens, then fades
    // to nothing at the tips, which leaves no hard edge.
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, gullet * 0.9, c, c, tip);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.1, 0.12, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 0.55, 0.57, 0.62, 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.7, 0.72, 0.78, 0.0);
    cairo_set_source(cr, g);
    cairo_arc(cr, c, c, tip, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The overlay keeps still on screen while the body turns under it: fixed reflections and blurred tooth
// ghosts, cut to the body's outline by the clipping node.
void drawBladeOverlay(cairo_t* cr, int w, int) {
    BladeStyle st = bladeStyle(w);
    double c = w / 2.0, tip = c - 0.5, gullet = tip * st.gullet;
    // Two opposite specular sweeps.
    for (int k = 0; k < 2; ++k) {
        // The sweeps point to -135 and 45 degrees, upper left and lower right, each about 32
        // degrees wide. The upper left one is the stronger, 0.55 against 0.3, in line with the
        // bright spot on the body.
        double a = -kPi * 0.75 + k * kPi;
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, tip, a - 0.28, a + 0.28);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_radial(c, c, tip * 0.3, c, c, tip);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.0);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, k == 0 ? 0.55 : 0.3);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Ghost teeth, half a tooth out of step with the body's, smeared into arcs.
    cairo_set_line_width(cr, (tip - gullet) * 0.5);
    for (int i = 0; i < st.teeth; ++i) {
        // With 24 teeth a step is 15 degrees: the first ghost runs from 7.5 to 15, then comes a
        // gap of the same length.
        double a = (i + 0.5) * 2 * kPi / st.teeth;
        cairo_new_sub_path(cr);
        cairo_arc(cr, c, c, (tip + gullet) / 2, a, a + kPi / st.teeth);
        cairo_set_source_rgba(cr, 0.85, 0.88, 0.95, 0.35);
        cairo_stroke(cr);
    }
    // Concentric blur rings.
    for (int i = 0; i < 4; ++i) {
        cairo_set_line_width(cr, 1.2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        // The radii are 0.45, 0.57, 0.69 and 0.81 of the gullet radius, so the rings keep clear of
        // the teeth.
        cairo_arc(cr, c, c, gullet * (0.45 + 0.12 * i), 0, 2 * kPi);
        cairo_stroke(cr);
    }
}

// ---- the rest of the table ----

void drawBackground(cairo_t* cr, int w, int h) {
    // This base colour stays visible in the seams, since each plate is drawn 2 pixels short on
    // every side.
    cairo_set_source_rgb(cr, 0.13, 0.135, 0.145);
    cairo_paint(cr);
    // Floor plates with seams and corner bolts.
    Rng rng(101);
    // The 720 by 1440 picture divides evenly into 4 by 8 plates of this size. Another size would
    // cut the last row or column at the canvas edge.
    const int tile = 180;
    for (int ty = 0; ty < h; ty += tile)
        for (int tx = 0; tx < w; tx += tile) {
            // One factor scales both gradient stops, so plates differ in brightness by up to 15
            // percent but keep their hue. The same generator later places the scratches and
            // stains, so one more draw from it here would move those too.
            double k = rng.range(0.85, 1.15);
            cairo_rectangle(cr, tx + 2, ty + 2, tile - 4, tile - 4);
            cairo_pattern_t* g = cairo_pattern_create_linear(tx, ty, tx + tile, ty + tile);
            cairo_pattern_add_color_stop_rgb(g, 0, 0.2 * k, 0.205 * k, 0.22 * k);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.14 * k, 0.145 * k, 0.16 * k);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            // Tread: rows of short slanted ridges.
            cairo_set_line_width(cr, 3);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int j = 0; j < 6; ++j)
                for (int i = 0; i < 6; ++i) {
                    // Six ridges at a pitch of 29 have centres from 18 to 163 in the plate. With 6
                    // to each side they end at 169, inside its edge. The slant alternates like a
                    // chessboard.
                    double x = tx + 18 + i * 29, y = ty + 18 + j * 29;
                    bool flip = (i + j) % 2;
                    cairo_move_to(cr, x - 6, y + (flip ? 4 : -4));
                    cairo_line_to(cr, x + 6, y + (flip ? -4 : 4));
                    cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
                    cairo_stroke(cr);
                }
            for (int cyy = 0; cyy < 2; ++cyy)
                for (int cxx = 0; cxx < 2; ++cxx)
                    rivet(cr, tx + 12 + cxx * (tile - 24), ty + 12 + cyy * (tile - 24), 4);
        }
    // Scratches.
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 90; ++i) {
        // Half a turn of angles is enough, as a line looks the same from both ends.
        double x = rng.range(0, w), y = rng.range(0, h), a = rng.range(0, kPi), l = rng.range(10, 70);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + l * std::cos(a), y + l * std::sin(a));
        cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.03, 0.09));
        cairo_stroke(cr);
    }
    // Old stains.
    for (int i = 0; i < 7; ++i) {
        double x = rng.range(60, w - 60), y = rng.range(60, h - 60);
        // The splat is painted at full strength into a group, which is then laid down once at 16
        // percent. Drawing its shapes faintly one by one would darken each place where they
        // overlap.
        cairo_push_group(cr);
        bloodSplat(cr, x, y, rng.range(20, 45), rng.range(50, 90), 1.0, rng.next(), 14);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.16);
    }
    // Vignette.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.2, w / 2.0, h / 2.0, h * 0.62);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.6);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

// Hazard stripes along a wall of thickness t and length l, drawn horizontally.
void hazardStrip(cairo_t* cr, double l, double t) {
    // Needs a thickness above zero, because the stripe loop advances by twice that value. The
    // stripes spill over both ends, so the caller must clip unless the strip fills its canvas.
    setColor(cr, kHazard);
    cairo_rectangle(cr, 0, 0, l, t);
    cairo_fill(cr);
    setColor(cr, kInk);
    // Each stripe leans right by t from bottom to top, and t of yellow follows t of black. The
    // start at -t lets the first stripe fill the top left corner.
    for (double x = -t; x < l + t; x += t * 2) {
        cairo_move_to(cr, x, t);
        cairo_line_to(cr, x + t, 0);
        cairo_line_to(cr, x + t * 2, 0);
        cairo_line_to(cr, x + t, t);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_rectangle(cr, 0, 0, l, 2);
    cairo_rectangle(cr, 0, t - 2, l, 2);
    cairo_fill(cr);
}

void drawLineHorizontal(cairo_t* cr, int w, int h) { hazardStrip(cr, w, h); }

void drawLineVertical(cairo_t* cr, int w, int h) {
    // After the shift and the quarter turn a strip point (x, y) lands on (w - y, x): its length
    // runs down the canvas and its thickness leftwards from the right edge. Without the shift the
    // strip would fall outside the left edge.
    cairo_translate(cr, w, 0);
    cairo_rotate(cr, kPi / 2);
    hazardStrip(cr, h, w);
}

void drawMenuBlood(cairo_t* cr, int w, int h) {
    bloodSplat(cr, w * 0.55, h * 0.42, 105, 200, 1.0, 555, 40);
    // Drips running down from the pool.
    Rng rng(556);
    for (int i = 0; i < 6; ++i) {
        double x = w * 0.55 + rng.range(-80, 80), y0 = h * 0.42 + rng.range(30, 70);
        // The drip's end stays at least 20 above the bottom edge. The bead below it reaches 1.5 r
        // further, at most 13.5, so it still fits.
        double len = rng.range(50, h - y0 - 20), r = rng.range(4, 9);
        cairo_move_to(cr, x - r, y0);
        cairo_line_to(cr, x - r * 0.7, y0 + len);
        // Going down from 180 degrees to 0 passes through 90, the lower side on screen, which
        // rounds the drip's end. cairo_arc would go over the top instead.
        cairo_arc_negative(cr, x, y0 + len, r * 0.7 + 0.01, kPi, 0);
        cairo_line_to(cr, x + r, y0);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.5, 0.01, 0.03);
        cairo_fill(cr);
        cairo_arc(cr, x, y0 + len + r * 0.4, r * 1.1, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// A plate that slides in from the left edge: square left side, rounded right side.
void slidePlate(cairo_t* cr, int w, int h, Rgb tint, uint64_t seed) {
    // Path and plate must be given the same box. It leaves 3 pixels free at the top, right and
    // bottom but none at the left. The corner radius is 33 for a bar 110 high and stops at 40 for
    // the play button, where 0.3 of 215 would be 64.5.
    rightRoundedRect(cr, 0, 3, w - 3, h - 6, std::min(h * 0.3, 40.0));
    metalPlate(cr, 0, 3, w - 3, h - 6, tint, seed);
}

Painter wideButton(const Fonts& f, std::string text, Rgb tint, bool pressed, bool playIcon, double textSize) {
    // Text, tint, flags and size are copied into the painter, but the fonts are held by reference.
    return [=, &f](cairo_t* cr, int w, int h) {
        if (pressed) cairo_translate(cr, 0, 3);
        // Pressed, the drawing moves down 3 and the plate loses 3 in height. Its top edge goes
        // from 3 to 6 while the bottom edge stays at h - 3, so the button seems to sink without
        // leaving the canvas.
        slidePlate(cr, w, h - (pressed ? 3 : 0), pressed ? scaled(tint, 0.65) : tint, 31 + pressed);
        double cx = w * 0.5;
        if (playIcon) {
            // At 599 by 215 the triangle is placed around x = 466, and the text centre moves from
            // 299.5 to about 203, the middle of the space left of the icon.
            double s = h * 0.42, ix = w - h * 0.62, iy = h / 2.0;
            cairo_move_to(cr, ix - s * 0.4, iy - s * 0.55);
            cairo_line_to(cr, ix + s * 0.6, iy);
            cairo_line_to(cr, ix - s * 0.4, iy + s * 0.55);
            cairo_close_path(cr);
            setColor(cr, kBone, pressed ? 0.8 : 1.0);
            cairo_fill(cr);
            cx = (w - h * 0.9) * 0.5;
        }
        centredText(cr, f.heavy, text, cx, h / 2.0, textSize, pressed ? scaled(kBone, 0.8) : kBone, kInk, 6);
        for (double y : {h * 0.2, h * 0.8}) rivet(cr, 16, y, 5);
    };
}

// The order gives the layers: smear, title, blade, then the red slash. If the heavy face can't be
// had, the blade is left out, because its place is measured from the letters.
void drawLogo(cairo_t* cr, int w, int h, const Fonts& f) {
    // Blood smear behind the title.
    cairo_push_group(cr);
    bloodSplat(cr, w * 0.5, h * 0.52, 120, 260, 1.0, 901, 50, 0.0, 2.2);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.8);
    // "ZOLK" with a saw blade in place of the O's counter.
    centredText(cr, f.heavy, "ZOLK", w / 2.0, h * 0.5, 230, {0.88, 0.89, 0.92}, kInk, 12);
    cairo_font_face_t* face = fontFace(f.heavy);
    if (face) {
        cairo_set_font_face(cr, face);
        // Must equal the size passed to centredText above, or the blade misses the O.
        cairo_set_font_size(cr, 230);
        cairo_text_extents_t all, z;
        cairo_text_extents(cr, "ZOLK", &all);
        cairo_text_extents(cr, "Z", &z);
        cairo_text_extents_t o;
        cairo_text_extents(cr, "O", &o);
        // Finds the pen position that centres the ink of the word, then steps over the Z to the
        // middle of the O. For example, with an ink width of 600 and a bearing of 10 on a width of
        // 720, x0 is 50; an advance of 140, a bearing of 8 and an O 150 wide then give 273.
        double x0 = w / 2.0 - all.width / 2 - all.x_bearing;
        double ocx = x0 + z.x_advance + o.x_bearing + o.width / 2;
        double ocy = h * 0.5;
        double R = o.height * 0.3;
        cairo_save(cr);
        // drawBladeBody draws from the origin, so the origin moves to the blade's top left corner.
        // The group saves the state on push and restores it on pop, which drops the clip the blade
        // leaves behind before the result is painted.
        cairo_translate(cr, ocx - R, ocy - R);
        cairo_push_group(cr);
        drawBladeBody(cr, int(R * 2), int(R * 2));
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Red underline slash.
    cairo_move_to(cr, w * 0.12, h * 0.83);
    cairo_line_to(cr, w * 0.9, h * 0.8);
    cairo_line_to(cr, w * 0.88, h * 0.84);
    cairo_line_to(cr, w * 0.1, h * 0.86);
    cairo_close_path(cr);
    setColor(cr, kRed);
    cairo_fill(cr);
}

void drawOptionsBoard(cairo_t* cr, int w, int h) {
    slidePlate(cr, w, h, scaled(kSteel, 0.8), 41);
    // Shallow recesses where the two rows of buttons sit.
    for (auto [y, hh] : {std::pair{15.0, 180.0}, std::pair{h - 80.0 - 146.0, 146.0}}) {
        // The recesses stand 4 beyond the rows above and below. At a height of 481 the rows cover
        // 15 to 195 and 255 to 401, which suits round buttons 180 and 146 high.
        roundedRect(cr, 60, y - 4, w - 75, hh + 8, 20);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_fill(cr);
    }
    for (double x : {20.0, w - 30.0})
        for (double y : {20.0, h - 20.0}) rivet(cr, x, y, 6);
    // Hazard foot under the bottom row.
    cairo_save(cr);
    // The clip is set before the origin moves and keeps its place on the canvas. It trims the
    // stripes that hazardStrip draws past both ends, and the restore lifts it.
    cairo_rectangle(cr, 10, h - 50, w - 40, 20);
    cairo_clip(cr);
    cairo_translate(cr, 10, h - 50);
    hazardStrip(cr, w - 40, 20);
    cairo_restore(cr);
}

void drawTimeBar(cairo_t* cr, int w, int h) {
    // Shown with its right edge on the window's right edge: round the left side.
    cairo_save(cr);
    // Mirrors x to w - x, so the plate's square side lands flush on the right edge and its rounded
    // side 3 in from the left. The mirror has to be undone before the clock is drawn, or its hands
    // would be flipped.
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
    rightRoundedRect(cr, 0, 3, w - 3, h - 6, 40);
    metalPlate(cr, 0, 3, w - 3, h - 6, scaled(kSteel, 0.9), 51);
    cairo_restore(cr);
    // Dark readout window behind the time label (which starts 50 in, 18 down).
    roundedRect(cr, 34, 12, w - 170, h - 24, 14);
    cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.85);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    // The readout ends at w - 136, which is 462 of 598. The clock, centred at 526 and about 33 in
    // radius, fits into the rest; it uses the near white source set just above.
    symbolClock(cr, w - 72, h / 2.0, h * 0.8);
}

void drawGameOver(cairo_t* cr, int w, int h, const Fonts& f) {
    slidePlate(cr, w, h, scaled(kSteel, 0.8), 61);
    centredText(cr, f.heavy, "GAME OVER", w / 2.0 + 10, 100, 92, kRed, kInk, 8);
    // Readout for the Best and Last labels (tops 210 and 260 from the top, starting 130 in).
    roundedRect(cr, 100, 190, w - 150, 135, 16);
    cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.85);
    cairo_fill(cr);
    cairo_save(cr);
    // The strip lies 20 below the readout, which ends at 325. Like the one on the options board,
    // it needs the clip for its overhanging stripes.
    cairo_rectangle(cr, 20, 345, w - 50, 14);
    cairo_clip(cr);
    cairo_translate(cr, 20, 345);
    hazardStrip(cr, w - 50, 14);
    cairo_restore(cr);
    for (double x : {22.0, w - 32.0})
        for (double y : {22.0, h - 22.0}) rivet(cr, x, y, 7);
}

void drawHudSound(cairo_t* cr, int w, int h, bool on) {
    slidePlate(cr, w, h, scaled(kSteel, 0.9), 71);
    // Set after the plate, because the speaker is drawn in whatever source is current.
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    symbolSpeaker(cr, w * 0.5, h * 0.5, h * 0.75, on);
}

void drawMoreGamesBar(cairo_t* cr, int w, int h, bool pressed, const Fonts& f) {
    // Sinks in the same way as wideButton, but here the tint alone darkens; icon and lettering
    // keep their colours.
    if (pressed) cairo_translate(cr, 0, 3);
    Rgb tint = pressed ? scaled(kRed, 0.6) : kRed;
    slidePlate(cr, w, h - (pressed ? 3 : 0), tint, 81);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    symbolGamepad(cr, w - 80, h / 2.0, h * 0.85);
    // At a width of 650 the text is centred at 270, in the part left of the gamepad, whose centre
    // is at 570.
    centredText(cr, f.heavy, "MORE GAMES", (w - 150) / 2.0 + 20, h / 2.0, 58, kBone, kInk, 5);
}

void drawMarker(cairo_t* cr, int w, int h) {
    double c = w / 2.0, R = c - 1;
    // The glow is clear at both ends and strongest at about 0.8 R, just outside the ring at 0.72
    // R. Inside 0.55 R the clear first stop carries on, so the middle stays see-through around the
    // ticks and the dot.
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, R * 0.55, c, c, R);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.2, 1.0, 0.6, 0.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.55, 0.2, 1.0, 0.6, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.2, 1.0, 0.6, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, c, c, R, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_set_line_width(cr, 7);
    cairo_set_source_rgb(cr, 0.55, 1.0, 0.75);
    cairo_arc(cr, c, c, R * 0.72, 0, 2 * kPi);
    cairo_stroke(cr);
    // Crosshair ticks and the centre dot.
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        double a = i * kPi / 2;
        cairo_move_to(cr, c + R * 0.4 * std::cos(a), c + R * 0.4 * std::sin(a));
        cairo_line_to(cr, c + R * 0.6 * std::cos(a), c + R * 0.6 * std::sin(a));
        cairo_stroke(cr);
    }
    cairo_arc(cr, c, c, R * 0.14, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void drawError(cairo_t* cr, int w, int h) {
    const int cell = 8;
    for (int y = 0; y < h; y += cell)
        for (int x = 0; x < w; x += cell) {
            if ((x / cell + y / cell) % 2)
                cairo_set_source_rgb(cr, 1, 0, 1);
            else
                cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_rectangle(cr, x, y, cell, cell);
            cairo_fill(cr);
        }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    // The same cross is drawn twice, 12 wide in black and then 6 wide in yellow, which leaves a
    // black border of 3. The order matters: the wider one would hide the other.
    for (auto [width, r, g, b] : {std::tuple{12.0, 0.0, 0.0, 0.0}, std::tuple{6.0, 1.0, 1.0, 0.0}}) {
        cairo_set_line_width(cr, width);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_move_to(cr, 8, 8);
        cairo_line_to(cr, w - 8, h - 8);
        cairo_move_to(cr, w - 8, 8);
        cairo_line_to(cr, 8, h - 8);
        cairo_stroke(cr);
    }
}

void drawSpark(cairo_t* cr, int w, int) {
    double c = w / 2.0;
    // The outer circle touches the canvas edges. Beyond it the last stop, with alpha 0, carries
    // on, so painting the whole canvas leaves the corners clear.
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.25, 1, 0.95, 0.7, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.7, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

struct Entry {
    PictureFile file;
    Painter paint;
};

// Creates the painters without running them or reading the fonts, which lets pictureTable call it
// with empty ones. The order here is also the order of the table and of the contact sheet.
std::vector<Entry> entries(const Fonts& f) {
    std::vector<Entry> e;
    auto add = [&](std::string path, int w, int h, Painter p) {
        e.push_back({{std::move(path), w, h}, std::move(p)});
    };
    // Takes a plain function pointer, so a symbol has to be a free function or a lambda without
    // captures. The pointer and colour are copied into the painter, as it runs after this helper
    // is gone.
    auto round = [](Rgb disc, bool pressed, void (*sym)(cairo_t*, double, double, double)) -> Painter {
        return [=](cairo_t* cr, int w, int h) { roundButton(cr, w, h, disc, pressed, sym); };
    };
    const Rgb blue{0.12, 0.45, 0.85}, gold{0.85, 0.6, 0.08}, green{0.15, 0.6, 0.25}, sky{0.2, 0.65, 0.95},
        fb{0.23, 0.35, 0.6}, grey{0.45, 0.47, 0.52};

    add("textures/misc/white_pixel.png", 1, 1, [](cairo_t* cr, int, int) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    });
    add("textures/misc/error.png", 64, 64, drawError);
    add("textures/bg/bg.png", 720, 1440, drawBackground);
    add("textures/bg/line_1.png", 720, 13, drawLineHorizontal);
    add("textures/bg/line_2.png", 13, 1440, drawLineVertical);
    add("textures/bg/blood.png", 408, 433, drawMenuBlood);
    // Normal and pressed pictures come in pairs of equal size that differ in the flag alone, so
    // one can replace the other in place.
    add("textures/gui/menu_scene/play1.png", 599, 215, wideButton(f, "PLAY", kRed, false, true, 130));
    add("textures/gui/menu_scene/play1_2.png", 599, 215, wideButton(f, "PLAY", kRed, true, true, 130));
    add("textures/gui/menu_scene/options.png", 599, 110, wideButton(f, "OPTIONS", kSteel, false, false, 64));
    add("textures/gui/menu_scene/options_2.png", 599, 110, wideButton(f, "OPTIONS", kSteel, true, false, 64));
    add("textures/gui/menu_scene/logo.png", 720, 420,
        [&f](cairo_t* cr, int w, int h) { drawLogo(cr, w, h, f); });
    add("textures/gui/menu_scene/options_menu.png", 657, 481, drawOptionsBoard);
    add("textures/gui/menu_scene/telega.png", 180, 180, round(green, false, symbolCart));
    add("textures/gui/menu_scene/leader.png", 180, 180, round(gold, false, symbolPodium));
    add("textures/gui/menu_scene/more_games_button.png", 180, 180, round(blue, false, symbolGamepad));
    add("textures/gui/menu_scene/achievements.png", 161, 146, round(gold, false, symbolTrophy));
    add("textures/gui/menu_scene/achievements_pressed.png", 161, 146, round(gold, true, symbolTrophy));
    add("textures/gui/menu_scene/1_t.png", 161, 146, round(sky, false, symbolBird));
    add("textures/gui/menu_scene/1_t_press.png", 161, 146, round(sky, true, symbolBird));
    add("textures/gui/menu_scene/2_f.png", 152, 146, round(fb, false, symbolLetterF));
    add("textures/gui/menu_scene/2_f_press.png", 152, 146, round(fb, true, symbolLetterF));
    add("textures/gui/menu_scene/3_e.png", 161, 146, round(grey, false, symbolEnvelope));
    add("textures/gui/menu_scene/3_e_press.png", 161, 146, round(grey, true, symbolEnvelope));
    add("textures/gui/level_scene/time.png", 598, 110, drawTimeBar);
    add("textures/gui/level_scene/game_over.png", 669, 609,
        [&f](cairo_t* cr, int w, int h) { drawGameOver(cr, w, h, f); });
    add("textures/gui/level_scene/menu.png", 180, 180, round(grey, false, symbolMenu));
    add("textures/gui/level_scene/restart.png", 180, 180, round(green, false, symbolRestart));
    add("textures/gui/level_scene/twitter.png", 180, 180, round(sky, false, symbolBird));
    add("textures/gui/level_scene/sound_on.png", 236, 172,
        [](cairo_t* cr, int w, int h) { drawHudSound(cr, w, h, true); });
    add("textures/gui/level_scene/sound_off.png", 236, 172,
        [](cairo_t* cr, int w, int h) { drawHudSound(cr, w, h, false); });
    add("textures/gui/level_scene/more_games.png", 650, 110,
        [&f](cairo_t* cr, int w, int h) { drawMoreGamesBar(cr, w, h, false, f); });
    add("textures/gui/level_scene/more_games_2.png", 650, 110,
        [&f](cairo_t* cr, int w, int h) { drawMoreGamesBar(cr, w, h, true, f); });
    // Each size yields three layers, for instance 1_180.png for the body, 1_180_0_v2.png for the
    // back and 1_180_1.png for the overlay. A size changed here needs a matching case in
    // bladeStyle, or it falls back to 12 teeth.
    for (auto [k, size] : {std::pair{1, 180}, std::pair{2, 160}, std::pair{3, 146}, std::pair{4, 114}}) {
        std::string stem = "textures/zolk/" + std::to_string(k) + "_" + std::to_string(size);
        add(stem + ".png", size, size, drawBladeBody);
        add(stem + "_0_v2.png", size, size, drawBladeBack);
        add(stem + "_1.png", size, size, drawBladeOverlay);
    }
    add("textures/marker/cursor2.png", 150, 150, drawMarker);
    // One splat growing over five frames.
    const double grow[5] = {0.15, 0.4, 0.65, 0.85, 1.0};
    // Seed and radii are the same for each frame and just the growth value changes, from 0.15 to
    // 1. That value is copied into the painter, because the local array no longer exists when the
    // painter runs.
    for (int i = 0; i < 5; ++i)
        add("textures/blood/splatter/v2_0" + std::to_string(i + 1) + ".png", 360, 360,
            [g = grow[i]](cairo_t* cr, int w, int h) {
                bloodSplat(cr, w / 2.0, h / 2.0, 70, 170, g, 4242, 34);
            });
    // Two floor marks spreading over four frames: a round pool and a smear.
    const double spread[4] = {0.3, 0.55, 0.8, 1.0};
    for (int i = 0; i < 4; ++i)
        add("textures/blood/marks/v2_" + std::to_string(i + 1) + ".png", 360, 360,
            [g = spread[i]](cairo_t* cr, int w, int h) {
                bloodSplat(cr, w / 2.0, h / 2.0, 95, 165, g, 777, 22);
            });
    for (int i = 0; i < 4; ++i)
        add("textures/blood/marks/v4_" + std::to_string(i + 1) + ".png", 360, 360,
            [g = spread[i]](cairo_t* cr, int w, int h) {
                bloodSplat(cr, w * 0.45, h / 2.0, 60, 170, g, 999, 26, 0.35, 2.0);
            });
    return e;
}

bool paintTo(const Entry& entry, const fs::path& file) {
    cairo_surface_t* s = newSurface(entry.file.width, entry.file.height);
    cairo_t* cr = cairo_create(s);
    entry.paint(cr, entry.file.width, entry.file.height);
    // Cairo keeps the first error and ignores later drawing, so one check after the painter covers
    // all its calls.
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (!ok)
        std::fprintf(stderr, "assetgen: drawing %s failed: %s\n", entry.file.path.c_str(),
                     cairo_status_to_string(cairo_status(cr)));
    cairo_destroy(cr);
    // A failed drawing isn't written, so a file already at that path stays as it was. The surface
    // is released either way.
    ok = ok && writePng(s, file);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

const std::vector<PictureFile>& pictureTable() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. Only path and size are copied out; the painters, which refer to the local
    // empty fonts, are gone before those are.
    static const std::vector<PictureFile> table = [] {
        std::vector<PictureFile> t;
        Fonts none;
        for (auto& e : entries(none)) t.push_back(e.file);
        return t;
    }();
    return table;
}

bool makePictures(const fs::path& assetDir, const Fonts& fonts) {
    bool ok = true;
    // paintTo stands before ok on purpose: one failure doesn't keep the remaining pictures from
    // being painted, yet the result still ends up false.
    for (const Entry& e : entries(fonts)) ok = paintTo(e, assetDir / e.file.path) && ok;
    // The spark isn't among the entries, so it is missing from pictureTable and from the contact
    // sheet as well.
    ok = paintTo({{"particles/spark.png", 32, 32}, drawSpark}, assetDir / "particles/spark.png") && ok;
    return ok;
}

bool makeContactSheet(const fs::path& assetDir, const fs::path& out, const Fonts& fonts) {
    const auto& table = pictureTable();
    const int cols = 8, cell = 200, label = 28;
    // Rounds up, so a partly filled last row still gets its space: 58 pictures in 8 columns need 8
    // rows, for a sheet of 1600 by 1824.
    int rows = int((table.size() + cols - 1) / cols);
    cairo_surface_t* sheet = newSurface(cols * cell, rows * (cell + label));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.52);
    cairo_paint(cr);
    bool ok = true;
    for (size_t i = 0; i < table.size(); ++i) {
        // The divisions are whole-number ones. Picture 10 goes to column 2 of row 1, at x = 400
        // and y = 228.
        double x = double(i % cols) * cell, y = double(i / cols) * (cell + label);
        // Checker behind each picture so its transparency shows.
        for (int cy = 0; cy < cell; cy += 20)
            for (int cx = 0; cx < cell; cx += 20) {
                double k = ((cx + cy) / 20) % 2 ? 0.62 : 0.72;
                cairo_set_source_rgb(cr, k, k, k);
                cairo_rectangle(cr, x + cx, y + cy, 20, 20);
                cairo_fill(cr);
            }
        // On failure cairo returns a surface that carries the error rather than null, so it can be
        // checked here and destroyed below in both cases. A missing picture leaves an empty cell
        // with its name and makes the result false.
        cairo_surface_t* pic = cairo_image_surface_create_from_png((assetDir / table[i].path).c_str());
        if (cairo_surface_status(pic) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "assetgen: cannot read %s for the sheet\n", table[i].path.c_str());
            ok = false;
        } else {
            double pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
            // Shrinks to fit 192 by 192 with the proportions kept, and doesn't enlarge. The 720 by
            // 1440 background gets a factor of about 0.133 and becomes 96 by 192.
            double k = std::min(1.0, std::min((cell - 8) / pw, (cell - 8) / ph));
            if (pw <= 2) k = 40;  // the white pixel, blown up
            cairo_save(cr);
            cairo_translate(cr, x + (cell - pw * k) / 2, y + (cell - ph * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, pic, 0, 0);
            // The filter belongs to the source pattern, which the line above has just created, so
            // it can't be set earlier.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(pic);
        // Without a slash the search gives npos, and adding 1 wraps it to 0, so the whole path
        // serves as the name.
        std::string name = table[i].path.substr(table[i].path.find_last_of('/') + 1);
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
        cairo_rectangle(cr, x, y + cell, cell, label);
        cairo_fill(cr);
        if (cairo_font_face_t* face = fontFace(fonts.bold)) cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, 14);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x + 4, y + cell + 19);
        cairo_show_text(cr, name.c_str());
    }
    cairo_destroy(cr);
    // The sheet is written even when some pictures couldn't be read, so the call comes before ok.
    ok = writePng(sheet, out) && ok;
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace assetgen

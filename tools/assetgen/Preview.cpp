// Two screens laid out from the generated pictures the way the menu and the play scene place them
// (720 x 1280 window), for judging whether the pictures fit together.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/assetgen/Common.h"
#include "tools/assetgen/Draw.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

constexpr double kW = 720, kH = 1280;

/// Where a placed node's content lies on screen: its bottom-left corner (y up) and its total scale.
struct Frame {
    // A child's x and y are in its parent's unscaled picture pixels, and s is the product of the
    // scales down to this node: 130 across a frame with s = 0.7 lies 91 window pixels right of x0.
    double x0, y0, s;
};

// Borrows the cairo context but owns the surfaces it loads, which the destructor releases.
class Screen {
public:
    Screen(cairo_t* cr, fs::path assets) : cr_(cr), assets_(std::move(assets)) {}
    ~Screen() {
        for (auto& [k, v] : cache_) cairo_surface_destroy(v);
        if (page_) cairo_surface_destroy(page_);
    }

    // Each picture is decoded once and stays owned by cache_, so callers must not destroy it. A
    // failed load still gives a surface, but one in an error state; drawing with it puts the
    // context into a lasting error, which makeScenePreview then reports.
    cairo_surface_t* image(const std::string& path) {
        auto it = cache_.find(path);
        if (it != cache_.end()) return it->second;
        cairo_surface_t* s = cairo_image_surface_create_from_png((assets_ / path).c_str());
        return cache_[path] = s;
    }

    /// Draws `path` with anchor (ax, ay) at (x, y) in `parent`'s content coordinates, scaled by `scale`.
    Frame place(const std::string& path, Frame parent, double ax, double ay, double x, double y, double scale,
                double alpha = 1.0) {
        cairo_surface_t* img = image(path);
        double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
        double s = parent.s * scale;
        // The anchor is a fraction of the scaled picture, so ax = 1 puts its right edge at x and
        // ay = 1 its top edge at y. The time bar, with ax = 0 and x = 720 - 598 * 0.7, gets x0 =
        // 301.4.
        Frame f{parent.x0 + x * parent.s - ax * w * s, parent.y0 + y * parent.s - ay * h * s, s};
        cairo_save(cr_);
        // Cairo measures down from the top, so the frame's top edge, y0 + h * s, is what gets
        // flipped. Translating before scaling keeps this offset in window pixels.
        cairo_translate(cr_, f.x0, kH - (f.y0 + h * s));
        cairo_scale(cr_, s, s);
        cairo_set_source_surface(cr_, img, 0, 0);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
        return f;
    }

    /// A bitmap-font label, anchor (0, 1), as the scenes use them.
    void label(const std::string& text, Frame parent, double x, double y, double scale) {
        if (!loadFont()) return;
        double s = parent.s * scale, penX = parent.x0 + x * parent.s, top = parent.y0 + y * parent.s;
        unsigned prev = 0;
        for (unsigned char c : text) {
            auto it = chars_.find(c);
            // A character the font lacks leaves the pen and prev alone, so kerning is looked up
            // across the gap.
            if (it == chars_.end()) continue;
            const Glyph& g = it->second;
            if (prev) penX += kern_[{prev, c}] * s;
            cairo_save(cr_);
            double gx = penX + g.xoffset * s, gy = kH - top + g.yoffset * s;
            // The page holds many glyphs, so the clip lets only this one's cell through, and the
            // page is shifted until the cell's corner (g.x, g.y) falls on (gx, gy).
            cairo_rectangle(cr_, gx, gy, g.w * s, g.h * s);
            cairo_clip(cr_);
            cairo_translate(cr_, gx - g.x * s, gy - g.y * s);
            cairo_scale(cr_, s, s);
            cairo_set_source_surface(cr_, page_, 0, 0);
            cairo_paint(cr_);
            cairo_restore(cr_);
            penX += g.xadvance * s;
            prev = c;
        }
    }

private:
    struct Glyph {
        int x, y, w, h, xoffset, yoffset, xadvance;
    };

    bool loadFont() {
        if (page_) return true;
        std::ifstream f(assets_ / "fonts/venusrising_80.fnt");
        std::string line;
        while (std::getline(f, line)) {
            unsigned id, a, b;
            int k;
            Glyph g;
            // sscanf returns how many fields it filled, so 8 marks a complete glyph line and 3 a
            // complete kerning line; other lines are passed over. A space in the pattern matches
            // any run of blanks, so padded columns still parse.
            if (std::sscanf(line.c_str(),
                            "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d", &id,
                            &g.x, &g.y, &g.w, &g.h, &g.xoffset, &g.yoffset, &g.xadvance) == 8)
                chars_[id] = g;
            else if (std::sscanf(line.c_str(), "kerning first=%u second=%u amount=%d", &a, &b, &k) == 3)
                kern_[{a, b}] = k;
        }
        page_ = cairo_image_surface_create_from_png((assets_ / "fonts/venusrising_80.png").c_str());
        return cairo_surface_status(page_) == CAIRO_STATUS_SUCCESS;
    }

    cairo_t* cr_;
    fs::path assets_;
    std::map<std::string, cairo_surface_t*> cache_;
    std::map<unsigned, Glyph> chars_;
    std::map<std::pair<unsigned, unsigned>, int> kern_;
    cairo_surface_t* page_ = nullptr;
};

const Frame kWindow{0, 0, 1};

void walls(Screen& s) {
    s.place("textures/bg/line_1.png", kWindow, 0.5, 1, kW / 2, kH, 1);
    s.place("textures/bg/line_1.png", kWindow, 0.5, 0, kW / 2, 0, 1);
    s.place("textures/bg/line_2.png", kWindow, 0, 0.5, 0, kH / 2, 1);
    s.place("textures/bg/line_2.png", kWindow, 1, 0.5, kW, kH / 2, 1);
}

void menuScreen(Screen& s) {
    Frame bg = s.place("textures/bg/bg.png", kWindow, 0.5, 0.5, kW / 2, kH / 2, 1);
    // Placed in the background's own coordinates: were that picture 720 x 1440, its frame would
    // start at (0, -80) and the point (670, 720) would land at (670, 640) in the window.
    s.place("textures/bg/blood.png", bg, 1, 0.5, 720 - 50, 1440 / 2.0, 1);
    walls(s);
    Frame logo = s.place("textures/gui/menu_scene/logo.png", kWindow, 0.5, 1, kW / 2, kH - 10, 1);
    // Each item hangs 10 pixels below the one before, so the order of these calls matters. A logo
    // 300 high has y0 = 1280 - 10 - 300 = 970, which puts the top of play at 960.
    double logoBottom = logo.y0;
    // Play and the board after their slide-in: left edges on the window's left edge.
    Frame play = s.place("textures/gui/menu_scene/play1.png", kWindow, 0, 1, 0, logoBottom - 10, 0.7);
    Frame board = s.place("textures/gui/menu_scene/options_menu.png", kWindow, 0, 1, 0, play.y0 - 10, 0.7);
    s.place("textures/gui/menu_scene/more_games_button.png", board, 1, 1, 657 - 17.5, 481 - 15, 1);
    s.place("textures/gui/menu_scene/leader.png", board, 1, 1, 259.5, 481 - 15, 1);
    s.place("textures/gui/menu_scene/1_t.png", board, 1, 0, 657 - 60, 80, 1);
    s.place("textures/gui/menu_scene/achievements.png", board, 1, 0, 275, 80, 1);
}

void gameOverScreen(Screen& s) {
    s.place("textures/bg/bg.png", kWindow, 0.5, 0.5, kW / 2, kH / 2, 1);
    walls(s);
    // A few marks of earlier runs, a blade and the marker.
    s.place("textures/blood/marks/v2_4.png", kWindow, 0.5, 0.5, 500, 420, 1, 0.9);
    s.place("textures/blood/marks/v4_4.png", kWindow, 0.5, 0.5, 560, 900, 1, 0.9);
    s.place("textures/blood/splatter/v2_03.png", kWindow, 0.5, 0.5, 600, 700, 1);
    Frame blade = s.place("textures/zolk/1_180_0_v2.png", kWindow, 0.5, 0.5, 560, 700, 1);
    s.place("textures/zolk/1_180.png", blade, 0.5, 0.5, 90, 90, 1);
    s.place("textures/zolk/1_180_1.png", blade, 0.5, 0.5, 90, 90, 1);
    Frame small = s.place("textures/zolk/4_114_0_v2.png", kWindow, 0.5, 0.5, 620, 300, 1);
    s.place("textures/zolk/4_114.png", small, 0.5, 0.5, 57, 57, 1);
    s.place("textures/zolk/4_114_1.png", small, 0.5, 0.5, 57, 57, 1);
    s.place("textures/marker/cursor2.png", kWindow, 0.5, 0.5, 600, 560, 1);

    Frame bar = s.place("textures/gui/level_scene/time.png", kWindow, 0, 1, kW - 598 * 0.7, kH - 30, 0.7);
    s.label("00:42:17", bar, 50, 110 - 18, 0.65);
    s.place("textures/gui/level_scene/sound_on.png", kWindow, 0, 1, 0, kH - 30, 0.7);
    Frame panel = s.place("textures/gui/level_scene/game_over.png", kWindow, 0, 0, 0, 200, 0.7);
    // Measured up from the panel's bottom: 609 - 210 = 399 puts the top of the text at 200 + 399 *
    // 0.7 = 479.3, with a total scale of 0.35.
    s.label("Best: 01:05:33", panel, 130, 609 - 210, 0.5);
    s.label("Last: 00:42:17", panel, 130, 609 - 260, 0.5);
    s.place("textures/gui/level_scene/menu.png", panel, 0, 0, 85, 30, 1);
    // Centred midway between the left button's left edge, 85, and the right button's right edge,
    // 634.
    s.place("textures/gui/level_scene/twitter.png", panel, 0.5, 0, (669 + 50) / 2.0, 30, 1);
    s.place("textures/gui/level_scene/restart.png", panel, 1, 0, 669 - 35, 30, 1);
    s.place("textures/gui/level_scene/more_games.png", kWindow, 0, 1, 0, panel.y0 - 10, 0.7);
}

}  // namespace

bool makeScenePreview(const fs::path& assetDir, const fs::path& out) {
    cairo_surface_t* sheet = newSurface(int(kW * 2 + 20), int(kH));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_paint(cr);
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i * (kW + 20), 0);
        // Each screen gets its own origin, x = 0 or 740, and a clip, so a picture hanging over the
        // window's edge can't spill into the gap or the other screen.
        cairo_rectangle(cr, 0, 0, kW, kH);
        cairo_clip(cr);
        Screen s(cr, assetDir);
        if (i == 0)
            menuScreen(s);
        else
            gameOverScreen(s);
        cairo_restore(cr);
    }
    // Read while the context still exists. Cairo keeps an error once it is set, so one check
    // covers both screens, and after a failure no file is written.
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    ok = ok && writePng(sheet, out);
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace assetgen

// Ground pictures: stone by remaining hit points, bedrock, gold and iron ore, buried fragments
// and the grass or rock lips where open cells meet ground.
#include <cmath>
#include <cstdint>

#include "ArtKit.h"
#include "Catalog.h"

namespace art {

namespace {

constexpr const char* kSheet = "data_kuangtu";

// The dots' centres fall inside the rectangle, but a dot may overhang it by its radius, so callers
// needing a hard edge clip first. The generator restarts from seed, so equal arguments give equal
// dots.
void speckle(cairo_t* cr, double x, double y, double w, double h, int count, Rgb c, double alpha,
             uint32_t seed, double rmin = 1.0, double rmax = 2.5) {
    Lcg g{seed};
    for (int i = 0; i < count; ++i) {
        // Three numbers are drawn per dot, in the order x, y, radius; reordering them or adding
        // one moves the dots that follow.
        double px = x + g.next() * w, py = y + g.next() * h, r = rmin + g.next() * (rmax - rmin);
        setRgb(cr, c, alpha);
        cairo_new_path(cr);
        cairo_arc(cr, px, py, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void stoneBlock(cairo_t* cr, Rgb base, uint32_t seed) {
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 2, 2, 56, 56, 12); }, base, kOutline, false);
    cairo_save(cr);
    cairo_new_path(cr);
    pathRoundRect(cr, 2, 2, 56, 56, 12);
    // Centres start at 4 and radii reach 2.5, so dots could spill over the body's edge at 2 and
    // past its rounded corners. The clip cuts them, and cairo_restore lifts it so that whatever is
    // drawn on the block next is not cut.
    cairo_clip(cr);
    speckle(cr, 4, 4, 52, 52, 14, base.darker(0.3), 0.5, seed);
    // Light dots cover just the upper 30 units, as if lit from above; the shifted seed keeps them
    // off the dark dots' pattern.
    speckle(cr, 4, 4, 52, 30, 6, base.lighter(0.4), 0.6, seed + 7);
    cairo_restore(cr);
}

// Cracks from the centre; more of them the fewer hit points remain.
void cracks(cairo_t* cr, int count) {
    // Each row is four x, y points starting at the centre of a 60 by 60 cell. Rows are taken in
    // order, so a higher count keeps the earlier cracks and adds to them.
    static const double paths[4][8] = {{30, 30, 22, 20, 16, 12, 10, 8},
                                       {30, 30, 40, 36, 44, 46, 50, 52},
                                       {30, 30, 38, 22, 46, 18, 52, 10},
                                       {30, 30, 20, 38, 14, 44, 8, 50}};
    // The second test keeps i inside the table if count is above 4; a count of 0 draws nothing.
    for (int i = 0; i < count && i < 4; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, paths[i][0], paths[i][1]);
        for (int p = 1; p < 4; ++p) cairo_line_to(cr, paths[i][2 * p], paths[i][2 * p + 1]);
        cairo_set_line_width(cr, 3.2);
        setRgb(cr, kInk, 0.9);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        setRgb(cr, {1, 1, 1}, 0.25);
        cairo_stroke(cr);
    }
}

// Draws the first count rows of spots, which hold centre x, centre y and radius. The loop has no
// other limit, so count must not exceed 6; addGroundArt passes 3 to 5.
void nuggets(cairo_t* cr, Rgb c, int count, uint32_t seed) {
    static const double spots[6][3] = {{18, 20, 7}, {40, 17, 6}, {30, 36, 8},
                                       {16, 42, 5.5}, {44, 40, 6.5}, {28, 14, 4.5}};
    (void)seed;
    for (int i = 0; i < count; ++i) {
        double x = spots[i][0], y = spots[i][1], r = spots[i][2];
        shaded(cr, [=](cairo_t* k) {
            // Six corners set around the centre in parts of r. For the first spot, (18, 20) with r
            // 7, the leftmost is (11, 20) and the rightmost (25, 21.4).
            double pts[] = {x - r, y, x - r * 0.4, y - r, x + r * 0.7, y - r * 0.8, x + r, y + r * 0.2,
                            x + r * 0.2, y + r, x - r * 0.8, y + r * 0.7};
            pathPolygon(k, pts, 6);
        }, c, 2.0);
    }
}

// Coordinates are fractions of size, so one drawing serves at 44 inside a ground block and at 104
// or 38 by itself. Parts go down back to front: glow, slab, carving, glint.
Canvas fragmentRelic(int size) {
    // A broken piece of a carved tablet, glinting: the look of every buried find.
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    double s = size;
    glow(cr, s / 2, s / 2, s * 0.5, Rgb::hex(0xffe9a0), 0.7);
    double pts[] = {s * 0.2, s * 0.22, s * 0.62, s * 0.12, s * 0.84, s * 0.4, s * 0.72, s * 0.86,
                    s * 0.3, s * 0.8, s * 0.14, s * 0.52};
    shaded(cr, [&](cairo_t* k) { pathPolygon(k, pts, 6); }, Rgb::hex(0x4fc0b0), kOutline + (s > 80 ? 1 : 0));
    cairo_save(cr);
    // The floor keeps the carving visible on small relics: 104 gives a width of 3.12, while 44
    // would give 1.32 and is raised to 1.5.
    cairo_set_line_width(cr, std::max(1.5, s * 0.03));
    setRgb(cr, Rgb::hex(0x1e6a60), 0.9);
    cairo_new_path(cr);
    cairo_arc(cr, s * 0.48, s * 0.48, s * 0.16, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.3, s * 0.66);
    cairo_line_to(cr, s * 0.66, s * 0.7);
    cairo_stroke(cr);
    setRgb(cr, {1, 1, 1}, 0.95);
    pathStar(cr, s * 0.7, s * 0.28, s * 0.1, s * 0.03, 4);
    cairo_fill(cr);
    cairo_restore(cr);
    return c;
}

// Iron: a polished steel plate, bright and cold with a mirror streak and screwed corners,
// so it reads as metal at a glance and never as gold ore (stone with nuggets) or as the dark
// banded bedrock.
Canvas ironPlate() {
    Canvas c(60, 60);
    cairo_t* cr = c.cr();
    auto plate = [](cairo_t* k) { pathRoundRect(k, 2, 2, 56, 56, 6); };
    cairo_new_path(cr);
    plate(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 60, 58);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.84, 0.87, 0.91);
    // Between 0.45 and 0.55 the colour jumps from dark to light, which reads as a reflection
    // instead of an even fade.
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.52, 0.56, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.70, 0.74, 0.79);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.34, 0.37, 0.43);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, kOutline);
    setRgb(cr, kInk);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    plate(cr);
    // Grain and streak run to the plate's straight edges, so the rounded corners have to cut them;
    // the clip ends before the screws are drawn.
    cairo_clip(cr);
    // Brushed grain, then the mirror streak across it.
    for (int i = 0; i < 14; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 2, 6 + i * 3.8);
        cairo_line_to(cr, 58, 6 + i * 3.8);
        setRgb(cr, i % 2 ? Rgb{1, 1, 1} : Rgb::hex(0x3a4250), 0.12);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 10, 58);
    cairo_line_to(cr, 24, 58);
    cairo_line_to(cr, 58, 18);
    cairo_line_to(cr, 58, 4);
    cairo_close_path(cr);
    setRgb(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    // Bevel: a light top-left rim and a dark bottom-right one.
    cairo_new_path(cr);
    pathRoundRect(cr, 6, 6, 48, 48, 4);
    cairo_set_line_width(cr, 2);
    setRgb(cr, Rgb::hex(0x2e3440), 0.55);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (double x : {10.0, 50.0})
        for (double y : {10.0, 50.0}) {
            // The slot's ends lie about 2.8 from the screw's centre, inside its radius of 3.6.
            shaded(cr, [=](cairo_t* k) { pathCircle(k, x, y, 3.6); }, Rgb::hex(0xdfe6ee), 1.2, false);
            cairo_new_path(cr);
            cairo_move_to(cr, x - 2, y + 2);
            cairo_line_to(cr, x + 2, y - 2);
            cairo_set_line_width(cr, 1.2);
            setRgb(cr, kInk, 0.8);
            cairo_stroke(cr);
        }
    return c;
}

}  // namespace

// Registers each picture as a name and a function that builds its canvas. The builders capture by
// value, so they do not depend on this function's locals.
void addGroundArt(Catalog& cat) {
    for (int hp = 1; hp <= 3; ++hp) {
        std::string name = "dikuai_shitou0" + std::to_string(hp) + ".png";
        cat.frame(kSheet, name, [hp] {
            Canvas c(60, 60);
            stoneBlock(c.cr(), Rgb::hex(0xa59a8e), 11);
            cracks(c.cr(), 4 - hp);  // 1 hp left: three cracks; 3 hp: none
            return c;
        });
        std::string gold = "dikuai_huangjin0" + std::to_string(hp) + ".png";
        cat.frame(kSheet, gold, [hp] {
            Canvas c(60, 60);
            stoneBlock(c.cr(), Rgb::hex(0x8a7a66), 23);
            // Nuggets thin out as the block wears: 3 hit points give five nuggets and no crack, 1
            // gives three nuggets and two cracks.
            nuggets(c.cr(), palette::gold, 2 + hp, 0);
            cracks(c.cr(), 3 - hp);
            return c;
        });
    }
    cat.frame(kSheet, "dikuai_shitou04.png", [] {
        Canvas c(60, 60);
        cairo_t* cr = c.cr();
        stoneBlock(cr, Rgb::hex(0x4a4d5a), 31);
        // Riveted iron bands mark it as unbreakable.
        for (double y : {16.0, 44.0}) {
            flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, 4, y - 4, 52, 8, 3); }, Rgb::hex(0x7c8290), 2.0);
            for (double x : {12.0, 30.0, 48.0})
                shaded(cr, [=](cairo_t* k) { pathCircle(k, x, y, 2.5); }, Rgb::hex(0xc8ccd4), 1.2, false);
        }
        return c;
    });
    cat.frame(kSheet, "dikuai_tiekuai.png", [] { return ironPlate(); });
    cat.frame(kSheet, "dikuai_suipian.png", [] {
        Canvas c(60, 60);
        cairo_t* cr = c.cr();
        flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 2, 2, 56, 56, 12); }, Rgb::hex(0x8a5a34));
        speckle(cr, 5, 5, 50, 50, 16, Rgb::hex(0x5a3820), 0.6, 53);
        Canvas relic = fragmentRelic(44);
        // (60 - 44) / 2 = 8 centres the relic in the block.
        cairo_set_source_surface(cr, relic.surface(), 8, 8);
        cairo_paint(cr);
        return c;
    });
    cat.frame(kSheet, "dikuai_suipian02.png", [] { return fragmentRelic(104); });
    cat.frame(kSheet, "dikuai_suipian03.png", [] { return fragmentRelic(38); });

    // Edge lips, centred on the boundary between an open cell and its ground neighbour.
    cat.frame(kSheet, "bu_shang.png", [] {
        Canvas c(60, 8);
        cairo_t* cr = c.cr();
        // The flat edge is at y 7 and the blades point up, since y grows downwards: even steps
        // stop at 4, odd ones reach 1.
        flatShaded(cr, [](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_move_to(k, 0, 7);
            for (int i = 0; i <= 10; ++i) cairo_line_to(k, i * 6, (i % 2) ? 1 : 4);
            cairo_line_to(k, 60, 7);
            cairo_close_path(k);
        }, Rgb::hex(0x5fc44a), 1.5);
        return c;
    });
    // The lip is drawn lying flat, solid edge at y 1 and teeth down to 4 and 7; upright lips reuse
    // that path with the axes swapped. flip has no effect unless vertical is set.
    auto rockLip = [](bool vertical, bool flip) {
        int w = vertical ? 8 : 60, h = vertical ? 60 : 8;
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        cairo_save(cr);
        if (vertical) {
            // Swap the axes so the solid edge lies on the ground's side: left for "zuo",
            // right for "you".
            cairo_matrix_t m;
            // Flipped, (x, y) lands at (8 - y, x), so the solid edge goes to x 7; otherwise it
            // lands at (y, x) and the edge goes to x 1.
            if (flip)
                cairo_matrix_init(&m, 0, 1, -1, 0, 8, 0);
            else
                cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
            cairo_transform(cr, &m);
        }
        flatShaded(cr, [](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_move_to(k, 0, 1);
            for (int i = 0; i <= 6; ++i) cairo_line_to(k, i * 10, (i % 2) ? 7 : 4);
            cairo_line_to(k, 60, 1);
            cairo_close_path(k);
        }, Rgb::hex(0x6e4a2c), 1.5);
        cairo_restore(cr);
        return c;
    };
    cat.frame(kSheet, "bu_xia.png", [rockLip] { return rockLip(false, false); });
    cat.frame(kSheet, "bu_zuo.png", [rockLip] { return rockLip(true, false); });
    cat.frame(kSheet, "bu_you.png", [rockLip] { return rockLip(true, true); });
}

}  // namespace art

// Whole-screen pictures: the four places above and below ground, the menu and level-choice
// backdrops, the place pictures, the help sheet and the tutorial's pictures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ArtKit.h"
#include "Catalog.h"
// The figures the help quotes are the game's own, from Classes/.
#include "LightningRefill.h"
#include "UITimeIsUpLayer.h"
#include "UIUnknownGoodsTesting.h"

namespace art {

namespace {

// The colours of one place. soil runs from the top layer down, and in each of the four places
// soil[0] equals ground, so the strata start without a visible seam below the surface that
// placeScene paints.
struct PlaceLook {
    Rgb skyTop, skyBottom, hillFar, hillNear, ground, grass, soil[4];
};

// The index is the place number used throughout: landmark and foreground switch on it, placeScene
// tests it for the sea, and the file names use it plus one. Reordering the entries means changing
// those too.
const PlaceLook kPlaces[4] = {
    // Maya: jungle green, grey-green stone.
    {Rgb::hex(0x58b8e8), Rgb::hex(0xc8f0f0), Rgb::hex(0x6fae7a), Rgb::hex(0x3f8f4a), Rgb::hex(0x7a5a3a),
     Rgb::hex(0x4fb848), {Rgb::hex(0x7a5a3a), Rgb::hex(0x6a4a30), Rgb::hex(0x5a4030), Rgb::hex(0x4a3428)}},
    // Huaxia: warm dusk, red lacquer and jade.
    {Rgb::hex(0xf0a070), Rgb::hex(0xfbe3b8), Rgb::hex(0x9a8aa8), Rgb::hex(0x5a8a6a), Rgb::hex(0x8a5a3a),
     Rgb::hex(0x6abf5a), {Rgb::hex(0x8a5a3a), Rgb::hex(0x7a4a34), Rgb::hex(0x683c30), Rgb::hex(0x54302a)}},
    // Greece: sea blue and white marble.
    {Rgb::hex(0x3a9ae8), Rgb::hex(0xd0f0ff), Rgb::hex(0x4a90c8), Rgb::hex(0x9ac87a), Rgb::hex(0x9a7a5a),
     Rgb::hex(0x8acb5a), {Rgb::hex(0x9a7a5a), Rgb::hex(0x8a6a50), Rgb::hex(0x786048), Rgb::hex(0x64503e)}},
    // Egypt: sand gold and lapis.
    {Rgb::hex(0x4a7ad8), Rgb::hex(0xf8e0a0), Rgb::hex(0xe0b870), Rgb::hex(0xd8a850), Rgb::hex(0xc09050),
     Rgb::hex(0xe8c070), {Rgb::hex(0xc09050), Rgb::hex(0xa87840), Rgb::hex(0x906438), Rgb::hex(0x765030)}},
};

// Fills a rectangle with a gradient that runs over exactly its own height. The rectangle is added
// to the current path, so the path must be empty on entry or its leftovers would be filled as
// well.
void vertical(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void cloud(cairo_t* cr, double x, double y, double s) {
    // Three puffs over a rounded base, sized by s: the shape reaches from about 0.91 s left of x
    // to 0.95 s right of it, so s = 40 gives a cloud some 74 wide.
    auto path = [=](cairo_t* k) {
        pathCircle(k, x, y, s * 0.5);
        pathCircle(k, x + s * 0.55, y + s * 0.1, s * 0.4);
        pathCircle(k, x - s * 0.55, y + s * 0.12, s * 0.36);
        pathRoundRect(k, x - s * 0.9, y, s * 1.8, s * 0.5, s * 0.25);
    };
    // Stroking every puff and then filling them all leaves only the outer outline.
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_width(cr, 4);
    setRgb(cr, Rgb::hex(0x9ab8d0));
    cairo_stroke_preserve(cr);
    setRgb(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    // From here on only the cloud's own area can be painted, so the bluish shade on its underside
    // can be laid on with a plain paint. The restore lifts the clip again.
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + s * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.8, 0.9, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.75, 0.86, 0.97, 0.9);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A band of hills whose top follows a sum of sines; filled down to `bottom`.
void hills(cairo_t* cr, double w, double base, double amp, double bottom, Rgb c, double phase,
           bool outline) {
    // The two sine weights add up to 1, so the ridge stays within amp of base. x is divided by w,
    // so a wider picture stretches the same ridge. The path starts and ends 4 points outside the
    // picture, which keeps the side edges and their outline out of view.
    auto path = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -4, bottom);
        for (double x = -4; x <= w + 4; x += 4)
            cairo_line_to(k, x, base - amp * (0.6 * std::sin(x / w * 5.3 + phase) + 0.4 * std::sin(x / w * 11.1 + phase * 2)));
        cairo_line_to(k, w + 4, bottom);
        cairo_close_path(k);
    };
    // The far hills pass false and get a width of 0, which leaves them without a line and makes
    // them look more distant than the outlined near ones.
    if (outline)
        flatShaded(cr, path, c, 2.5);
    else
        flatShaded(cr, path, c, 0);
}

// Five tiers, each 0.13 s high, narrow from s to 0.32 s and reach 0.65 s. The small block on top
// starts there and adds 0.16 s, so the whole stands 0.81 s above baseY.
void mayaPyramid(cairo_t* cr, double cx, double baseY, double s) {
    Rgb st = Rgb::hex(0xa8ae98);
    for (int i = 0; i < 5; ++i) {
        double w = s * (1 - i * 0.17), h = s * 0.13;
        double y = baseY - (i + 1) * h;
        // The extra point of height lets each tier run into the one below, so no gap shows between
        // them.
        flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, cx - w / 2, y, w, h + 1, 2); }, st.darker(i * 0.03), 2.0);
    }
    flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, cx - s * 0.09, baseY - s * 0.65 - s * 0.16, s * 0.18, s * 0.16, 2); }, st.darker(0.12), 2.0);
    // The stair up the front: a lighter band with a line at every step.
    flatShaded(cr, [=](cairo_t* k) {
        double p[] = {cx - s * 0.05, baseY - s * 0.65, cx + s * 0.05, baseY - s * 0.65, cx + s * 0.11, baseY,
                      cx - s * 0.11, baseY};
        pathPolygon(k, p, 4);
    }, st.lighter(0.25), 2.0);
    cairo_set_line_width(cr, 1.2);
    setRgb(cr, st.darker(0.35));
    for (int i = 1; i < 13; ++i) {
        // The half width shrinks in step with the stair's sloping sides, from 0.11 s at the foot
        // to 0.05 s at the top. Step 1 gets about 0.105 s and step 12 about 0.055 s. The loop
        // stops at 12 because a 13th line would fall on the top edge.
        double y = baseY - s * 0.05 * i, half = s * (0.11 - 0.06 * i * 0.05 / 0.65);
        cairo_move_to(cr, cx - half, y);
        cairo_line_to(cr, cx + half, y);
    }
    cairo_stroke(cr);
}

// Three storeys stand 0.3 s apart, with widths of 0.5, 0.4 and 0.3 s. Building upwards matters:
// each wall is drawn after the roof beneath it and so stands in front of that roof's peak.
void pagoda(cairo_t* cr, double cx, double baseY, double s) {
    Rgb red = Rgb::hex(0xc8382a), roof = Rgb::hex(0x2f6a5a);
    for (int i = 0; i < 3; ++i) {
        double w = s * (0.5 - i * 0.1), h = s * 0.2, y = baseY - (i + 1) * s * 0.3;
        // The wall is h + 0.1 s high, which equals the 0.3 s between storeys, so it reaches down
        // to where the storey below begins.
        flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, cx - w / 2, y, w, h + s * 0.1, 2); }, red, 2.0);
        shaded(cr, [=](cairo_t* k) {
            double rw = w + s * 0.3;
            cairo_new_sub_path(k);
            cairo_move_to(k, cx - rw / 2, y + s * 0.02);
            cairo_curve_to(k, cx - rw / 4, y - s * 0.02, cx - w / 4, y - s * 0.08, cx, y - s * 0.1);
            cairo_curve_to(k, cx + w / 4, y - s * 0.08, cx + rw / 4, y - s * 0.02, cx + rw / 2, y + s * 0.02);
            cairo_line_to(k, cx + rw / 2 - s * 0.04, y + s * 0.06);
            cairo_line_to(k, cx - rw / 2 + s * 0.04, y + s * 0.06);
            cairo_close_path(k);
        }, roof, 2.0, false);
    }
    shaded(cr, [=](cairo_t* k) { pathCircle(k, cx, baseY - s * 1.02, s * 0.04); }, palette::gold, 1.5, false);
}

// Stacks the parts by fractions of s: base up to 0.1, columns to 0.6, beam to 0.7 and gable to
// 0.92. If one height changes, its neighbours must follow or a gap opens.
void temple(cairo_t* cr, double cx, double baseY, double s) {
    Rgb m = Rgb::hex(0xf2f2ee);
    flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, cx - s * 0.55, baseY - s * 0.1, s * 1.1, s * 0.1, 2); }, m.darker(0.08), 2.0);
    for (int i = 0; i < 6; ++i) {
        // Six columns at steps of 0.18 s run from 0.45 s left of the centre to 0.45 s right of it,
        // which keeps the row symmetrical.
        double x = cx - s * 0.45 + i * s * 0.18;
        flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - s * 0.04, baseY - s * 0.6, s * 0.08, s * 0.5, 1); }, m, 2.0);
    }
    flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, cx - s * 0.55, baseY - s * 0.7, s * 1.1, s * 0.1, 2); }, m.darker(0.04), 2.0);
    flatShaded(cr, [=](cairo_t* k) {
        double p[] = {cx - s * 0.58, baseY - s * 0.7, cx + s * 0.58, baseY - s * 0.7, cx, baseY - s * 0.92};
        pathPolygon(k, p, 3);
    }, m, 2.0);
}

void pyramid(cairo_t* cr, double cx, double baseY, double s) {
    Rgb sand = Rgb::hex(0xe2b864);
    flatShaded(cr, [=](cairo_t* k) {
        double p[] = {cx - s * 0.6, baseY, cx + s * 0.6, baseY, cx, baseY - s * 0.62};
        pathPolygon(k, p, 3);
    }, sand, 2.0);
    // Shaded right face.
    cairo_new_path(cr);
    // The shade starts at the apex and meets the ground at 0.1 s right of the centre, not at the
    // centre itself, so the edge between the two faces leans and the pyramid looks solid.
    cairo_move_to(cr, cx, baseY - s * 0.62);
    cairo_line_to(cr, cx + s * 0.6, baseY);
    cairo_line_to(cr, cx + s * 0.1, baseY);
    cairo_close_path(cr);
    setRgb(cr, sand.darker(0.25), 0.8);
    cairo_fill(cr);
}

void palm(cairo_t* cr, double x, double baseY, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseY);
    cairo_curve_to(cr, x + s * 0.05, baseY - s * 0.4, x - s * 0.05, baseY - s * 0.7, x + s * 0.08, baseY - s);
    // The trunk is stroked twice along one kept path. The ink is 4 points wider than the wood,
    // which leaves a 2-point outline on both sides.
    cairo_set_line_width(cr, s * 0.08 + 4);
    setRgb(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.08);
    setRgb(cr, Rgb::hex(0x8a6a3a));
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        // Angles run from -171 to -12.6 degrees in steps of 39.6. Negative angles point upwards
        // here, so the five fronds fan out over the top. They start at (tx, ty), the very point
        // where the trunk's curve ends.
        double a = -M_PI * 0.95 + i * M_PI * 0.22;
        double tx = x + s * 0.08, ty = baseY - s;
        shaded(cr, [=](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_move_to(k, tx, ty);
            cairo_curve_to(k, tx + std::cos(a) * s * 0.3, ty + std::sin(a) * s * 0.3 - s * 0.12,
                           tx + std::cos(a) * s * 0.5, ty + std::sin(a) * s * 0.3, tx + std::cos(a) * s * 0.55,
                           ty + std::sin(a) * s * 0.55 + s * 0.1);
            cairo_curve_to(k, tx + std::cos(a) * s * 0.4, ty + std::sin(a) * s * 0.3, tx + std::cos(a) * s * 0.2,
                           ty + std::sin(a) * s * 0.2, tx, ty);
            cairo_close_path(k);
        }, Rgb::hex(0x4aa848), 2.0, false);
    }
}

void roundTree(cairo_t* cr, double x, double baseY, double s, Rgb leaf) {
    // The trunk comes first and its top, at 0.5 s, lies inside the middle puff, which hides it.
    shaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - s * 0.07, baseY - s * 0.5, s * 0.14, s * 0.5, s * 0.05); },
           Rgb::hex(0x7a5230), 2.0, false);
    // Stroke every puff first, then fill them all: one outline around the whole canopy.
    auto canopy = [=](cairo_t* k) {
        pathCircle(k, x, baseY - s * 0.72, s * 0.3);
        pathCircle(k, x - s * 0.26, baseY - s * 0.55, s * 0.22);
        pathCircle(k, x + s * 0.26, baseY - s * 0.55, s * 0.22);
    };
    cairo_new_path(cr);
    canopy(cr);
    cairo_set_line_width(cr, 5);
    setRgb(cr, kInk);
    cairo_stroke_preserve(cr);
    setRgb(cr, leaf);
    cairo_fill(cr);
    glow(cr, x - s * 0.1, baseY - s * 0.8, s * 0.2, leaf.lighter(0.5), 0.6);
}

void cypress(cairo_t* cr, double x, double baseY, double s) {
    shaded(cr, [=](cairo_t* k) {
        // One closed outline from the tip down the right side and back up the left. The second
        // curve mirrors the first, so a change to one has to be made to the other.
        cairo_new_sub_path(k);
        cairo_move_to(k, x, baseY - s);
        cairo_curve_to(k, x + s * 0.2, baseY - s * 0.7, x + s * 0.16, baseY - s * 0.1, x, baseY);
        cairo_curve_to(k, x - s * 0.16, baseY - s * 0.1, x - s * 0.2, baseY - s * 0.7, x, baseY - s);
        cairo_close_path(k);
    }, Rgb::hex(0x3a7a4a), 2.0, false);
}

void lantern(cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    // (x, y) is the middle of the lantern, and the cord ends 0.45 s above it, just inside the
    // body's top at 0.456 s. The body and the gold caps are drawn later and cover the joint.
    cairo_move_to(cr, x, y - s * 0.9);
    cairo_line_to(cr, x, y - s * 0.45);
    cairo_set_line_width(cr, 2);
    setRgb(cr, kInk);
    cairo_stroke(cr);
    glow(cr, x, y, s * 0.9, Rgb::hex(0xffd080), 0.5);
    shaded(cr, [=](cairo_t* k) {
        pathEllipse(k, x, y, s * 0.38, s * 0.38 * 1.2);
    }, Rgb::hex(0xe0402e), 2.0);
    flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - s * 0.2, y - s * 0.5, s * 0.4, s * 0.1, 1); }, palette::gold, 1.5);
    flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - s * 0.2, y + s * 0.42, s * 0.4, s * 0.1, 1); }, palette::gold, 1.5);
}

// Small things in the foreground that say which place this is.
void foreground(cairo_t* cr, int place, double w, double horizon, double scale) {
    // Positions are fractions of the width, and sizes follow scale, so one layout serves each
    // picture size. Trees stand 2 points below the horizon; placeScene paints the ground and the
    // grass afterwards and so covers their feet.
    switch (place) {
        case 0:
            roundTree(cr, w * 0.06, horizon + 2, 120 * scale, Rgb::hex(0x3f9a46));
            roundTree(cr, w * 0.96, horizon + 2, 100 * scale, Rgb::hex(0x4aa84e));
            break;
        case 1:
            lantern(cr, w * 0.62, horizon - 150 * scale, 26 * scale);
            lantern(cr, w * 0.92, horizon - 120 * scale, 22 * scale);
            roundTree(cr, w * 0.96, horizon + 2, 80 * scale, Rgb::hex(0x6aa86a));
            break;
        case 2:
            cypress(cr, w * 0.12, horizon + 2, 120 * scale);
            cypress(cr, w * 0.2, horizon + 2, 90 * scale);
            cypress(cr, w * 0.95, horizon + 2, 110 * scale);
            break;
        default: break;  // the palm stands with the pyramids
    }
}

void landmark(cairo_t* cr, int place, double w, double horizon, double scale) {
    // placeScene passes a horizon raised by 16 * scale and draws the near hills afterwards, so
    // their ridge can rise in front of a building's foot. Place 3 falls to the default branch,
    // which also brings the palm.
    switch (place) {
        case 0:
            mayaPyramid(cr, w * 0.68, horizon + 4, 210 * scale);
            mayaPyramid(cr, w * 0.2, horizon + 6, 110 * scale);
            break;
        case 1:
            pagoda(cr, w * 0.3, horizon + 6, 200 * scale);
            pagoda(cr, w * 0.78, horizon + 6, 120 * scale);
            break;
        case 2:
            temple(cr, w * 0.6, horizon + 6, 210 * scale);
            break;
        default:
            pyramid(cr, w * 0.62, horizon + 4, 260 * scale);
            pyramid(cr, w * 0.25, horizon + 4, 150 * scale);
            palm(cr, w * 0.9, horizon + 10, 110 * scale);
            break;
    }
}

// Sky, distant hills, the place's landmark and the surface, filling w x h; the surface line
// lies at `horizon` and the ground fills the rest.
void placeScene(cairo_t* cr, int place, double w, double h, double horizon, double scale, uint32_t seed) {
    // Paints from back to front, since each layer covers the foot of the one before: sky, sun,
    // clouds, sea, far hills, landmark, near hills, foreground, ground, grass. place must be 0 to
    // 3. The seed moves the clouds and shifts the ridges of both hill bands.
    const PlaceLook& L = kPlaces[place];
    // The sky runs 20 points past the horizon, as far as both hill bands do, so nothing stays
    // unpainted behind the uneven grass edge.
    vertical(cr, 0, 0, w, horizon + 20, L.skyTop, L.skyBottom);
    glow(cr, w * 0.82, horizon * 0.22, 70 * scale, Rgb::hex(0xfff6c0), 0.9);
    shaded(cr, [=](cairo_t* k) { pathCircle(k, w * 0.82, horizon * 0.22, 30 * scale); }, Rgb::hex(0xffe070), 0, false);
    Lcg g{seed};
    for (int i = 0; i < 4; ++i) cloud(cr, g.next() * w, horizon * (0.12 + g.next() * 0.35), (26 + g.next() * 20) * scale);
    // Only the third place has a sea. It is laid down before the far hills, so they rise out of
    // the water. With horizon 560 and scale 1.2 it covers y 476 to 572.
    if (place == 2) {
        // The sea on the horizon.
        vertical(cr, 0, horizon - 70 * scale, w, 80 * scale, Rgb::hex(0x2f7fd0), Rgb::hex(0x5ab0e8));
    }
    hills(cr, w, horizon - 60 * scale, 30 * scale, horizon + 20, L.hillFar, seed * 0.37, false);
    landmark(cr, place, w, horizon - 16 * scale, scale);
    hills(cr, w, horizon - 8 * scale, 10 * scale, horizon + 20, L.hillNear, seed * 0.71 + 1, true);
    foreground(cr, place, w, horizon, scale);
    // Surface: a grass or sand lip over the soil.
    flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, -10, horizon, w + 20, h - horizon + 10, 0); }, L.ground, 0);
    flatShaded(cr, [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -4, horizon - 4);
        // The jagged top edge: x runs -4, 8, 20, 32, for which int(x / 12) gives 0, 0, 1, 2 and
        // the offsets are -3, -3, 3, -3. After the first two points the edge goes up and down in
        // turn.
        for (double x = -4; x <= w + 4; x += 12) cairo_line_to(k, x, horizon - 4 + (int(x / 12) % 2 ? 3 : -3));
        cairo_line_to(k, w + 4, horizon + 16);
        // The lower edge is traced back from right to left so that the outline closes round the
        // lip without crossing itself. Its teeth hang up to 6 points lower.
        for (double x = w + 4; x >= -4; x -= 16) cairo_line_to(k, x, horizon + 16 + (int(x / 16) % 2 ? 6 : 0));
        cairo_close_path(k);
    }, L.grass, 2.5);
}

// Earth strata below the surface, continuing a place's ground colour at the top edge.
// firstBand picks the colour the top band starts with, so that a picture continuing another
// one below it begins with the colour the other ended on.
void strata(cairo_t* cr, int place, double w, double h, double top, uint32_t seed, int firstBand = 0,
            int bands = 4) {
    const PlaceLook& L = kPlaces[place];
    // The bands share the height from top to h equally; the default is 4 bands.
    double bandH = (h - top) / bands;
    auto soil = [&](int b) {
        int i = firstBand + b;
        // Past the fourth colour, the last one is darkened by a further 0.12 for each step.
        // backgroundBelow asks for four bands from colour 1, so its bands use soil[1], soil[2],
        // soil[3] and soil[3] darkened by 0.12.
        return i < 4 ? L.soil[i] : L.soil[3].darker(0.12 * (i - 3));
    };
    for (int b = 0; b < bands; ++b) {
        double y0 = top + b * bandH;
        Rgb c = soil(b);
        auto path = [=](cairo_t* k) {
            cairo_new_sub_path(k);
            // The first band has a straight top, 2 points above its start, and gets no line later
            // on. That lets it merge with the ground or picture above it. Lower bands get a wavy
            // top, shifted by band number and seed so that the waves do not repeat.
            if (b == 0) {
                cairo_move_to(k, -4, y0 - 2);
                cairo_line_to(k, w + 4, y0 - 2);
            } else {
                cairo_move_to(k, -4, y0);
                for (double x = -4; x <= w + 4; x += 6) cairo_line_to(k, x, y0 + 8 * std::sin(x / 37.0 + b * 1.7 + seed));
            }
            // Each band is filled down to the bottom of the picture, not just to its own end. The
            // next band then paints over it, so no gap can open under a wavy edge.
            cairo_line_to(k, w + 4, h + 4);
            cairo_line_to(k, -4, h + 4);
            cairo_close_path(k);
        };
        // Flat colour, so the band that runs on into the next picture has no step at the join.
        cairo_new_path(cr);
        path(cr);
        setRgb(cr, c);
        cairo_fill_preserve(cr);
        if (b > 0) {
            cairo_set_line_width(cr, 2.0);
            setRgb(cr, kInk);
            cairo_stroke(cr);
        }
        // The first band is filled with its path kept and is never stroked, so the path would
        // still be there; this clears it.
        cairo_new_path(cr);
    }
    // Pebbles and the odd fossil.
    Lcg g{seed * 7 + 3};
    // One pebble for each 3000 square points: the 220 points of soil in background get 35, the
    // full 800 points in backgroundBelow get 128.
    const int pebbles = int((h - top) * w / 3000);  // the same density in every picture
    for (int i = 0; i < pebbles; ++i) {
        // Centres keep 14 points from the top and bottom of the soil, while a pebble is at most 10
        // high from its centre, so none is cut off there.
        double x = g.next() * w, y = top + 14 + g.next() * (h - top - 28), r = 3 + g.next() * 7;
        // The pebble takes the colour of the band at its depth and is then lightened, so it stands
        // out a little from its surroundings. The min keeps the band number within the last band.
        Rgb c = soil(std::min(bands - 1, int((y - top) / bandH))).lighter(0.18 + g.next() * 0.1);
        shaded(cr, [=](cairo_t* k) {
            pathEllipse(k, x, y, r * 1.4, r);
        }, c, 1.5, false);
    }
    for (int i = 0; i < 3; ++i) {
        // Keeps the middle of a fossil 80 points from either end of the soil. With less than 160
        // points of soil the range turns round but stays about the middle: the app icon's soil,
        // 130 to 256, gives centres between 210 and 176.
        double x = 60 + g.next() * (w - 120), y = top + 80 + g.next() * (h - top - 160);
        cairo_new_path(cr);
        for (double a = 0; a < 4 * M_PI; a += 0.2) {
            double r = 2 + a * 2.2;
            // The first call after the cleared path only sets the starting point. The radius then
            // grows from 2 to about 29 over two full turns, which draws the spiral of a shell.
            cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
        }
        cairo_set_line_width(cr, 2.5);
        setRgb(cr, L.soil[0].lighter(0.35), 0.8);
        cairo_stroke(cr);
    }
}

// The upper half of a pair with backgroundBelow. Its two bands are each 110 high, soil[0] from 580
// and soil[1] from 690 down to the bottom edge.
Canvas background(int place) {
    Canvas c(480, 800);
    // The camp screen: the ground starts low enough that the buttons at the bottom sit on it.
    placeScene(c.cr(), place, 480, 800, 560, 1.2, 11 + place);
    // Two bands here; the picture below goes on from the second.
    strata(c.cr(), place, 480, 800, 580, 21 + place, 0, 2);
    return c;
}

// Starts at the top edge with colour 1, the one background ends on, so the two pictures can be
// stacked. Changing the number of bands in background means changing the 1 here.
Canvas backgroundBelow(int place) {
    Canvas c(480, 800);
    strata(c.cr(), place, 480, 800, 0, 31 + place, 1, 4);
    return c;
}

// Built from the same parts as the places but with its own layout: the pyramid and the temple
// stand between the far hills and the near ones, so the near ridge is painted after them.
Canvas mainMenu() {
    Canvas c(480, 800);
    cairo_t* cr = c.cr();
    vertical(cr, 0, 0, 480, 620, Rgb::hex(0x48b0ec), Rgb::hex(0xd8f4ff));
    Lcg g{5};
    for (int i = 0; i < 5; ++i) cloud(cr, g.next() * 480, 120 + g.next() * 260, 30 + g.next() * 24);
    hills(cr, 480, 520, 40, 640, Rgb::hex(0x78b880), 0.4, false);
    mayaPyramid(cr, 100, 520, 150);
    temple(cr, 380, 528, 120);
    hills(cr, 480, 580, 22, 700, Rgb::hex(0x4fa84e), 2.1, true);
    // A dig site: the earth opens in the middle of the meadow.
    flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, -10, 600, 500, 210, 0); }, Rgb::hex(0x7a5a3a), 0);
    flatShaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -4, 596);
        // The same jagged top as in placeScene, but with a straight lower edge.
        for (double x = -4; x <= 484; x += 12) cairo_line_to(k, x, 596 + (int(x / 12) % 2 ? 3 : -3));
        cairo_line_to(k, 484, 616);
        cairo_line_to(k, -4, 616);
        cairo_close_path(k);
    }, Rgb::hex(0x5fc44a), 2.5);
    // Uses the soil of place 0, whose first colour equals the brown painted above from y 600. The
    // strata begin only at 640, and the equal colours hide the join.
    strata(cr, 0, 480, 800, 640, 77);
    // Gems glinting in the soil.
    for (int i = 0; i < 6; ++i) drawGem(cr, i, 50 + i * 76, 690 + (i % 2) * 50, 30, false);
    return c;
}

Canvas levelChoiceBackdrop() {
    Canvas c(480, 800);
    cairo_t* cr = c.cr();
    vertical(cr, 0, 0, 480, 800, Rgb::hex(0x2a3a5a), Rgb::hex(0x1a2236));
    // A faint map grid and compass rose, as on an explorer's chart.
    cairo_set_line_width(cr, 1);
    setRgb(cr, {1, 1, 1}, 0.06);
    // The grid lines are gathered into one path and stroked once. Stroked one by one at this low
    // opacity, they would look brighter at each crossing.
    for (int x = 0; x <= 480; x += 40) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 800);
    }
    for (int y = 0; y <= 800; y += 40) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 480, y);
    }
    cairo_stroke(cr);
    cairo_save(cr);
    // The star is filled solid white in a group, and only the finished group is faded, to 0.05, so
    // that it stays a hint behind the page.
    cairo_push_group(cr);
    pathStar(cr, 240, 430, 200, 40, 4);
    setRgb(cr, {1, 1, 1});
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.05);
    cairo_restore(cr);
    Lcg g{9};
    for (int i = 0; i < 70; ++i) {
        setRgb(cr, {1, 1, 0.85}, 0.2 + g.next() * 0.4);
        cairo_new_path(cr);
        cairo_arc(cr, g.next() * 480, g.next() * 800, 0.8 + g.next() * 1.4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return c;
}

Canvas placePicture(int place) {
    // Fits inside the page frame's border; the title goes top left, the treasures at the bottom.
    const int w = 324, h = 494;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    // The clip gives the scene its rounded corners. It is lifted before the border is drawn, so
    // the line itself is not cut by it.
    cairo_save(cr);
    pathRoundRect(cr, 0, 0, w, h, 20);
    cairo_clip(cr);
    // The horizon is at 320 and the strata start at 336, so a strip of plain ground in the same
    // colour joins the two.
    placeScene(cr, place, w, h, 320, 0.8, 41 + place);
    strata(cr, place, w, h, 336, 51 + place);
    // A dark shelf along the bottom for the three treasure icons.
    cairo_new_path(cr);
    pathRoundRect(cr, 12, h - 92, w - 24, 80, 16);
    setRgb(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    outlineOnly(cr, [=](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, w - 3, h - 3, 19); }, 3);
    return c;
}

// Dark text on the help sheet's parchment.
TextStyle inkText(double size) {
    // Gradient and outline are switched off, so the letters are one flat colour; the titles set up
    // in helpSheet and aboutCard use an outline and a second shade colour instead.
    TextStyle st;
    st.size = size;
    st.fill = Rgb::hex(0x4a2a18);
    st.gradient = false;
    st.outlineWidth = 0;
    return st;
}

// "Below 50, one returns every 5 minutes.": the refill's pace, as the game keeps it.
std::string lightningPace() {
    // The wording follows the game's constant: 300 gives "every 5 minutes", 60 gives "every
    // minute", and a pace that is not whole minutes, such as 90, gives "every 90 seconds".
    const int seconds = lightningrefill::kRefillSeconds;
    const std::string every = seconds % 60 == 0
                                  ? (seconds == 60 ? "minute" : std::to_string(seconds / 60) + " minutes")
                                  : std::to_string(seconds) + " seconds";
    return "Below " + std::to_string(lightningrefill::kRefillCap) + ", one returns every " + every + ".";
}

// Works in two passes, because the canvas needs its height before anything can be drawn: first the
// box heights are added up, then the same sections are drawn from the top down. Both passes take
// their heights from boxHeight, so the picture grows by itself when a section or line is added.
Canvas helpSheet() {
    const int w = 480;
    // An entry in pieces is a picture name or one of the two arrow words that the drawing loop
    // below looks for. Each entry in lines is one row of text; nothing here wraps it, and
    // boxHeight counts on that.
    struct Section {
        const char* head;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    };
    // Each section shows the game's own pieces.
    const std::vector<Section> sections = {
        {"Match gems", {"qizi_hong02.png", "qizi_hong02.png", "qizi_hong02.png", "qizi_lan.png"},
         {"Tap 3 or more touching gems", "of one colour to clear them."}},
        {"Two taps", {"qizi_lan.png", "arrow right", "qizi_lan.png", "qizi_lan.png"},
         {"Tap a lone gem or a pair: it lights up.", "Then tap a pair or a lone gem of its", "colour: together they make three."}},
        {"Dig down", {"dikuai_shitou03.png", "dikuai_shitou01.png", "arrow down", "bu_shang.png"},
         {"Cleared gems break the ground", "beside and below them.", "Dig out the bottom row to go deeper."}},
        {"Mind the ground", {"dikuai_shitou03.png", "dikuai_shitou04.png", "dikuai_huangjin02.png", "icon03_jinbi.png"},
         {"Stone takes several hits, bedrock", "never breaks. Gold ore pays coins."}},
        {"Iron", {"dikuai_tiekuai.png", "jinengS_lan.png", "jinengS_zi.png"},
         {"Iron shrugs off cleared gems:", "only a fired skill breaks it.", "A bottom row of iron and bedrock", "counts as dug out."}},
        {"Beat the clock", {"xingxing_01.png", "jia15s.png", "zi_lianji.png"},
         {"Stars in the ground add time.", "Quick clears in a row make combos."}},
        {"Use skills", {"jinengS_lan.png", "jinengS_zi.png", "jinengS_hong.png", "jinengS_lv.png"},
         {"Clear gems of a skill's colour to", "charge it, then tap it to fire."}},
        {"Lightning", {"icon04_shandian.png", "jia20s.png", "xingxing_01.png"},
         {"A round costs 5 lightning. At time-up,", std::to_string(UITimeIsUpLayer::kAddTimeCost) + " lightning buy " +
              std::to_string(UITimeIsUpLayer::kAddTimeSeconds) + " more seconds.",
          "Rounds pay lightning for their stars.", lightningPace()}},
        {"Appraisal", {"dikuai_suipian02.png", "an_mibao.png", "an_mibao02.png", "icon03_jinbi.png"},
         {"Dug-up finds wait for appraisal after",
          "the round: " + std::to_string(UIUnknownGoodsTesting::kIdentifyPrice) + " gold each. A good find", "gives a treasure fragment, the rest", "a handful of coins. Or discard it."}},
        {"Find treasures", {"mibao_01.png", "mibao_05.png", "mibao_09.png"},
         {"Fragments make up twelve treasures,", "three in each land. A whole treasure", "gives a lasting bonus."}},
    };
    // Inside a box the heading is at 26, the pictures at 74, and the text starts at 122 with 28
    // for each line. Two lines give a box of 190 with the last line at 150.
    auto boxHeight = [](const Section& sec) { return 134 + 28.0 * sec.lines.size(); };
    // The closing line must scroll clear of the back button's band, which covers the bottom
    // 100 points of the screen: the picture stops 10 above the bottom edge, so it ends with an
    // empty margin taller than that.
    constexpr double kBottomMargin = 120;
    // 124 is the top of the first box and must equal the start of y below, or the sum and the
    // drawing drift apart.
    double total = 124;
    for (const Section& sec : sections) total += boxHeight(sec) + 14;
    // The ten sections hold 29 lines, so total is 124 + 10 * 148 + 29 * 28 = 2416 and the sheet is
    // 2616 high. The 80 is the room for the closing line, which sits 40 below the last gap.
    const int h = int(total + 80 + kBottomMargin);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    drawPanel(cr, 6, 0, w - 12, h, palette::wood, palette::parchment, 24, 12);
    TextStyle title;
    title.size = 46;
    title.outlineWidth = 7;
    title.fill = Rgb::hex(0xfff07a);
    title.shadeBottom = Rgb::hex(0xffa21a);
    drawText(cr, "How to dig", w / 2.0, 60, title);

    double y = 124;
    for (const Section& sec : sections) {
        const double boxH = boxHeight(sec);
        flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, 26, y, w - 52, boxH, 18); }, Rgb::hex(0xfff4dc), 2.0);
        TextStyle head = inkText(28);
        head.fill = Rgb::hex(0xb0401a);
        drawText(cr, sec.head, w / 2.0, y + 26, head);
        const double iy = y + 74, step = 62;
        const auto& row = sec.pieces;
        // Centres the row: four pieces stand at x 147, 209, 271 and 333, three at 178, 240 and
        // 302. A section needs at least one piece, since size() - 1 is unsigned and would wrap
        // round for an empty row.
        const double x0 = w / 2.0 - step * (row.size() - 1) / 2.0;
        // The qizi_, jinengS_ and xingxing_ names are those registered by addPlayfieldArt, so
        // renaming a picture there means changing it here too.
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i] == "bu_shang.png") continue;
            const bool wide = row[i] == "zi_lianji.png" || row[i] == "jia15s.png";
            // Arrows read "then" between two taps and "down" beside the ground.
            if (row[i] == "arrow right" || row[i] == "arrow down") {
                drawArrow(cr, x0 + step * i, iy, 44, row[i] == "arrow down" ? M_PI / 2 : 0, Rgb::hex(0xffd23a));
                continue;
            }
            paintPicture(cr, row[i], x0 + step * i, iy, wide ? 60 : 48);
        }
        for (size_t l = 0; l < sec.lines.size(); ++l)
            drawText(cr, sec.lines[l], w / 2.0, y + 122 + 28 * l, inkText(21), w - 80);
        // The same step as in the sum above: the box and a gap of 14.
        y += boxH + 14;
    }
    TextStyle end = title;
    end.size = 34;
    drawText(cr, "Reach the bottom in time!", w / 2.0, y + 40, end, w - 60);
    return c;
}

// The about screen's card: the game's name on parchment; the screen writes its version,
// licence and credits on it.
Canvas aboutCard() {
    const int w = 400, h = 470;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    drawPanel(cr, 0, 0, w, h, palette::wood, palette::parchment, 24, 12);
    TextStyle title;
    title.size = 54;
    title.outlineWidth = 8;
    title.fill = Rgb::hex(0xfff07a);
    title.shadeBottom = Rgb::hex(0xffa21a);
    drawText(cr, "Cairnfolds", w / 2.0, 62, title, w - 40);
    drawText(cr, "Dig deep, find the lost treasures", w / 2.0, 112, inkText(20), w - 50);
    // A rule below the name; the card is left blank beneath it.
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 140);
    cairo_line_to(cr, w - 40, 140);
    cairo_set_line_width(cr, 2);
    setRgb(cr, Rgb::hex(0xb0733c), 0.7);
    cairo_stroke(cr);
    return c;
}

// Friendly explorer with a pickaxe, standing on the bottom edge, facing left.
Canvas explorer() {
    // Drawn on a 344 x 520 figure and shown at 0.56: the introduction's eight lines run down
    // to 356 points above the bottom edge, and the whole explorer, hat and all, stays below them.
    constexpr double kScale = 0.56;
    // The sizes are cut to whole pixels: 192 by 291.
    Canvas c(int(344 * kScale), int(520 * kScale));
    cairo_t* cr = c.cr();
    // All numbers below are in the units of the 344 x 520 figure. Line widths shrink along with
    // them, so a width of 5 comes out as 2.8.
    cairo_scale(cr, kScale, kScale);
    const Rgb skin = Rgb::hex(0xf2c49a), shirt = Rgb::hex(0x4f9ad8), pants = Rgb::hex(0x8a6a4a),
              hat = Rgb::hex(0xd8b070), boot = Rgb::hex(0x5a3a24);
    // Pickaxe behind the body, its handle through the left hand at (85, 300).
    cairo_save(cr);
    // With the origin moved to the hand, the turn of about 9 degrees leaves the handle running
    // through that point. The handle reaches from 168 above the hand to 52 below it.
    cairo_translate(cr, 85, 300);
    cairo_rotate(cr, -0.15);
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, -9, -168, 18, 220, 8); }, palette::wood);
    shaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -62, -140);
        cairo_curve_to(k, -30, -184, 30, -184, 62, -140);
        cairo_curve_to(k, 30, -164, -30, -164, -62, -140);
        cairo_close_path(k);
    }, Rgb::hex(0xb8c0cc));
    cairo_restore(cr);
    // Legs and boots.
    for (double x : {150.0, 214.0}) {
        // The legs go up to y 360, under the shirt, which is drawn later and hides their tops. The
        // boots cover the lower ends and stick out further to the left, the way the figure faces.
        shaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - 22, 360, 44, 130, 16); }, pants, kOutline, false);
        shaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - 34, 472, 64, 44, 16); }, boot);
    }
    // Body.
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 110, 220, 144, 170, 50); }, shirt);
    flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 110, 360, 144, 24, 8); }, Rgb::hex(0x5a3a24), 2.5);
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 170, 362, 24, 20, 5); }, palette::gold, 2.0, false);
    // Arms: one raised holding the pickaxe handle, one waving.
    shaded(cr, [](cairo_t* k) {
        // The turn applies only while points are being added: cairo stores them already turned,
        // and the restore does not undo the path. The sleeve's end, 66 along from the shoulder,
        // lands near (86, 300), where the hand is drawn next.
        cairo_new_sub_path(k);
        cairo_save(k);
        cairo_translate(k, 124, 246);
        cairo_rotate(k, 0.61);
        pathRoundRect(k, -20, -10, 40, 76, 18);
        cairo_restore(k);
    }, shirt.darker(0.05));
    shaded(cr, [](cairo_t* k) { pathCircle(k, 85, 300, 22); }, skin);
    shaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_save(k);
        // Turned the other way up: the sleeve runs 110 upwards from its shoulder and ends near
        // (297, 153), beneath the hand at (292, 160). Moving the shoulder or the angle means
        // moving the hand as well.
        cairo_translate(k, 244, 250);
        cairo_rotate(k, 0.5);
        pathRoundRect(k, -20, -110, 40, 120, 18);
        cairo_restore(k);
    }, shirt.darker(0.05));
    shaded(cr, [](cairo_t* k) { pathCircle(k, 292, 160, 22); }, skin);
    // Head.
    shaded(cr, [](cairo_t* k) { pathCircle(k, 182, 150, 72); }, skin);
    for (double x : {156.0, 204.0}) {
        setRgb(cr, kInk);
        cairo_new_path(cr);
        cairo_arc(cr, x, 150, 8, 0, 2 * M_PI);
        cairo_fill(cr);
        setRgb(cr, {1, 1, 1});
        // The glint sits up and to the right within the eye and has to follow the dark circle,
        // which would otherwise cover it.
        cairo_arc(cr, x + 2.5, 147, 2.8, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    glow(cr, 140, 178, 16, Rgb::hex(0xff8a8a), 0.5);
    glow(cr, 224, 178, 16, Rgb::hex(0xff8a8a), 0.5);
    cairo_new_path(cr);
    // Angles between 0.15 and 0.85 of M_PI pass through the bottom of the circle, since y grows
    // downwards, so the mouth curves into a smile.
    cairo_arc(cr, 180, 176, 22, M_PI * 0.15, M_PI * 0.85);
    cairo_set_line_width(cr, 5);
    setRgb(cr, kInk);
    cairo_stroke(cr);
    // Explorer's hat.
    shaded(cr, [](cairo_t* k) {
        pathEllipse(k, 182, 98, 112, 112 * 0.28);
    }, hat);
    // The crown comes after the brim and covers its middle; the band is drawn last, across the
    // foot of the crown.
    shaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 118, 98);
        cairo_curve_to(k, 118, 20, 246, 20, 246, 98);
        cairo_close_path(k);
    }, hat);
    flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 120, 76, 124, 16, 6); }, Rgb::hex(0x8a4a2a), 2.0);
    return c;
}

Canvas comboGlow() {
    Canvas c(480, 800);
    cairo_t* cr = c.cr();
    // Gold light along every edge, clear in the middle.
    auto edge = [&](double x0, double y0, double x1, double y1, double w, double h) {
        // The gradient runs from the screen edge at (x0, y0) inwards to (x1, y1), where it has
        // faded to nothing.
        cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
        cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.85, 0.3, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 0.4, 1.0, 0.75, 0.2, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.7, 0.2, 0);
        cairo_set_source(cr, p);
        // The right and bottom strips run towards smaller numbers, so the corner has to be the
        // lesser of the two points: from 480 to 410 the rectangle starts at 410.
        cairo_rectangle(cr, std::min(x0, x1), std::min(y0, y1), w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    // The strips overlap in the corners. Adding makes their light build up there, where normal
    // painting would lay one strip over the other.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    edge(0, 0, 70, 0, 70, 800);
    edge(480, 0, 410, 0, 70, 800);
    edge(0, 0, 0, 80, 480, 80);
    edge(0, 800, 0, 720, 480, 80);
    return c;
}

}  // namespace

Canvas appIcon(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // Drawn on a 256-point square. Below 48 pixels the scenery turns to mush, so small icons
    // keep only sky, grass, soil and the gem, with outlines held at a pixel or more.
    const double k = size / 256.0;
    // A size of exactly 48 already gets the full scene.
    const bool small = size < 48;
    cairo_scale(cr, k, k);
    // 1.4 / k is 1.4 pixels expressed in the 256-point units: at size 16 k is 0.0625 and the line
    // becomes 22.4 units wide, while at large sizes kOutline can take over.
    const double ink = std::max(kOutline, 1.4 / k);
    const double m = small ? 6 : 10, r = small ? 40 : 48;
    // One shape serves both as the clip and as the final border, so the two cannot drift apart.
    auto tile = [=](cairo_t* t) { pathRoundRect(t, m, m, 256 - 2 * m, 256 - 2 * m, r); };
    cairo_save(cr);
    cairo_new_path(cr);
    tile(cr);
    cairo_clip(cr);
    const double horizon = small ? 92 : 112;
    if (small) {
        vertical(cr, 0, 0, 256, horizon + 20, kPlaces[0].skyTop, kPlaces[0].skyBottom);
        flatShaded(cr, [=](cairo_t* t) { pathRoundRect(t, -10, horizon, 276, 200, 0); }, kPlaces[0].soil[0], 0);
        flatShaded(cr, [=](cairo_t* t) { pathRoundRect(t, -10, horizon - 6, 276, 22, 0); }, kPlaces[0].grass, ink);
        flatShaded(cr, [=](cairo_t* t) { pathRoundRect(t, -10, 206, 276, 80, 0); }, kPlaces[0].soil[2], ink);
    } else {
        placeScene(cr, 0, 256, 256, horizon, 0.55, 5);
        strata(cr, 0, 256, 256, horizon + 18, 9, 0, 2);
    }
    // Ends the clip before the border is drawn; the line is centred on the tile's edge, and its
    // outer half would be cut off otherwise.
    cairo_restore(cr);
    // Small icons get a larger gem, 150 against 128, placed a little higher, so that it still
    // reads at a few pixels.
    drawGem(cr, 4, 128, small ? 162 : 172, small ? 150 : 128, true);
    outlineOnly(cr, tile, ink * 1.6);
    return c;
}

// Registers each screen picture as a file of its own, with a function that draws it. Pictures that
// come in a series capture their place number or text by copy, so each function keeps its own
// values after the loop has ended.
void addScreenArt(Catalog& cat) {
    for (int p = 0; p < 4; ++p) {
        // Place p counts from 0 but the names from 1: p = 0 gives background1.png,
        // background1_2.png and bg_xuanguan_01.png. Number 00 of the last series is the
        // level-choice backdrop, registered below. The longest of these names fits the buffer;
        // snprintf would cut a longer one short.
        char name[32];
        std::snprintf(name, sizeof name, "background%d.png", p + 1);
        cat.file(name, [p] { return background(p); });
        std::snprintf(name, sizeof name, "background%d_2.png", p + 1);
        cat.file(name, [p] { return backgroundBelow(p); });
        std::snprintf(name, sizeof name, "bg_xuanguan_%02d.png", p + 1);
        cat.file(name, [p] { return placePicture(p); });
    }
    cat.file("bg_zhucaidan.png", mainMenu);
    cat.file("bg_xuanguan_00.png", levelChoiceBackdrop);
    cat.file("bangzhu.png", helpSheet);
    cat.file("jiaoxue/jiaoxue_ren.png", explorer);
    cat.file("guanyu.png", aboutCard);
    cat.file("jiaoxue/lianji_guang.png", comboGlow);

    // The tutorial's eight lines, each its own picture.
    const char* lines[8] = {"Deep below lie the treasures of four lost lands.",
                            "Tap three or more touching gems of one colour.",
                            "Cleared gems break the ground next to them.",
                            "Dig out the bottom row and you go deeper.",
                            "Stars in the ground add time to the clock.",
                            "Clear gems to charge skills, then tap to fire.",
                            "Dug-up finds can be appraised into treasures.",
                            "Reach the bottom before time runs out!"};
    // One size for all eight: the size at which the widest line fits the screen.
    TextStyle lineStyle;
    lineStyle.size = 20;
    lineStyle.outlineWidth = 4.5;
    {
        // Nothing is drawn here: measuring needs a cairo context, and this tiny canvas only
        // provides one.
        Canvas probe(4, 4);
        double widest = 0;
        for (const char* line : lines) widest = std::max(widest, measureText(probe.cr(), line, lineStyle).width);
        // Takes the outline's width off the 464 points, since half of it sticks out at either end.
        // That leaves 459.5; if the widest line measured 500, the size would drop from 20 to about
        // 18.4. Shorter text leaves the size at 20.
        const double room = 464 - lineStyle.outlineWidth;
        if (widest > room) lineStyle.size *= room / widest;
    }
    for (int i = 0; i < 8; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "jiaoxue/shuoming_%02d.png", i + 1);
        std::string text = lines[i];
        // The style is copied after its size has been settled, so this must stay below the
        // measuring block.
        cat.file(name, [text, lineStyle] { return textPicture(text, lineStyle, 470); });
    }
    // The first loading screen shows its caption from its own file.
    cat.file("zi_jiazai.png", [] {
        // A style of its own, larger than the tutorial's and not touched by the fitting above.
        TextStyle st;
        st.size = 40;
        st.outlineWidth = 6.5;
        return textPicture("Loading\u2026", st);
    });
}

}  // namespace art

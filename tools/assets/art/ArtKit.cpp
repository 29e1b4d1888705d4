/*
 * Draws small emblems and widgets straight onto the caller's cairo context, scaled from the
 * position and size passed in. A shape is usually written as a path function and handed to shaded,
 * flatShaded or outlineOnly, and details are then laid over it, so the order of calls is the
 * stacking order. Line widths, clips and rotations set here sit between cairo_save and
 * cairo_restore and do not leak to the caller. The current path is not covered by that pair, which
 * is why many steps begin with cairo_new_path. Larger pieces reuse smaller ones: the cross and the
 * laser share beam, and the score gem is an ordinary gem.
 */
#include "ArtKit.h"

#include <cmath>

namespace art {

// colour must be 0 to 5: it indexes the palette before the switch is reached, so the default case
// is no guard against other values. One path function serves the halo, the body, the facet clip
// and the final rim, which keeps them in line with each other.
void drawGem(cairo_t* cr, int colour, double cx, double cy, double s, bool highlight) {
    Rgb base = palette::gem[colour];
    PathFn shape;
    switch (colour) {
        case 0: shape = [=](cairo_t* c) { pathLeaf(c, cx, cy, s * 0.98); }; break;
        case 1: shape = [=](cairo_t* c) { pathDrop(c, cx, cy + s * 0.02, s * 0.98); }; break;
        // Not a star: the buried stars and the top bar's star slots are yellow stars.
        case 2: shape = [=](cairo_t* c) { pathTrillion(c, cx, cy, s); }; break;
        case 3: shape = [=](cairo_t* c) { pathHeart(c, cx, cy + s * 0.04, s * 0.96); }; break;
        case 4: shape = [=](cairo_t* c) { pathDiamond(c, cx, cy, s * 0.98, s * 0.86); }; break;
        default: shape = [=](cairo_t* c) { pathCircle(c, cx, cy, s * 0.46); }; break;
    }
    if (highlight) {
        // The halo goes down before the body, so the body covers the part that falls inside the
        // shape and a pale edge is left around it.
        glow(cr, cx, cy, s * 0.62, Rgb::hex(0xfff6c0), 0.95);
        outlineOnly(cr, shape, 9, Rgb::hex(0xfffbe0));
    }
    shaded(cr, shape, highlight ? base.lighter(0.18) : base, kOutline + 0.5);
    // Facets give each shape a cut-stone look.
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    // Facet lines and sparkle are cut to the gem's silhouette. cairo_clip also empties the path,
    // so the cases below can start with a bare move or rectangle.
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.6);
    setRgb(cr, {1, 1, 1}, 0.35);
    switch (colour) {
        case 0: {
            // An upright rectangle at 0.55 of the leaf's half extents; for s 100 it is 42.9 wide
            // and 55 high.
            double w = s * 0.78 * 0.5, h = s * 0.5, i = 0.55;
            cairo_rectangle(cr, cx - w * i, cy - h * i, 2 * w * i, 2 * h * i);
            cairo_stroke(cr);
            break;
        }
        case 4:
            // The side line ends at 0.49 s and the facets run from -0.43 s to 0.43 s, half of the
            // 0.98 and 0.86 passed to pathDiamond above. Change both places together.
            cairo_move_to(cr, cx - s * 0.49, cy - s * 0.155);
            cairo_line_to(cr, cx + s * 0.49, cy - s * 0.155);
            cairo_move_to(cr, cx - s * 0.14, cy - s * 0.43);
            cairo_line_to(cr, cx - s * 0.2, cy - s * 0.155);
            cairo_line_to(cr, cx, cy + s * 0.43);
            cairo_line_to(cr, cx + s * 0.2, cy - s * 0.155);
            cairo_line_to(cr, cx + s * 0.14, cy - s * 0.43);
            cairo_stroke(cr);
            break;
        case 2: {
            // A smaller triangle inside, joined to the corners: the trillion's table and facets.
            const double px[3] = {cx, cx + s * 0.5, cx - s * 0.5};
            // These corners are written out by hand to match what pathTrillion draws, so a change
            // to that shape has to be repeated here.
            const double py[3] = {cy - s * 0.54, cy + s * 0.46, cy + s * 0.46};
            const double mx = cx, my = cy + s * 0.13;  // the middle of the triangle
            // Gives the point a share k of the way from the middle to corner i. For s 100 the top
            // corner is 67 above the middle, so k 0.45 gives a point about 30 above it and k 0.85
            // one about 57 above it.
            auto toward = [&](int i, double k, double* x, double* y) {
                *x = mx + (px[i] - mx) * k;
                *y = my + (py[i] - my) * k;
            };
            double x = 0, y = 0;
            for (int i = 0; i < 3; ++i) {
                toward(i, 0.45, &x, &y);
                if (i == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            for (int i = 0; i < 3; ++i) {
                toward(i, 0.45, &x, &y);
                cairo_move_to(cr, x, y);
                // The joining lines stop at 0.85, short of the corners, so they do not run into
                // the outline.
                toward(i, 0.85, &x, &y);
                cairo_line_to(cr, x, y);
            }
            cairo_stroke(cr);
            break;
        }
        case 5:
            cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * M_PI);
            cairo_stroke(cr);
            break;
        // Colours 1 and 3, the drop and the heart, get no facet lines, just the sparkle.
        default: break;
    }
    // Small sparkle.
    setRgb(cr, {1, 1, 1}, 0.9);
    pathStar(cr, cx - s * 0.17, cy - s * 0.16, s * 0.09, s * 0.03, 4);
    cairo_fill(cr);
    cairo_restore(cr);
    // This thin rim lies on top of the body's dark outline. It has to follow cairo_restore, or the
    // clip would cut away its outer half.
    if (highlight) outlineOnly(cr, shape, 2.0, Rgb::hex(0xfffbe0));
}

void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    shaded(cr, [=](cairo_t* c) { pathCircle(c, cx, cy, r); }, palette::gold);
    cairo_save(cr);
    cairo_set_line_width(cr, std::max(1.5, r * 0.1));
    setRgb(cr, Rgb::hex(0xc07a00), 0.9);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    cairo_stroke(cr);
    setRgb(cr, Rgb::hex(0xc07a00), 0.9);
    pathStar(cr, cx, cy + r * 0.04, r * 0.42, r * 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawBolt(cairo_t* cr, double cx, double cy, double s) {
    // Seven x, y pairs in parts of s around the centre: the bolt is s high and 0.8 s wide. The
    // count given to pathPolygon is in points, not numbers, so it must follow this list.
    double pts[] = {cx + s * 0.16, cy - s * 0.5,  cx - s * 0.4,  cy + s * 0.1,  cx - s * 0.04, cy + s * 0.1,
                    cx - s * 0.2,  cy + s * 0.5,  cx + s * 0.4,  cy - s * 0.14, cx + s * 0.04, cy - s * 0.14,
                    cx + s * 0.22, cy - s * 0.5};
    glow(cr, cx, cy, s * 0.55, Rgb::hex(0xbff0ff), 0.5);
    shaded(cr, [&](cairo_t* c) { pathPolygon(c, pts, 7); }, Rgb::hex(0x4cc8ff));
}

void drawScoreGem(cairo_t* cr, double cx, double cy, double s) {
    drawGem(cr, 1, cx, cy, s, false);
}

void drawStar(cairo_t* cr, double cx, double cy, double outer, bool filled) {
    // Filled stars and empty slots share this outline and its small downward shift, so a won star
    // drawn with the same centre and radius covers its slot exactly.
    auto shape = [=](cairo_t* c) { pathSoftStar(c, cx, cy + outer * 0.06, outer, outer * 0.5); };
    if (filled) {
        shaded(cr, shape, Rgb::hex(0xffcc22), kOutline + 0.5);
    } else {
        flatShaded(cr, shape, Rgb::hex(0x4a3a5a), kOutline + 0.5);
        cairo_save(cr);
        cairo_new_path(cr);
        // The rim is the same star at 0.78 of its size; 0.39 is 0.78 times the 0.5 used for the
        // inner radius above, which keeps the proportions equal.
        pathSoftStar(cr, cx, cy + outer * 0.06, outer * 0.78, outer * 0.39);
        cairo_set_line_width(cr, 1.5);
        setRgb(cr, {1, 1, 1}, 0.35);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// The shackle is drawn first and its legs end at 0.05 s below the centre, while the body starts at
// 0.06 s above it, so the body hides the open ends. The lock is not centred on cy: the body
// reaches 0.5 s below it, the shackle about 0.42 s above.
void drawPadlock(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_new_path(cr);
    // Adding twice kOutline leaves a dark edge of kOutline on both sides once the grey stroke
    // covers the middle.
    cairo_set_line_width(cr, s * 0.16 + 2 * kOutline);
    setRgb(cr, kInk);
    // With y pointing down, the angles from pi to 2 pi trace the upper half from left to right.
    // The arc ends at the right leg, so the left leg needs its own cairo_move_to.
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.24, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s * 0.24, cy + s * 0.05);
    cairo_move_to(cr, cx - s * 0.24, cy + s * 0.05);
    cairo_line_to(cr, cx - s * 0.24, cy - s * 0.1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, s * 0.16);
    setRgb(cr, Rgb::hex(0xc9ccd2));
    // cairo_stroke emptied the path, so the shackle is laid out again, and it must match the first
    // pass.
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.24, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s * 0.24, cy + s * 0.05);
    cairo_move_to(cr, cx - s * 0.24, cy + s * 0.05);
    cairo_line_to(cr, cx - s * 0.24, cy - s * 0.1);
    cairo_stroke(cr);
    cairo_restore(cr);
    shaded(cr, [=](cairo_t* c) { pathRoundRect(c, cx - s * 0.4, cy - s * 0.06, s * 0.8, s * 0.56, s * 0.12); },
           palette::gold);
    cairo_save(cr);
    setRgb(cr, kInk);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + s * 0.16, s * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - s * 0.03, cy + s * 0.16, s * 0.06, s * 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
}

// r is a measure for the whole bomb; the round body is 0.8 r. The fuse ends at 1.05 r right and
// 1.15 r up, and its glow adds 0.35 r, so with a fuse the canvas needs about 1.4 r to the right
// and 1.5 r above the centre.
void drawBomb(cairo_t* cr, double cx, double cy, double r, bool fuse) {
    if (fuse) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + r * 0.55, cy - r * 0.7);
        cairo_curve_to(cr, cx + r * 0.8, cy - r * 1.05, cx + r * 1.0, cy - r * 0.9, cx + r * 1.05, cy - r * 1.15);
        cairo_set_line_width(cr, r * 0.16 + 2 * kOutline);
        setRgb(cr, kInk);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, r * 0.16);
        setRgb(cr, Rgb::hex(0xd8b27a));
        cairo_stroke(cr);
        cairo_restore(cr);
        glow(cr, cx + r * 1.05, cy - r * 1.15, r * 0.35, Rgb::hex(0xffd040), 1.0);
    }
    shaded(cr, [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_save(c);
        // cairo stores path points already transformed, so the turned collar survives the
        // cairo_restore below and is then painted under the normal axes. Its centre lies about
        // 0.81 r out, so the body drawn next covers its inner half.
        cairo_translate(c, cx + r * 0.52, cy - r * 0.62);
        cairo_rotate(c, M_PI / 4);
        pathRoundRect(c, -r * 0.22, -r * 0.2, r * 0.44, r * 0.4, r * 0.08);
        cairo_restore(c);
    }, Rgb::hex(0x6b6f7a));
    shaded(cr, [=](cairo_t* c) { pathCircle(c, cx, cy, r * 0.8); }, Rgb::hex(0x3b3f4c));
}

// A double-headed beam along +y; the caller rotates it for other directions.
static void beam(cairo_t* cr, double cx, double cy, double len, double width, Rgb c) {
    // len is measured from tip to tip and the heads are 1.5 widths long. The shaft is shortened by
    // 0.6 of a head at both ends and so runs on under the heads. With len 95 and width 20, heads
    // are 30 long and the shaft 59. len must exceed 1.4 heads, or the white core has no length.
    double half = len / 2, head = width * 1.5;
    shaded(cr, [=](cairo_t* k) { pathRoundRect(k, cx - width / 2, cy - half + head * 0.6, width, len - head * 1.2, width / 2); },
           c.lighter(0.45), kOutline, false);
    cairo_save(cr);
    setRgb(cr, {1, 1, 1}, 0.95);
    cairo_new_path(cr);
    pathRoundRect(cr, cx - width * 0.17, cy - half + head * 0.7, width * 0.34, len - head * 1.4, width * 0.17);
    cairo_fill(cr);
    cairo_restore(cr);
    for (int e = -1; e <= 1; e += 2) {
        // e is -1 for the upper head and 1 for the lower; subtracting e times head moves the base
        // from the tip towards the centre in both cases.
        double tip = cy + e * half, base = tip - e * head;
        shaded(cr, [=](cairo_t* k) {
            double p[] = {cx, tip, cx + head * 0.85, base, cx - head * 0.85, base};
            pathPolygon(k, p, 3);
        }, c, kOutline, false);
    }
}

// The heads are the widest part, 0.3 * 1.5 * 0.85 * 2 = 0.765 of w, so the beam stays within the
// given width.
void drawLaserEmblem(cairo_t* cr, double cx, double cy, double w, double h, Rgb c) {
    glow(cr, cx, cy, std::max(w, h) * 0.5, c.lighter(0.5), 0.8);
    beam(cr, cx, cy, h * 0.95, w * 0.3, c);
}

void drawCrossEmblem(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    glow(cr, cx, cy, s * 0.55, c.lighter(0.5), 0.8);
    beam(cr, cx, cy, s * 0.95, s * 0.2, c);
    cairo_save(cr);
    // The origin moves to the centre first, so the quarter turn happens about it and the second
    // beam is drawn at (0, 0).
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, M_PI / 2);
    beam(cr, 0, 0, s * 0.95, s * 0.2, c);
    cairo_restore(cr);
    // The disc hides the middle of the crossing, where the second beam would plainly lie over the
    // first.
    shaded(cr, [=](cairo_t* k) { pathCircle(k, cx, cy, s * 0.13); }, c.lighter(0.2));
}

void drawRecolourEmblem(cairo_t* cr, double cx, double cy, double s) {
    // A magic wand: it turns gems into its colour.
    cairo_save(cr);
    // Rod and pale end piece are laid out along the y axis and turned together, so they stay in
    // one line.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -M_PI / 4);
    shaded(cr, [=](cairo_t* k) { pathRoundRect(k, -s * 0.07, -s * 0.1, s * 0.14, s * 0.56, s * 0.06); }, Rgb::hex(0x6a4a8a),
           kOutline, false);
    shaded(cr, [=](cairo_t* k) { pathRoundRect(k, -s * 0.075, s * 0.3, s * 0.15, s * 0.14, s * 0.05); }, Rgb::hex(0xf0f0f0),
           kOutline, false);
    cairo_restore(cr);
    double tx = cx + s * 0.12, ty = cy - s * 0.12;
    glow(cr, tx, ty, s * 0.36, Rgb::hex(0xd8ffb0), 0.9);
    shaded(cr, [=](cairo_t* k) { pathSoftStar(k, tx, ty, s * 0.3, s * 0.14); }, palette::gem[0].lighter(0.15));
    cairo_save(cr);
    setRgb(cr, {1, 1, 1}, 0.95);
    pathStar(cr, cx - s * 0.28, cy - s * 0.3, s * 0.1, s * 0.03, 4);
    pathStar(cr, cx + s * 0.36, cy + s * 0.2, s * 0.08, s * 0.025, 4);
    pathStar(cr, cx - s * 0.06, cy - s * 0.44, s * 0.06, s * 0.02, 4);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawButton(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool pressed) {
    // Corners are half the height up to a limit of 22, so low buttons are pills and tall ones
    // rounded boxes. The lip is 9 percent of the height but at least 3.
    double r = std::min(h / 2, 22.0);
    double lip = std::max(3.0, h * 0.09);
    // Dark lip under the button gives it depth; pressed buttons sit lower on it.
    flatShaded(cr, [=](cairo_t* c) { pathRoundRect(c, x + 1.5, y + lip + 1.5, w - 3, h - lip - 3, r); },
               base.darker(0.45));
    // A pressed face drops by 0.7 of the lip and leaves 0.3 showing: for h 100 the lip is 9 and
    // the face moves 6.3. Both states fill the same rectangle, so pictures can be swapped in
    // place.
    double top = pressed ? y + lip * 0.7 : y;
    shaded(cr, [=](cairo_t* c) { pathRoundRect(c, x + 1.5, top + 1.5, w - 3, h - lip - 3, r); },
           pressed ? base.darker(0.12) : base);
}

// bw is the frame's width; the inset starts that far in, with corners at 0.6 of the outer radius.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, Rgb border, Rgb fill,
               double radius, double bw) {
    auto outer = [=](cairo_t* c) { pathRoundRect(c, x + 1.5, y + 1.5, w - 3, h - 3, radius); };
    auto inner = [=](cairo_t* c) { pathRoundRect(c, x + bw, y + bw, w - 2 * bw, h - 2 * bw, radius * 0.6); };
    shaded(cr, outer, border, kOutline, false);
    // Wood grain along the frame.
    cairo_save(cr);
    cairo_new_path(cr);
    outer(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.2);
    setRgb(cr, border.darker(0.3), 0.55);
    // Gives three grain lines, at 0.25, 0.55 and 0.85 of the frame's width; for bw 10 they lie
    // 2.5, 5.5 and 8.5 in from the edge.
    for (double t = 0.25; t < 1; t += 0.3) {
        double o = bw * t;
        cairo_new_path(cr);
        pathRoundRect(cr, x + o, y + o, w - 2 * o, h - 2 * o, radius - o * 0.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The inset: lit from the top, with a soft shadow under the frame's inner edge.
    cairo_save(cr);
    cairo_new_path(cr);
    inner(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(x + w / 2, y + h * 0.25, 0, x + w / 2, y + h * 0.25, std::max(w, h) * 0.8);
    Rgb a = fill.lighter(0.14), d = fill.darker(0.18);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // Clipping to the inset while keeping its path lets the 10 wide stroke below show just its
    // inner 5 units, which makes the shadow.
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, 10);
    setRgb(cr, {0, 0, 0}, 0.18);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    outlineOnly(cr, inner, 2.0);
    // Rivets in the corners.
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks left or right and i / 2 picks top or bottom. Frames narrower than
        // 8 get no rivets.
        double px = (i % 2) ? x + w - bw * 0.5 - 2 : x + bw * 0.5 + 2;
        double py = (i / 2) ? y + h - bw * 0.5 - 2 : y + bw * 0.5 + 2;
        if (bw >= 8) shaded(cr, [=](cairo_t* c) { pathCircle(c, px, py, bw * 0.28); }, palette::gold, 1.5, false);
    }
}

void drawArrow(cairo_t* cr, double cx, double cy, double s, double angle, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The angle is in radians and grows clockwise, as y points down: pi / 2 points down, -pi / 2
    // up and pi left.
    cairo_rotate(cr, angle);
    // Points right at angle 0.
    double pts[] = {s * 0.5, 0, -s * 0.05, -s * 0.45, -s * 0.05, -s * 0.2, -s * 0.45, -s * 0.2,
                    -s * 0.45, s * 0.2, -s * 0.05, s * 0.2, -s * 0.05, s * 0.45};
    shaded(cr, [&](cairo_t* k) { pathPolygon(k, pts, 7); }, c);
    cairo_restore(cr);
}

void drawMagnifier(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_new_path(cr);
    // The handle starts about 0.28 s from the lens centre, just inside the lens radius of 0.3 s,
    // so the lens drawn over it hides the joint.
    cairo_move_to(cr, cx + s * 0.12, cy + s * 0.12);
    cairo_line_to(cr, cx + s * 0.42, cy + s * 0.42);
    cairo_set_line_width(cr, s * 0.16 + 2 * kOutline);
    setRgb(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.16);
    setRgb(cr, palette::wood);
    cairo_stroke(cr);
    cairo_restore(cr);
    double r = s * 0.3, ox = cx - s * 0.08, oy = cy - s * 0.08;
    shaded(cr, [=](cairo_t* c) { pathCircle(c, ox, oy, r); }, Rgb::hex(0xd0d4da));
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, ox, oy, r * 0.75, 0, 2 * M_PI);
    setRgb(cr, Rgb::hex(0xbfe8ff), 0.85);
    cairo_fill_preserve(cr);
    setRgb(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    setRgb(cr, {1, 1, 1}, 0.8);
    cairo_arc(cr, ox - r * 0.25, oy - r * 0.25, r * 0.18, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawNote(cairo_t* cr, double cx, double cy, double s, bool crossed) {
    cairo_save(cr);
    // Draws head, stem and flag in one colour, grown by extra. Calling it in ink with 2.5 and then
    // in white with 0 leaves a dark border around the joined shape and no ink lines where the
    // parts meet.
    auto note = [&](Rgb c, double extra) {
        setRgb(cr, c);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx - s * 0.18, cy + s * 0.25);
        // The stretch makes the head an ellipse; it is undone before the fill, but the path keeps
        // its stretched points.
        cairo_scale(cr, 1.25, 1);
        cairo_arc(cr, 0, 0, s * 0.14 + extra, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - 0.02 * s - extra, cy - s * 0.38 - extra, s * 0.08 + 2 * extra, s * 0.64 + 2 * extra);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 0.02 * s, cy - s * 0.38);
        cairo_curve_to(cr, cx + s * 0.2, cy - s * 0.3, cx + s * 0.32, cy - s * 0.2, cx + s * 0.26, cy - s * 0.02);
        cairo_set_line_width(cr, s * 0.08 + 2 * extra);
        cairo_stroke(cr);
    };
    note(kInk, 2.5);
    note({1, 1, 1}, 0);
    if (crossed) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.42, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.42);
        cairo_set_line_width(cr, s * 0.12 + 5);
        setRgb(cr, kInk);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, s * 0.12);
        setRgb(cr, palette::buttonRed);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace art

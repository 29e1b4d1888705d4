// The twelve treasures, three per place, and their fragments: each fragment is the part of the
// whole picture nearest its backpack position, so that placed together they rebuild it exactly.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ArtKit.h"
#include "Catalog.h"
#include "FragmentLayout.h"

namespace art {

namespace {

// Passed to the catalogue for the whole treasures and for their fragments alike, so all of them
// are filed under the same sheet name.
constexpr const char* kSheet = "data_shenwu";
constexpr double S = kTreasureSize;

// Shared between drawings, so changing one value recolours several treasures: kJade is the
// serpent, the sword's guard and pommel, the cauldron's scrolls, the seal and the studs on the sun
// disc.
const Rgb kJade = Rgb::hex(0x4cc28a), kBronze = Rgb::hex(0xc08a3e), kMarble = Rgb::hex(0xeef0f4),
          kSea = Rgb::hex(0x3a8fd8), kSand = Rgb::hex(0xe8c26a), kLapis = Rgb::hex(0x2d55b8),
          kMayaStone = Rgb::hex(0x8fa890), kRed = Rgb::hex(0xd8402e);

// The pupil is half the eye's radius and sits 0.15 r right of centre, so a pair drawn with this
// looks towards the right. With r = 9 the pupil is moved 1.35 px and reaches 5.85 px from the
// centre, well inside the white.
void eye(cairo_t* cr, double x, double y, double r) {
    shaded(cr, [=](cairo_t* k) { pathCircle(k, x, y, r); }, {1, 1, 1}, 2.0, false);
    setRgb(cr, kInk);
    cairo_new_path(cr);
    cairo_arc(cr, x + r * 0.15, y, r * 0.5, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Like the other motifs, this uses literal coordinates for a picture 170 px square with its centre
// at (85, 85); nothing scales with kTreasureSize. Later calls paint over earlier ones, so the
// order of the calls is the stacking order.
void serpentStele(cairo_t* cr) {
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 38, 14, 94, 146, 30); }, kMayaStone, kOutline + 0.5, false);
    flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 50, 26, 70, 122, 22); }, kMayaStone.darker(0.15), 2.0);
    // A coiled serpent carved in jade.
    cairo_new_path(cr);
    cairo_move_to(cr, 85, 138);
    cairo_curve_to(cr, 45, 128, 60, 100, 85, 100);
    cairo_curve_to(cr, 118, 100, 118, 70, 85, 68);
    cairo_curve_to(cr, 58, 66, 62, 42, 84, 40);
    // The same path is stroked twice, 15 px in ink and then 10 px in jade, which leaves an ink rim
    // of 2.5 px on both sides. The first stroke must preserve the path, or the second would have
    // nothing to draw.
    cairo_set_line_width(cr, 15);
    setRgb(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 10);
    setRgb(cr, kJade);
    cairo_stroke(cr);
    shaded(cr, [](cairo_t* k) { pathCircle(k, 90, 40, 12); }, kJade);
    eye(cr, 93, 37, 4);
    // The foot starts at y = 150 while the stele runs down to 160, so it has to come last to cover
    // the stele's lower edge.
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 30, 150, 110, 16, 6); }, kMayaStone.darker(0.2));
}

void crystalSkull(cairo_t* cr) {
    glow(cr, 85, 85, 84, Rgb::hex(0xbfe8ff), 0.6);
    Rgb ice = Rgb::hex(0xa8dcf4);
    shaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        // The angles run clockwise on screen because y points down. The sweep of 1.24 pi goes over
        // the top and ends about 20 px below the arc's centre on both sides, where the jaw lines
        // take over.
        cairo_arc(k, 85, 74, 56, M_PI * 0.88, M_PI * 2.12);
        cairo_line_to(k, 122, 128);
        cairo_curve_to(k, 118, 152, 52, 152, 48, 128);
        cairo_close_path(k);
    }, ice, kOutline + 0.5);
    // The sockets are mirrored about x = 85: they span 47 to 77 and 93 to 123.
    for (double x : {62.0, 108.0})
        flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - 15, 72, 30, 30, 13); }, Rgb::hex(0x2a4a7a), 2.0);
    flatShaded(cr, [](cairo_t* k) {
        double p[] = {85, 104, 93, 118, 77, 118};
        pathPolygon(k, p, 3);
    }, Rgb::hex(0x2a4a7a), 2.0);
    setRgb(cr, kInk, 0.8);
    cairo_set_line_width(cr, 2.5);
    for (int i = 0; i < 5; ++i) {
        // No new path is needed first, because flatShaded leaves the path empty. The five lines at
        // x = 63, 74, 85, 96 and 107 are collected and then stroked together.
        cairo_move_to(cr, 63 + i * 11, 128);
        cairo_line_to(cr, 63 + i * 11, 142);
    }
    cairo_stroke(cr);
    setRgb(cr, {1, 1, 1}, 0.8);
    pathStar(cr, 58, 44, 9, 3, 4);
    cairo_fill(cr);
}

// The rays go down first and reach radius 84, so only their outer part shows around the disc of
// radius 66. The caller chooses the metal and the stud colour; the rays, rim and inner plate are
// all derived from the metal.
void sunDisc(cairo_t* cr, Rgb metal, Rgb inlay) {
    rays(cr, 85, 85, 84, 16, metal.lighter(0.4), 0.7);
    shaded(cr, [](cairo_t* k) { pathCircle(k, 85, 85, 66); }, metal, kOutline + 0.5);
    flatShaded(cr, [](cairo_t* k) { pathCircle(k, 85, 85, 46); }, metal.darker(0.12), 2.0);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Studs stand 30 degrees apart on radius 56, midway between the inner plate at 46 and the
        // rim at 66. For i = 3 the angle is 90 degrees, which gives (85, 141), the bottom of the
        // disc.
        double x = 85 + std::cos(a) * 56, y = 85 + std::sin(a) * 56;
        shaded(cr, [=](cairo_t* k) { pathCircle(k, x, y, 5); }, inlay, 1.5, false);
    }
    // A smiling face in the middle.
    eye(cr, 72, 78, 7);
    eye(cr, 98, 78, 7);
    cairo_new_path(cr);
    // With y pointing down, angles between 0 and pi lie in the lower half of the circle, so this
    // arc from 27 to 153 degrees curves as a smile.
    cairo_arc(cr, 85, 92, 16, M_PI * 0.15, M_PI * 0.85);
    cairo_set_line_width(cr, 4);
    setRgb(cr, kInk);
    cairo_stroke(cr);
}

void bronzeSword(cairo_t* cr) {
    cairo_save(cr);
    // Translating before rotating makes the sword turn about the picture's centre, so the parts
    // below can be laid out upright around (0, 0). The tip at (0, -84) lands near (26, 26), at the
    // upper left, and the pommel near (142, 142).
    cairo_translate(cr, 85, 85);
    cairo_rotate(cr, -M_PI / 4);
    shaded(cr, [](cairo_t* k) {
        double p[] = {0, -84, 11, -68, 9, 30, -9, 30, -11, -68};
        pathPolygon(k, p, 5);
    }, kBronze.lighter(0.15), kOutline + 0.5);
    setRgb(cr, kBronze.darker(0.3));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -74);
    cairo_line_to(cr, 0, 26);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The guard starts at y = 28 and the blade ends at 30, so drawing it after the blade hides the
    // blade's foot. The pommel overlaps the end of the grip in the same way.
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, -28, 28, 56, 12, 6); }, kJade);
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, -7, 40, 14, 34, 5); }, kRed.darker(0.2));
    shaded(cr, [](cairo_t* k) { pathCircle(k, 0, 80, 9); }, kJade);
    cairo_restore(cr);
}

// The legs begin at y = 110 but the bowl reaches down to 130, so they are drawn first and appear
// to come out from under it. The rim follows the bowl and covers its straight top edge.
void bronzeCauldron(cairo_t* cr) {
    for (double x : {50.0, 85.0, 120.0})
        shaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - 7, 110, 14, 46, 6); }, kBronze.darker(0.1));
    for (double x : {46.0, 124.0})
        shaded(cr, [=](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_arc(k, x, 44, 16, M_PI, 2 * M_PI);
            // The inner arc runs backwards, from right to left, so that the outline goes out along
            // radius 16 and returns along radius 8. This gives a half ring 8 px thick; a second
            // forward arc would make the outline cross itself.
            cairo_arc_negative(k, x, 44, 8, 2 * M_PI, M_PI);
            cairo_close_path(k);
        }, kBronze);
    shaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 24, 52);
        cairo_line_to(k, 146, 52);
        cairo_curve_to(k, 146, 110, 128, 130, 85, 130);
        cairo_curve_to(k, 42, 130, 24, 110, 24, 52);
        cairo_close_path(k);
    }, kBronze, kOutline + 0.5);
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 18, 46, 134, 14, 6); }, kBronze.lighter(0.1));
    // Cloud-scroll band in jade.
    for (int i = 0; i < 4; ++i) {
        double x = 46 + i * 26;
        cairo_new_path(cr);
        // The arc covers 306 degrees and is left open, which makes it a hook and not a ring.
        // Stroking at 6 px and then 3.5 px leaves an ink rim of 1.25 px.
        cairo_arc(cr, x, 86, 8, M_PI * 0.5, M_PI * 2.2);
        cairo_set_line_width(cr, 6);
        setRgb(cr, kInk);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 3.5);
        setRgb(cr, kJade);
        cairo_stroke(cr);
    }
}

// The red base overlaps the lower end of the jade block, and the dragon's body is stroked before
// its head so that the head covers the end of the neck at (126, 66).
void jadeSeal(cairo_t* cr) {
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 28, 96, 114, 62, 12); }, kJade, kOutline + 0.5);
    flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 22, 146, 126, 16, 6); }, kRed, 2.0);
    // A coiled dragon on top.
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 98);
    cairo_curve_to(cr, 40, 50, 92, 60, 86, 86);
    cairo_curve_to(cr, 80, 108, 130, 104, 126, 66);
    cairo_set_line_width(cr, 18);
    setRgb(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 13);
    setRgb(cr, kJade.lighter(0.2));
    cairo_stroke(cr);
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 108, 34, 40, 32, 12); }, kJade.lighter(0.2));
    eye(cr, 132, 46, 5);
    for (double x : {114.0, 126.0})
        shaded(cr, [=](cairo_t* k) {
            // The horn's base lies at y = 36, 2 px below the top of the head at 34, so no gap
            // shows between them. For x = 114 the corners are (114, 36), (118, 20) and (123, 36).
            double p[] = {x, 36, x + 4, 20, x + 9, 36};
            pathPolygon(k, p, 3);
        }, palette::gold, 2.0, false);
}

void zeusStatue(cairo_t* cr) {
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 34, 132, 102, 30, 8); }, kMarble.darker(0.1), kOutline + 0.5, false);
    shaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 40, 134);
        cairo_curve_to(k, 40, 100, 130, 100, 130, 134);
        cairo_close_path(k);
    }, kMarble);
    shaded(cr, [](cairo_t* k) { pathCircle(k, 85, 62, 34); }, kMarble);
    // Curly beard and hair.
    for (int i = 0; i < 5; ++i)
        shaded(cr, [=](cairo_t* k) { pathCircle(k, 63 + i * 11, 96 + (i % 2) * 6, 10); }, kMarble.darker(0.06), 2.0, false);
    // Alternate curls drop by 3 px, and those of the beard above by 6 px, so neighbours overlap
    // unevenly and read as locks instead of a straight row.
    for (int i = 0; i < 6; ++i)
        shaded(cr, [=](cairo_t* k) { pathCircle(k, 56 + i * 11.5, 34 + (i % 2) * 3, 9); }, kMarble.darker(0.06), 2.0, false);
    setRgb(cr, kInk);
    for (double x : {74.0, 96.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, x, 66, 4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Thunderbolt in gold.
    cairo_save(cr);
    cairo_translate(cr, 134, 70);
    cairo_rotate(cr, 0.3);
    double p[] = {6, -34, -12, 2, 0, 2, -6, 34, 14, -6, 2, -6};
    // Capturing the array by reference works because shaded calls the path function only before it
    // returns and does not keep it.
    shaded(cr, [&](cairo_t* k) { pathPolygon(k, p, 6); }, palette::gold);
    cairo_restore(cr);
}

void trident(cairo_t* cr) {
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 79, 60, 12, 104, 5); }, kBronze.lighter(0.2), kOutline + 0.5);
    // Both curves share their end heights but differ in depth: the outer one sinks to y = 70 and
    // the inner one to 58, so the bar is 12 px thick in the middle, the same as the width of its
    // arms at the top.
    shaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 36, 40);
        cairo_curve_to(k, 36, 80, 134, 80, 134, 40);
        cairo_line_to(k, 122, 40);
        cairo_curve_to(k, 122, 64, 48, 64, 48, 40);
        cairo_close_path(k);
    }, kSea.lighter(0.3));
    for (double x : {42.0, 85.0, 128.0})
        shaded(cr, [=](cairo_t* k) {
            // The shank is 10 px wide, so the outer prongs at x = 42 and 128 fit inside the 12 px
            // arms of the crossbar. The middle prong ends at y = 62, just over the top of the
            // shaft at 60.
            double p[] = {x, 6, x + 10, 30, x + 5, 30, x + 5, 62, x - 5, 62, x - 5, 30, x - 10, 30};
            pathPolygon(k, p, 7);
        }, kSea.lighter(0.3));
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 40, 120 + i * 14);
        // Relative curves start from wherever the last one ended, so six steps of 15 px carry the
        // wave from x = 40 to 130. Each returns to its starting height, which keeps the line
        // level.
        for (int j = 0; j < 6; ++j) cairo_rel_curve_to(cr, 7, -6, 8, -6, 15, 0);
        cairo_set_line_width(cr, 3);
        setRgb(cr, kSea, 0.9);
        cairo_stroke(cr);
    }
}

void athenaShield(cairo_t* cr) {
    shaded(cr, [](cairo_t* k) { pathCircle(k, 85, 85, 76); }, kBronze, kOutline + 0.5);
    flatShaded(cr, [](cairo_t* k) { pathCircle(k, 85, 85, 60); }, kSea, 2.0);
    // Meander border ticks.
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        // The studs sit on radius 68, the middle of the bronze band between the blue field at 60
        // and the rim at 76.
        double x = 85 + std::cos(a) * 68, y = 85 + std::sin(a) * 68;
        shaded(cr, [=](cairo_t* k) { pathCircle(k, x, y, 3.5); }, palette::gold, 1.2, false);
    }
    // An owl.
    shaded(cr, [](cairo_t* k) {
        pathEllipse(k, 85, 92, 30, 30 * 1.2);
    }, kMarble);
    eye(cr, 74, 80, 9);
    eye(cr, 96, 80, 9);
    shaded(cr, [](cairo_t* k) {
        double p[] = {80, 92, 90, 92, 85, 102};
        pathPolygon(k, p, 3);
    }, palette::gold, 1.5, false);
    for (double x : {66.0, 104.0})
        shaded(cr, [=](cairo_t* k) {
            // The base at y = 66 lies close to the owl's outline at these x positions, and the tip
            // rises to 52, above the top of the body at 56.
            double p[] = {x - 7, 66, x + 7, 66, x, 52};
            pathPolygon(k, p, 3);
        }, kMarble, 2.0, false);
}

void sphinxTablet(cairo_t* cr) {
    shaded(cr, [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 22, 158);
        cairo_line_to(k, 22, 54);
        cairo_curve_to(k, 22, 10, 148, 10, 148, 54);
        cairo_line_to(k, 148, 158);
        cairo_close_path(k);
    }, kSand, kOutline + 0.5, false);
    // A row of glyphs along the top.
    for (int i = 0; i < 5; ++i) {
        double x = 45 + i * 20;
        flatShaded(cr, [=](cairo_t* k) {
            // Odd positions get a dot and even ones an upright bar, so the row starts and ends
            // with a bar.
            if (i % 2) pathCircle(k, x, 40, 5);
            else pathRoundRect(k, x - 4, 32, 8, 16, 3);
        }, kLapis, 1.5);
    }
    const Rgb body = kSand.darker(0.18);
    // The lying lion: haunch, back, front paws reaching forward.
    shaded(cr, [=](cairo_t* k) { pathCircle(k, 122, 114, 18); }, body, 2.5, false);
    // The back covers the left part of the haunch, and both end at y = 132, so the two shapes
    // stand on one ground line.
    shaded(cr, [=](cairo_t* k) { pathRoundRect(k, 62, 100, 76, 32, 14); }, body, 2.5, false);
    shaded(cr, [=](cairo_t* k) { pathRoundRect(k, 30, 120, 52, 14, 6); }, body, 2.5, false);
    cairo_new_path(cr);
    cairo_move_to(cr, 138, 120);
    cairo_curve_to(cr, 150, 118, 150, 100, 142, 98);
    cairo_set_line_width(cr, 4);
    setRgb(cr, kInk);
    cairo_stroke(cr);
    // Head in the striped headdress.
    double nemes[] = {44, 70, 56, 56, 76, 56, 88, 70, 92, 110, 40, 110};
    shaded(cr, [&](cairo_t* k) { pathPolygon(k, nemes, 6); }, palette::gold, 2.5, false);
    cairo_save(cr);
    cairo_new_path(cr);
    pathPolygon(cr, nemes, 6);
    // The stripes are 60 px wide and overrun the headdress on both sides, so the clip trims them
    // to its slanted edges. The clip lasts until the matching restore; without that, the face
    // would be cut as well.
    cairo_clip(cr);
    setRgb(cr, kLapis);
    for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, 36, 60 + i * 9, 60, 4);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 54, 64, 24, 34, 10); }, kSand.lighter(0.1), 2.0, false);
    setRgb(cr, kInk);
    cairo_new_path(cr);
    // cairo joins the two arcs with a straight line at y = 78. It encloses no area, so the fill
    // shows just two dots, whereas a stroke here would draw the line between them.
    cairo_arc(cr, 61, 78, 2.5, 0, 2 * M_PI);
    cairo_arc(cr, 71, 78, 2.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 66, 86, 5, M_PI * 0.2, M_PI * 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 62, 96, 8, 14, 3); }, kLapis, 1.5, false);
}

// Drawn upright around the origin and then tilted 22.5 degrees clockwise. The eight shaft pieces
// are 14 px tall but stand 13 px apart, so each overlaps the one before by a pixel and no
// background shows through.
void pharaohSceptre(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 85, 85);
    cairo_rotate(cr, M_PI / 8);
    // Striped shaft in gold and lapis, with a crook on top.
    for (int i = 0; i < 8; ++i)
        flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, -8, -28 + i * 13, 16, 14, 3); },
                   i % 2 ? kLapis : palette::gold, 2.0);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -26);
    cairo_line_to(cr, 0, -50);
    // This arc begins at (0, -50), exactly where the line above ended, and passes over the top to
    // (40, -50), so shaft and crook form one continuous stroke with no break in the ink rim.
    cairo_arc(cr, 20, -50, 20, M_PI, 2 * M_PI);
    cairo_line_to(cr, 40, -40);
    cairo_set_line_width(cr, 20);
    setRgb(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 15);
    setRgb(cr, palette::gold);
    cairo_stroke(cr);
    shaded(cr, [](cairo_t* k) { pathCircle(k, 0, 78, 9); }, kLapis);
    cairo_restore(cr);
}

void sunAmulet(cairo_t* cr) {
    // Winged sun: a red disc with golden wings and a lapis scarab.
    for (int side = -1; side <= 1; side += 2)
        for (int f = 0; f < 3; ++f)
            shaded(cr, [=](cairo_t* k) {
                // side mirrors the feathers about x = 85, and lower feathers are shorter: on the
                // right the tips are at 165, 153 and 141. The roots lie 26 px from the centre
                // line, equal to the radius of the disc painted afterwards.
                double y = 70 + f * 14, x0 = 85 + side * 26, x1 = 85 + side * (80 - f * 12);
                cairo_new_sub_path(k);
                cairo_move_to(k, x0, y);
                cairo_curve_to(k, (x0 + x1) / 2, y - 14, x1, y - 10, x1, y);
                cairo_curve_to(k, x1, y + 8, (x0 + x1) / 2, y + 12, x0, y + 12);
                cairo_close_path(k);
            }, f % 2 ? kLapis.lighter(0.2) : palette::gold, 2.0, false);
    shaded(cr, [](cairo_t* k) { pathCircle(k, 85, 70, 26); }, kRed);
    shaded(cr, [](cairo_t* k) {
        pathEllipse(k, 85, 126, 22, 22 * 1.25);
    }, kLapis);
    setRgb(cr, palette::gold);
    cairo_set_line_width(cr, 2.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 85, 106);
    cairo_line_to(cr, 85, 152);
    cairo_stroke(cr);
    // Drawn after the dividing line, which starts at y = 106, so that the head, reaching down to
    // 110, covers its upper end.
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 72, 96, 26, 14, 6); }, palette::gold, 2.0, false);
}

// type must be 0 to 11. Dividing by 3 picks the plaque, so type 7 gives 2, the third colour, and
// the switch then draws the trident on it. The plaque is painted first because the motifs do not
// fill the square.
Canvas treasure(int type) {
    Canvas c(kTreasureSize, kTreasureSize);
    cairo_t* cr = c.cr();
    // Every treasure rests on a plaque in its place's colours, so that each fragment carries
    // a piece of the picture wherever its cell falls.
    static const Rgb plaque[4] = {Rgb::hex(0x2f6b4a), Rgb::hex(0x8a2a22), Rgb::hex(0x2a5c8e),
                                  Rgb::hex(0x9a6a24)};
    Rgb pc = plaque[type / 3];
    flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 2, 2, 166, 166, 34); }, pc, kOutline + 0.5);
    // The light is centred 5 px above the middle and fades to zero alpha instead of to a fixed
    // colour, so the plaque's own shading remains visible towards the edge.
    cairo_pattern_t* g = cairo_pattern_create_radial(85, 80, 8, 85, 85, 96);
    Rgb in = pc.lighter(0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, in.r, in.g, in.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, in.r, in.g, in.b, 0);
    cairo_new_path(cr);
    pathRoundRect(cr, 10, 10, 150, 150, 28);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    outlineOnly(cr, [](cairo_t* k) { pathRoundRect(k, 10, 10, 150, 150, 28); }, 2.0, pc.lighter(0.55));
    switch (type) {
        case 0: serpentStele(cr); break;
        case 1: crystalSkull(cr); break;
        case 2: sunDisc(cr, palette::gold, kJade); break;
        case 3: bronzeSword(cr); break;
        case 4: bronzeCauldron(cr); break;
        case 5: jadeSeal(cr); break;
        case 6: zeusStatue(cr); break;
        case 7: trident(cr); break;
        case 8: athenaShield(cr); break;
        case 9: sphinxTablet(cr); break;
        case 10: pharaohSceptre(cr); break;
        default: sunAmulet(cr); break;
    }
    (void)S;
    return c;
}

}  // namespace

// Gives other source files access to treasure, which has internal linkage.
Canvas treasurePicture(int type) { return treasure(type); }

// Splits the picture by nearest point and returns the share belonging to one index. whole must be
// the picture for the same type, and index must be a valid position in fragmentPoints(type), since
// it is used unchecked.
Canvas treasureFragment(const Canvas& whole, int type, int index) {
    const auto& pts = fragmentPoints(type);
    const int w = whole.width(), h = whole.height();
    // The picture's top-left corner in panel points (y up), with the shift applied to points.
    const int left = kTreasureCentreX - w / 2, top = kTreasureCentreY + h / 2;
    std::vector<int> px, py;  // points in picture pixels, y down
    for (const FragmentPoint& p : pts) {
        // Turns panel points into picture pixels and flips y. A point at kTreasureCentreX maps to
        // column w / 2, and one at kTreasureCentreY + kFragmentShiftDown to row h / 2.
        px.push_back(p.x - left);
        py.push_back(top - (p.y - kFragmentShiftDown));
    }
    std::vector<uint8_t> src = whole.rgba();
    auto owner = [&](int x, int y) {
        // Distances from the pixel centre, doubled to stay in integers; ties go to the lower index.
        long best = -1;
        int who = 0;
        for (size_t k = 0; k < px.size(); ++k) {
            long dx = 2 * x + 1 - 2 * px[k], dy = 2 * y + 1 - 2 * py[k];
            long d = dx * dx + dy * dy;
            // A negative best means that no point has been measured yet. The strict comparison is
            // what settles ties; as this one function is used both for measuring and for copying,
            // a tied pixel ends up in exactly one fragment.
            if (best < 0 || d < best) {
                best = d;
                who = int(k);
            }
        }
        return who;
    };
    // Starting at 1 keeps the box at least 2 by 2 px, so a fragment that owns no visible pixel
    // still yields a valid, fully transparent canvas.
    int hx = 1, hy = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (src[(size_t(y) * w + x) * 4 + 3] && owner(x, y) == index) {
                // Both edges of the pixel are measured, so the half width reaches its far side.
                // With the point at 50, pixel 57 covers 57 to 58 and gives hx = 8, hence a box
                // from 42 to 58.
                hx = std::max({hx, std::abs(x - px[index]), std::abs(x + 1 - px[index])});
                hy = std::max({hy, std::abs(y - py[index]), std::abs(y + 1 - py[index])});
            }
    // A box centred on the fragment's position, so the sprite's centre lands exactly there.
    int bw = 2 * hx, bh = 2 * hy, bx = px[index] - hx, by = py[index] - hy;
    // Zero filled, so pixels that belong to other fragments or lie outside the picture stay
    // transparent.
    std::vector<uint8_t> out(size_t(bw) * bh * 4, 0);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            int sx = bx + x, sy = by + y;
            // The box is symmetric about the point and may stick out of the picture: a point at 30
            // with hx = 40 starts at -10. The bounds tests must come before the copy, which would
            // otherwise read outside src.
            if (sx < 0 || sy < 0 || sx >= w || sy >= h || owner(sx, sy) != index) continue;
            std::copy_n(&src[(size_t(sy) * w + sx) * 4], 4, &out[(size_t(y) * bw + x) * 4]);
        }
    return Canvas::fromRgba(bw, bh, out);
}

void addTreasureArt(Catalog& cat) {
    for (int t = 0; t < 12; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "mibao_%02d.png", t + 1);
        // The drawing function captures t by value, so it does not depend on the loop variable
        // still existing when it is called.
        cat.frame(kSheet, name, [t] { return treasure(t); });
        for (size_t k = 0; k < fragmentPoints(t).size(); ++k) {
            // Numbers in file names start at 1 while the code counts from 0: t = 0 and k = 2 give
            // mibao_01_3.png, drawn with index 2.
            std::snprintf(name, sizeof name, "mibao_%02d_%zu.png", t + 1, k + 1);
            // The whole treasure is drawn afresh for each fragment. The drawing has no random or
            // changing input, so all fragments of a treasure are cut from identical pictures and
            // fit together.
            cat.frame(kSheet, name, [t, k] { return treasureFragment(treasure(t), t, int(k)); });
        }
    }
}

}  // namespace art

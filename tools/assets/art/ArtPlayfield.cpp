// The playfield's pictures: gems, skills in their three looks, stars, the clock and the bars.
#include <cmath>

#include "ArtKit.h"
#include "Catalog.h"

namespace art {

namespace {

// The index is the gem number that drawGem takes, so the order ties each name to its picture.
// Entry 3 with the "02" suffix becomes qizi_hong02.png, a name the help sheet also asks for.
const char* kGemNames[6] = {"lv", "lan", "huang", "hong", "zi", "cheng"};
// The sheet that every frame registered by addPlayfieldArt goes to; the screen pictures are
// registered with cat.file instead.
constexpr const char* kSheet = "datapic1";

// Skill colours by skill type: recolour, vertical laser, horizontal laser, triple bomb, cross.
const Rgb kSkillColour[5] = {palette::gem[0], palette::gem[1], palette::gem[2], palette::gem[3],
                             palette::gem[4]};

// horizontal: draw the horizontal laser's beam lying down (pictures the game does not turn).
void skillEmblem(cairo_t* cr, int type, double cx, double cy, double s, bool horizontal) {
    // Types run from 0 to 4. The cross is the default branch, so a number outside that range would
    // also draw a cross, which is why skillLock tests for its sixth type before calling here.
    switch (type) {
        case 0: drawRecolourEmblem(cr, cx, cy, s); break;
        case 1: drawLaserEmblem(cr, cx, cy, s * 0.7, s, kSkillColour[1]); break;
        case 2:
            // Moving the origin to the emblem's centre makes the quarter turn spin it in place;
            // turned about the canvas origin it would swing away from (cx, cy). The restore keeps
            // the turn from reaching whatever the caller draws next.
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            if (horizontal) cairo_rotate(cr, M_PI / 2);
            drawLaserEmblem(cr, 0, 0, s * 0.7, s, kSkillColour[2]);
            cairo_restore(cr);
            break;
        case 3:
            // The offsets are fractions of s, so the group keeps its shape at any size. In the
            // 100-point badge s is 60 around (50, 50), which puts the bombs at (38, 57.2), (62,
            // 59.6) and (50, 42.8). The upper one comes last and so lies in front where they
            // overlap.
            drawBomb(cr, cx - s * 0.2, cy + s * 0.12, s * 0.22);
            drawBomb(cr, cx + s * 0.2, cy + s * 0.16, s * 0.2);
            drawBomb(cr, cx, cy - s * 0.12, s * 0.24);
            break;
        default: drawCrossEmblem(cr, cx, cy, s, kSkillColour[4]); break;
    }
}

// The round badge of a skill as the skill choice and the top bar show it.
Canvas skillBadge(int type, int size) {
    // Circles and emblem scale with size, while the outline widths stay fixed. At 100 the circles
    // have radii 46 and 38 and the emblem gets 60; at 58 they are about 26.7, 22 and 34.8.
    Canvas c(size, size);
    double s = size, m = s / 2;
    // The type is used as an index without a check, so it must be 0 to 4.
    Rgb col = kSkillColour[type];
    shaded(c.cr(), [=](cairo_t* k) { pathCircle(k, m, m, s * 0.46); }, col.darker(0.35), kOutline + 0.5, false);
    shaded(c.cr(), [=](cairo_t* k) { pathCircle(k, m, m, s * 0.38); }, col.lighter(0.25), 2.0);
    skillEmblem(c.cr(), type, m, m, s * 0.6, false);
    return c;
}

// A skill buried in the ground: a stone block with the skill's mark and a padlock.
Canvas skillLock(int type) {
    Canvas c(60, 60);
    cairo_t* cr = c.cr();
    // Type 5 is the plain bomb, not a skill. kSkillColour has five entries, so this test keeps the
    // index in range and gives the bomb block a grey of its own.
    Rgb col = type < 5 ? kSkillColour[type] : Rgb::hex(0x555a66);
    flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 2.5, 2.5, 55, 55, 10); }, palette::stone);
    flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, 9, 9, 42, 42, 8); }, col.darker(0.3), 2.0);
    // The mark is drawn opaque into a group and faded once as a whole. Fading each shape
    // separately would let overlapping parts, such as the three bombs of type 3, show through one
    // another.
    cairo_push_group(cr);
    if (type < 5)
        skillEmblem(cr, type, 30, 28, 34, true);
    else
        drawBomb(cr, 28, 31, 14);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.75);
    // Drawn after the group has been painted, so the padlock stays at full strength over the faded
    // mark.
    drawPadlock(cr, 42, 42, 22);
    return c;
}

// The dug-out skill's icon that moves behind the ring frame.
Canvas skillIcon(int type) {
    // Only the emblem is drawn, with no badge circles behind it. Passing true lays the beam of
    // type 2 on its side, unlike in skillBadge.
    Canvas c(48, 48);
    skillEmblem(c.cr(), type, 24, 24, 40, true);
    return c;
}

// A ring frame with an open middle, so the icon behind it shows through.
Canvas ringFrame(Rgb col, int size) {
    Canvas c(size, size);
    // The ring's outer radius is r and its inner one r * 0.74: for size 54 that is 23.8 and 17.6
    // around the centre at 27.
    double m = size / 2.0, r = size * 0.44;
    cairo_t* cr = c.cr();
    glow(cr, m, m, size * 0.5, col.lighter(0.5), 0.5);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, m, m, r, 0, 2 * M_PI);
    // Without a new sub-path, cairo would join the end of the outer circle to the start of the
    // inner one with a straight line, and the stroke below would show it.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, m, m, r * 0.74, 2 * M_PI, 0);
    // Even-odd filling leaves the inner circle empty because it is enclosed twice. The save above
    // and the restore at the end keep this rule from leaking into later drawing.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, m - r, 0, m + r);
    Rgb a = col.lighter(0.5), b = col.darker(0.2);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    // The path is kept so that the stroke below can outline both the outer and the inner edge. The
    // pattern can be released straight after, since the context holds its own reference to its
    // source.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 2.5);
    setRgb(cr, kInk);
    cairo_stroke(cr);
    // Four studs.
    for (int i = 0; i < 4; ++i) {
        // Studs sit on the diagonals, starting at 45 degrees, and at 0.87 of r, the middle of the
        // band between 0.74 and 1. For size 54 the first lands near (41.6, 41.6).
        double ang = M_PI / 4 + i * M_PI / 2;
        double sx = m + std::cos(ang) * r * 0.87, sy = m + std::sin(ang) * r * 0.87;
        shaded(cr, [=](cairo_t* k) { pathCircle(k, sx, sy, size * 0.06); }, palette::gold, 1.5, false);
    }
    cairo_restore(cr);
    return c;
}

// The glow is painted first and reaches 0.7 of the half size, so the rays lie over it and run on
// past it. At size 160 the glow's radius is 56 and the rays get 80.
Canvas lightRays(int size, Rgb col, int count) {
    Canvas c(size, size);
    double m = size / 2.0;
    glow(c.cr(), m, m, m * 0.7, col, 0.8);
    rays(c.cr(), m, m, m, count, col, 0.75);
    return c;
}

}  // namespace

// Registers each picture as a name with a small function that draws it on a canvas of its own.
// Loop values are captured by copy, so a function still draws the right picture when it runs after
// the loop has moved on; capturing them by reference would break that.
void addPlayfieldArt(Catalog& cat) {
    for (int g = 0; g < 6; ++g) {
        for (int hi = 0; hi < 2; ++hi) {
            std::string name = std::string("qizi_") + kGemNames[g] + (hi ? "02" : "") + ".png";
            cat.frame(kSheet, name, [g, hi] {
                Canvas c(60, 60);
                // Both versions share one canvas size and centre, so swapping them does not move
                // the gem; the "02" version is 2 smaller and sets drawGem's last flag.
                drawGem(c.cr(), g, 30, 30, hi ? 52 : 54, hi != 0);
                return c;
            });
        }
    }
    // The two ring frames differ only in colour. The colour given is the middle tone: ringFrame
    // lightens it at the top of the ring and darkens it at the bottom.
    cat.frame(kSheet, "qizi02_bg.png", [] { return ringFrame(Rgb::hex(0xffd84a), 54); });
    cat.frame(kSheet, "zhadan02.png", [] { return ringFrame(Rgb::hex(0xff5a3a), 54); });
    cat.frame(kSheet, "zhadan.png", [] {
        Canvas c(54, 54);
        drawBomb(c.cr(), 24, 31, 19);
        return c;
    });
    // Keeps nearly the proportions of zhadan.png: 11.5, 15 and 9 out of 26 against 24, 31 and 19
    // out of 54. Change the two together to keep them alike.
    cat.frame(kSheet, "jineng02_hong.png", [] {
        Canvas c(26, 26);
        drawBomb(c.cr(), 11.5, 15, 9);
        return c;
    });

    // Listed by skill type, with the bomb last as type 5, the extra case that skillLock handles.
    const char* lockNames[6] = {"jinengsuo_lv.png", "jinengsuo_lan.png", "jinengsuo_huang2.png",
                                "jinengsuo_hong.png", "jinengsuo_zi.png", "jinengsuo_zhadan.png"};
    for (int t = 0; t < 6; ++t) cat.frame(kSheet, lockNames[t], [t] { return skillLock(t); });
    // The null entry marks type 3 as having no icon; the loop skips it. The slot has to stay so
    // that type 4 keeps its place.
    const char* iconNames[5] = {"jinengS_lv02.png", "jinengS_lan02.png", "jinengS_huang2_02.png",
                                nullptr, "jinengS_zi02.png"};
    for (int t = 0; t < 5; ++t)
        if (iconNames[t]) cat.frame(kSheet, iconNames[t], [t] { return skillIcon(t); });

    // Position decides which skill a name shows, not the name's pattern: the third large badge
    // begins with jinengS_ like the small ones.
    const char* large[5] = {"jinengL_lv.png", "jinengL_lan.png", "jinengS_huang2.png",
                            "jinengL_hong.png", "jinengL_zi.png"};
    const char* small[5] = {"jinengS_lv.png", "jinengS_lan.png", "jinengS_huang2_01.png",
                            "jinengS_hong.png", "jinengS_zi.png"};
    for (int t = 0; t < 5; ++t) {
        cat.frame(kSheet, large[t], [t] { return skillBadge(t, 100); });
        cat.frame(kSheet, small[t], [t] { return skillBadge(t, 58); });
    }

    // Stars.
    cat.frame(kSheet, "xingxing_01.png", [] {
        // Set in a block of earth, so that it reads as ground to dig and not as a yellow gem.
        Canvas c(120, 120);
        cairo_t* cr = c.cr();
        flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 3, 3, 114, 114, 20); }, Rgb::hex(0x8a5a34));
        Lcg g{7};
        for (int i = 0; i < 22; ++i) {
            setRgb(cr, Rgb::hex(0x5a3820), 0.6);
            cairo_new_path(cr);
            cairo_arc(cr, 10 + g.next() * 100, 10 + g.next() * 100, 1.5 + g.next() * 2.5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        // The glow goes over the earth and its specks but under the star, so it lightens the
        // ground around the star without washing out the star itself.
        glow(cr, 60, 60, 54, Rgb::hex(0xfff0a0), 0.8);
        drawStar(cr, 60, 60, 44, true);
        return c;
    });
    cat.frame(kSheet, "xingxing_02.png", [] {
        Canvas c(92, 92);
        drawStar(c.cr(), 46, 46, 42, true);
        return c;
    });
    cat.frame(kSheet, "xingxing_s.png", [] {
        Canvas c(44, 44);
        drawStar(c.cr(), 22, 22, 20, true);
        return c;
    });
    // Same canvas, centre and size as xingxing_s.png, so one can replace the other without a
    // shift; only drawStar's last flag differs.
    cat.frame(kSheet, "xingxing_s02.png", [] {
        Canvas c(44, 44);
        drawStar(c.cr(), 22, 22, 20, false);
        return c;
    });
    cat.frame(kSheet, "guang_s.png", [] { return lightRays(160, Rgb::hex(0xfff2a0), 12); });
    cat.frame(kSheet, "guang02.png", [] { return lightRays(210, Rgb::hex(0xfff6c8), 16); });

    // Top bar. Its backdrop is opaque to the last pixel: the three board rows under it stay
    // hidden while gems fall through them.
    cat.frame(kSheet, "dingbu_bg.png", [] {
        Canvas c(480, 180);
        cairo_t* cr = c.cr();
        const Rgb plank = palette::wood.darker(0.45);
        // The gradient ends at 170, and cairo carries the last colour on below that, so the
        // remaining rows are painted as well.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 170);
        const Rgb top = plank.lighter(0.08), bottom = plank.darker(0.2);
        cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
        // This rectangle is what makes the backdrop opaque: it must cover the whole canvas in
        // solid colours. The half-transparent grain and lines painted over it cannot make it
        // see-through again.
        cairo_rectangle(cr, 0, 0, 480, 180);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // Three planks, one for each line of the bar, with a little grain.
        Lcg rng{7};
        cairo_set_line_width(cr, 1.0);
        for (int i = 0; i < 14; ++i) {
            // With next() between 0 and 1, grain starts between y 6 and 164, above the lip at 168.
            // A streak may run past x 480, where the canvas cuts it off.
            const double y = 6 + rng.next() * 158, x = rng.next() * 400;
            setRgb(cr, plank.darker(0.35), 0.5);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 40 + rng.next() * 60, y + rng.next() * 2 - 1);
            cairo_stroke(cr);
        }
        cairo_set_line_width(cr, 2.0);
        setRgb(cr, kInk, 0.8);
        // The lines at 56 and 106 split the area above the lip into planks 56, 50 and 62 high.
        for (double y : {56.0, 106.0}) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, 480, y);
            cairo_stroke(cr);
        }
        // The lip the board hangs from.
        cairo_rectangle(cr, 0, 168, 480, 12);
        setRgb(cr, palette::wood);
        cairo_fill(cr);
        // The highlight covers the lip's top 3 points and the ink its bottom 3, leaving 6 of plain
        // wood between. Both must follow the 12-point lip, which would otherwise cover them.
        cairo_rectangle(cr, 0, 168, 480, 3);
        setRgb(cr, palette::wood.lighter(0.35));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 177, 480, 3);
        setRgb(cr, kInk);
        cairo_fill(cr);
        return c;
    });
    cat.frame(kSheet, "zanting.png", [] {
        Canvas c(56, 56);
        drawButton(c.cr(), 2, 2, 52, 52, palette::buttonOrange);
        cairo_t* cr = c.cr();
        // The bars span x 17 to 25 and 31 to 39, evenly placed about the canvas centre at 28.
        for (int i = 0; i < 2; ++i)
            shaded(cr, [=](cairo_t* k) { pathRoundRect(k, 17 + i * 14, 13, 8, 24, 3); }, {1, 1, 1}, 2.0, false);
        return c;
    });
    cat.frame(kSheet, "timecao01.png", [] {
        Canvas c(344, 34);
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, 341, 31, 15); }, Rgb::hex(0x5a3b24));
        // This groove is 332 by 20, exactly the canvas of timecao2.png, so the filling fits when
        // placed at (6, 7). Change both sizes together.
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 6, 7, 332, 20, 10); }, Rgb::hex(0x2b1c14), 1.5);
        return c;
    });
    cat.frame(kSheet, "timecao2.png", [] {
        Canvas c(332, 20);
        // The inset of 0.75 is half of the 1.5 outline, which keeps the whole line on the canvas.
        shaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 0.75, 0.75, 330.5, 18.5, 9); }, Rgb::hex(0x62d84a), 1.5);
        return c;
    });
    cat.frame(kSheet, "icon02_zhuanshi.png", [] {
        Canvas c(40, 40);
        drawGem(c.cr(), 4, 20, 20, 34, false);
        return c;
    });
    cat.frame(kSheet, "fengexian.png", [] {
        Canvas c(480, 14);
        cairo_t* cr = c.cr();
        flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 1.5, 3, 477, 8, 4); }, Rgb::hex(0xffcf5a), 2.0);
        // Eight studs, from x 30 to 450, leaving the same 30 points free at both ends.
        for (int x = 30; x < 480; x += 60)
            shaded(cr, [=](cairo_t* k) { pathCircle(k, x, 7, 4.5); }, Rgb::hex(0xfff0b0), 1.5, false);
        return c;
    });
    cat.frame(kSheet, "xinxicao02_jinducao.png", [] {
        Canvas c(104, 30);
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, 101, 27, 13); }, Rgb::hex(0x5a3b24));
        // The groove is 88 by 16 and skillcao2.png is 86 by 14, so a centred filling leaves a rim
        // of one point all round.
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 13, 8, 88, 16, 8); }, Rgb::hex(0x2b1c14), 1.5);
        return c;
    });
    cat.frame(kSheet, "skillcao2.png", [] {
        Canvas c(86, 14);
        shaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 0.75, 0.75, 84.5, 12.5, 6); }, Rgb::hex(0x49c6ff), 1.5);
        return c;
    });

    // Bonus clock: four quarter faces, a fixed twelve o'clock hand and the turning hand.
    cat.frame(kSheet, "time_bg.png", [] {
        Canvas c(90, 90);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        // The clock's centre is this canvas's bottom right corner. Starting there makes the arc
        // from 180 to 270 degrees, the upper left quarter since y grows downwards, close into a
        // wedge.
        cairo_move_to(cr, 90, 90);
        cairo_arc(cr, 90, 90, 87, M_PI, 1.5 * M_PI);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(90, 90, 10, 90, 90, 87);
        cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.86, 0.93, 1.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_new_path(cr);
        // The red band covers radii 83 to 88 and the ink rim 87.5 to 89.5, so they overlap with no
        // gap and both end inside the 90-point canvas.
        cairo_arc(cr, 90, 90, 85.5, M_PI, 1.5 * M_PI);
        cairo_set_line_width(cr, 5);
        setRgb(cr, palette::buttonRed);
        cairo_stroke(cr);
        cairo_arc(cr, 90, 90, 88.5, M_PI, 1.5 * M_PI);
        cairo_set_line_width(cr, 2);
        setRgb(cr, kInk);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            // Ticks stand at 270, 240 and 210 degrees, the first longer and thicker. None is drawn
            // at 180: a copy of this quarter turned back by 90 degrees brings its own long tick
            // there.
            double a = 1.5 * M_PI - i * M_PI / 6;
            double r0 = i == 0 ? 62 : 70;
            cairo_move_to(cr, 90 + std::cos(a) * r0, 90 + std::sin(a) * r0);
            cairo_line_to(cr, 90 + std::cos(a) * 79, 90 + std::sin(a) * 79);
            cairo_set_line_width(cr, i == 0 ? 5 : 3);
            setRgb(cr, kInk);
            cairo_stroke(cr);
        }
        return c;
    });
    cat.frame(kSheet, "time_zhizhen02.png", [] {
        Canvas c(14, 64);
        shaded(c.cr(), [](cairo_t* k) {
            // Pairs of x and y; the count given to pathPolygon is points, so ten numbers make 5.
            double pts[] = {7, 2, 12, 20, 9, 62, 5, 62, 2, 20};
            pathPolygon(k, pts, 5);
        }, Rgb::hex(0x3b3f4c), 2.0, false);
        return c;
    });
    cat.frame(kSheet, "time_zhizhen.png", [] {
        // Pivot at a fifth of the width, on the bottom edge.
        Canvas c(30, 78);
        shaded(c.cr(), [](cairo_t* k) {
            // Tip and shaft are centred on x 6, a fifth of the 30-point width. Widening the canvas
            // or moving these points would take the shaft off its pivot.
            double pts[] = {6, 2, 12.5, 16, 8, 16, 8, 76, 4, 76, 4, 16, -0.5, 16};
            pathPolygon(k, pts, 7);
        }, palette::buttonRed, 2.0, false);
        return c;
    });

    // Tutorial pointer: an arrow standing on the point it shows, its tip about 40 above the frame's
    // bottom edge so that it stops short of the 60-point cell it points at, and the pulsing
    // ring under it, small enough to stay on screen at 1.5 times its size beside the left edge.
    cat.frame(kSheet, "jiantou.png", [] {
        Canvas c(56, 106);
        // An angle of M_PI / 2 points the arrow down, because y grows downwards; an angle of 0
        // points right, as on the help sheet.
        drawArrow(c.cr(), 28, 36, 54, M_PI / 2, Rgb::hex(0xffd23a));
        return c;
    });
    cat.frame(kSheet, "zhishi.png", [] {
        Canvas c(34, 34);
        cairo_t* cr = c.cr();
        glow(cr, 17, 17, 16, Rgb::hex(0xfff3a0), 0.8);
        for (double r : {13.0, 7.0}) {
            cairo_new_path(cr);
            // Each ring is stroked twice on one kept path, 5 wide in ink and then 3 wide in white,
            // which leaves an ink edge of 1 point on either side. The outer ring ends at radius
            // 15.5, inside the 17-point half canvas.
            cairo_arc(cr, 17, 17, r, 0, 2 * M_PI);
            cairo_set_line_width(cr, 5);
            setRgb(cr, kInk, 0.8);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 3);
            setRgb(cr, {1, 1, 1});
            cairo_stroke(cr);
        }
        return c;
    });
}

}  // namespace art

// Menu pictures: buttons, panels, boards, icons and the small pieces of the menu screens.
#include <cmath>

#include "ArtKit.h"
#include "Catalog.h"

namespace art {

namespace {

constexpr const char* kSheet = "data_menu";

// The button fills the whole canvas, so normal and pressed pictures made at one size line up when
// swapped.
Canvas button(int w, int h, Rgb base, bool pressed) {
    Canvas c(w, h);
    drawButton(c.cr(), 0, 0, w, h, base, pressed);
    return c;
}

// The dark disc is larger and sits 2.5 lower than the face, leaving a crescent at the bottom. For
// size 70 the face is centred at (35, 34) with radius 31, and the dark disc ends at 69.5, just
// inside the canvas.
Canvas roundButton(int size, Rgb base) {
    Canvas c(size, size);
    double m = size / 2.0;
    shaded(c.cr(), [=](cairo_t* k) { pathCircle(k, m, m + 1.5, m - 2); }, base.darker(0.45), kOutline, false);
    shaded(c.cr(), [=](cairo_t* k) { pathCircle(k, m, m - 1, m - 4); }, base);
    return c;
}

// Hands the drawing function the centre of a new canvas, so the emblem sits in the middle without
// the caller working it out. What reaches past the canvas is cut off, so sizes are chosen a little
// under it.
Canvas icon(int w, int h, std::function<void(cairo_t*, double, double)> draw) {
    Canvas c(w, h);
    draw(c.cr(), w / 2.0, h / 2.0);
    return c;
}

// Wooden frame with an inner fill: the game's big panels.
Canvas panel(int w, int h, Rgb fill, double border = 14, double radius = 26) {
    Canvas c(w, h);
    // panel takes border before radius, while drawPanel takes radius before border width, so the
    // two swap places here.
    drawPanel(c.cr(), 0, 0, w, h, palette::wood, fill, radius, border);
    return c;
}

Canvas layerTile(bool locked) {
    Canvas c(84, 84);
    cairo_t* cr = c.cr();
    Rgb base = locked ? Rgb::hex(0x7d7470) : Rgb::hex(0xe0a85a);
    flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 2, 5, 80, 77, 16); }, base.darker(0.45));
    shaded(cr, [](cairo_t* k) { pathRoundRect(k, 2, 2, 80, 74, 16); }, base, kOutline, !locked);
    if (locked) {
        drawPadlock(cr, 42, 38, 40);
    } else {
        // Three star sockets along the bottom, where the won stars sit.
        for (int s = 0; s < 3; ++s) drawStar(cr, 22 * s + 20, 84 - 22, 9, false);
    }
    return c;
}

// Both faces share one size and outline, so one can replace the other. The open face has no
// picture of its own, just light behind its middle; the closed one has corner stars and a question
// mark.
Canvas card(bool open) {
    const double w = 150, h = 190;
    // The casts are needed because braces do not allow a double to be narrowed to int.
    Canvas c{int(w), int(h)};
    cairo_t* cr = c.cr();
    Rgb base = open ? Rgb::hex(0xffe9a8) : Rgb::hex(0x6a4fb0);
    flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, 2, 6, w - 4, h - 8, 18); }, base.darker(0.5));
    shaded(cr, [=](cairo_t* k) { pathRoundRect(k, 2, 2, w - 4, h - 8, 18); }, base, kOutline, false);
    outlineOnly(cr, [=](cairo_t* k) { pathRoundRect(k, 11, 11, w - 22, h - 26, 12); }, 3,
                open ? Rgb::hex(0xd09a30) : Rgb::hex(0xffd54a));
    if (open) {
        glow(cr, w / 2, h / 2 - 4, 66, {1, 1, 1}, 0.9);
        rays(cr, w / 2, h / 2 - 4, 72, 12, Rgb::hex(0xfff3b0), 0.6);
    } else {
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the side and i / 2 the row, giving (26, 26), (124, 26), (26, 158) and
            // (124, 158). The lower pair stands further from the canvas edge because the card's
            // dark lip takes up the bottom.
            double x = i % 2 ? w - 26 : 26, y = i / 2 ? h - 32 : 26;
            drawStar(cr, x, y, 8, true);
        }
        TextStyle q;
        q.size = 92;
        q.outlineWidth = 8;
        drawText(cr, "?", w / 2, h / 2 - 6, q);
    }
    return c;
}

}  // namespace

// Registers each menu picture under its file name with a function that returns a finished canvas.
// The order of registration carries no data from one picture to the next; what they share is the
// helpers above and ArtKit.
void addMenuArt(Catalog& cat) {
    using namespace palette;
    // Buttons (normal and pressed looks).
    cat.frame(kSheet, "an_01.png", [] { return button(240, 66, buttonGreen, false); });
    // The normal and pressed pictures of a button must agree in size and colour; only the last
    // argument differs.
    cat.frame(kSheet, "an_01s.png", [] { return button(164, 56, buttonOrange, false); });
    cat.frame(kSheet, "an_01s02.png", [] { return button(164, 56, buttonOrange, true); });
    cat.frame(kSheet, "anL_lv.png", [] { return button(200, 72, buttonGreen, false); });
    cat.frame(kSheet, "anL_lv02.png", [] { return button(200, 72, buttonGreen, true); });
    cat.frame(kSheet, "an_jn.png", [] { return button(150, 60, buttonBlue, false); });
    cat.frame(kSheet, "an_jn02.png", [] { return button(150, 60, buttonBlue, true); });
    cat.frame(kSheet, "an_zanting.png", [] { return button(264, 74, buttonBlue, false); });
    cat.frame(kSheet, "an_zanting02.png", [] { return button(264, 74, buttonBlue, true); });
    // The clock's plate: no wider than "0:00", whose centre stands 42 points from the left edge
    // when the time has run out, so the plate never leaves the screen.
    cat.frame(kSheet, "an_hong.png", [] {
        Canvas c(84, 36);
        shaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, 81, 33, 16); }, buttonRed);
        return c;
    });
    cat.frame(kSheet, "an_S_jineng.png", [] {
        Canvas c(86, 32);
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, 83, 29, 14); }, Rgb::hex(0x3a2a20));
        return c;
    });
    // The label is part of the picture, so changing the word means changing this builder. It is
    // centred at y 42, not 48, because the lip takes 9 percent of the height and the face sits
    // higher than the canvas middle.
    cat.frame(kSheet, "an_kaishi01.png", [] {
        Canvas c(230, 96);
        drawButton(c.cr(), 0, 0, 230, 96, buttonGreen);
        TextStyle st;
        st.size = 44;
        st.outlineWidth = 7;
        drawText(c.cr(), "Start", 115, 42, st, 200);
        return c;
    });
    cat.frame(kSheet, "an_fanhui.png", [] {
        Canvas c(104, 62);
        drawButton(c.cr(), 0, 0, 104, 62, buttonOrange);
        // A turn of pi makes the right-pointing arrow point left. It stands at y 27 in a canvas 62
        // high to sit on the raised face.
        drawArrow(c.cr(), 52, 27, 42, M_PI, {1, 1, 1});
        return c;
    });
    cat.frame(kSheet, "guanbi.png", [] {
        Canvas c = roundButton(70, buttonRed);
        cairo_t* cr = c.cr();
        for (int i = 0; i < 2; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 35, 33);
            // The two bars are turned by 45 and 135 degrees about the same point and so form a
            // cross; the bar is laid out around the origin so that it turns about its own middle.
            cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
            shaded(cr, [](cairo_t* k) { pathRoundRect(k, -17, -4.5, 34, 9, 4); }, {1, 1, 1}, 2.0, false);
            cairo_restore(cr);
        }
        return c;
    });
    cat.frame(kSheet, "bg_jiantou.png", [] { return roundButton(70, buttonBlue); });
    cat.frame(kSheet, "icon_yinyuebg.png", [] { return roundButton(70, Rgb::hex(0x8c5ad8)); });
    cat.frame(kSheet, "jiantou_shang.png", [] { return icon(32, 32, [](cairo_t* cr, double x, double y) { drawArrow(cr, x, y, 28, -M_PI / 2, {1, 1, 1}); }); });
    cat.frame(kSheet, "jiantou_xia.png", [] { return icon(32, 32, [](cairo_t* cr, double x, double y) { drawArrow(cr, x, y, 28, M_PI / 2, {1, 1, 1}); }); });
    cat.frame(kSheet, "jiantou_R.png", [] { return icon(50, 64, [](cairo_t* cr, double x, double y) { drawArrow(cr, x, y, 50, 0, Rgb::hex(0xffc83a)); }); });
    // The on and off icons differ just in the slash; equal canvas and size keep the note still
    // when they are switched.
    cat.frame(kSheet, "icon_yinxiao_kai.png", [] { return icon(40, 40, [](cairo_t* cr, double x, double y) { drawNote(cr, x, y, 36, false); }); });
    cat.frame(kSheet, "icon_yinxiao_gaun.png", [] { return icon(40, 40, [](cairo_t* cr, double x, double y) { drawNote(cr, x, y, 36, true); }); });
    // Makes a builder for a one-character icon. The returned function keeps the pointer, not a
    // copy of the text, so g must outlive it; string literals do.
    auto glyphIcon = [](const char* g) {
        return [g] {
            Canvas c(40, 40);
            TextStyle st;
            st.size = 34;
            st.outlineWidth = 5;
            drawText(c.cr(), g, 20, 20, st);
            return c;
        };
    };
    cat.frame(kSheet, "icon_bangzhu.png", glyphIcon("?"));
    cat.frame(kSheet, "icon_guanyu.png", glyphIcon("i"));
    cat.frame(kSheet, "icon03_jinbi.png", [] { return icon(40, 40, [](cairo_t* cr, double x, double y) { drawCoin(cr, x, y, 17.5); }); });
    cat.frame(kSheet, "icon03_jinbis.png", [] { return icon(28, 28, [](cairo_t* cr, double x, double y) { drawCoin(cr, x, y, 12); }); });
    // The bolt is 38 high and 0.8 * 38 = 30.4 wide, hence a canvas that is taller than it is wide.
    cat.frame(kSheet, "icon04_shandian.png", [] { return icon(36, 42, [](cairo_t* cr, double x, double y) { drawBolt(cr, x, y, 38); }); });
    cat.frame(kSheet, "xing_03.png", [] { return icon(42, 42, [](cairo_t* cr, double x, double y) { drawStar(cr, x, y, 19, true); }); });
    cat.frame(kSheet, "xingxing_03.png", [] {
        Canvas c(56, 56);
        shaded(c.cr(), [](cairo_t* k) { pathCircle(k, 28, 28, 26); }, Rgb::hex(0x6a4a2a), kOutline, false);
        drawStar(c.cr(), 28, 28, 22, false);
        return c;
    });
    cat.frame(kSheet, "fangdajing.png", [] { return icon(84, 84, [](cairo_t* cr, double x, double y) { drawMagnifier(cr, x, y, 80); }); });

    // Level choice and depth choice.
    cat.frame(kSheet, "an_guanqia.png", [] { return layerTile(false); });
    cat.frame(kSheet, "an_guanqia02.png", [] { return layerTile(true); });
    // Radius 9 matches the empty sockets in layerTile; the two have to change together.
    cat.frame(kSheet, "an_guanqia03.png", [] { return icon(20, 20, [](cairo_t* cr, double x, double y) { drawStar(cr, x, y, 9, true); }); });
    cat.frame(kSheet, "an_guanqia04.png", [] {
        Canvas c(130, 150);
        glow(c.cr(), 65, 80, 64, {0, 0, 0}, 0.45);
        // At this size the lock's body ends at 84 + 59 = 143 and its shackle reaches up to about
        // 34, so it fits the height of 150 although its centre is below the middle.
        drawPadlock(c.cr(), 65, 84, 118);
        return c;
    });
    cat.frame(kSheet, "bg_xuanguan.png", [] { return panel(360, 528, Rgb::hex(0x2e5e6e), 16, 28); });
    cat.frame(kSheet, "kiang01.png", [] {
        Canvas c(104, 34);
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, 101, 31, 15); }, parchment);
        return c;
    });
    cat.frame(kSheet, "tishi.png", [] {
        // Both conditions of a place's unlock; the level choice puts the star count at (123, 22)
        // from the bottom left, on the second line.
        Canvas c(340, 76);
        cairo_t* cr = c.cr();
        flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, 337, 73, 22); }, Rgb::hex(0x3a2a4a));
        TextStyle st;
        st.size = 18;
        st.outlineWidth = 4;
        drawText(cr, "Reach layer 20 of the place before", 170, 23, st, 316);
        // The star count's 22 from the bottom is 76 - 22 = 54 from the top, the y used for this
        // line. The gap between "and" at 80 and the text starting at 150 is left for the number at
        // 123.
        drawText(cr, "and", 80, 54, st);
        drawTextLeft(cr, "stars to open", 150, 54, st);
        return c;
    });
    cat.frame(kSheet, "xinxicao02.png", [] {
        Canvas c(170, 40);
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, 167, 37, 18); }, Rgb::hex(0x3a2a20));
        // The darker trough runs from x 30 to 162, leaving the left end of the plate clear and a
        // margin of 8 on the right.
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 30, 7, 132, 26, 13); }, Rgb::hex(0x241812), 1.2);
        return c;
    });
    cat.frame(kSheet, "shenqi.png", [] {
        // The treasure chest that opens the backpack.
        Canvas c(124, 100);
        cairo_t* cr = c.cr();
        glow(cr, 62, 46, 50, Rgb::hex(0xfff0a0), 0.6);
        shaded(cr, [](cairo_t* k) { pathRoundRect(k, 10, 44, 104, 52, 8); }, wood);
        // The lid comes after the box and its lower edge at y 50 overlaps the box's top at 44, so
        // no gap shows. The curve's control points are at y 10, but its highest point is y 20.
        shaded(cr, [](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_move_to(k, 10, 50);
            cairo_curve_to(k, 10, 10, 114, 10, 114, 50);
            cairo_close_path(k);
        }, wood.lighter(0.1));
        for (double x : {26.0, 98.0})
            flatShaded(cr, [=](cairo_t* k) { pathRoundRect(k, x - 5, 22, 10, 74, 3); }, gold, 2.0);
        // The lock plate runs from y 42 to 64 across the lid's lower edge at 50, so it has to be
        // drawn after both box and lid.
        shaded(cr, [](cairo_t* k) { pathRoundRect(k, 52, 42, 20, 22, 5); }, gold, 2.0);
        drawGem(cr, 3, 62, 30, 16, false);
        return c;
    });
    cat.frame(kSheet, "taiyang.png", [] {
        // The menu's sun, and at 0.8 the shine turning behind a completed treasure (~170 wide):
        // the long rays hold most of their strength past the treasure's edge and fade only
        // near their tips, short ones fill the gaps between them.
        const double m = 170;
        Canvas c(int(2 * m), int(2 * m));
        cairo_t* cr = c.cr();
        const Rgb ray = Rgb::hex(0xffe27a);
        const int count = 8;
        // Pass 0 draws the long rays and pass 1 the short ones, with reach 122.4 against 170. The
        // gradient is made anew for each pass because it has to fade out at that pass's own reach.
        for (int pass = 0; pass < 2; ++pass) {
            const double reach = pass ? m * 0.72 : m, half = pass ? 0.085 : 0.13;
            cairo_pattern_t* p = cairo_pattern_create_radial(m, m, 0, m, m, reach);
            cairo_pattern_add_color_stop_rgba(p, 0, ray.r, ray.g, ray.b, 0.95);
            // For the long rays this stop is at 102, about 82 once scaled by 0.8, close to the
            // half width of a treasure some 170 wide; the main fade starts from there.
            cairo_pattern_add_color_stop_rgba(p, 0.6, ray.r, ray.g, ray.b, 0.75);
            cairo_pattern_add_color_stop_rgba(p, 1, ray.r, ray.g, ray.b, 0);
            cairo_set_source(cr, p);
            cairo_new_path(cr);
            for (int i = 0; i < count; ++i) {
                // Rays are 45 degrees apart and the second pass is moved by half a step, so the
                // short rays lie at 22.5, 67.5 and so on. half is in radians on either side: about
                // 15 degrees in full for a long ray and 10 for a short one, so they do not
                // overlap.
                const double a = (i + 0.5 * pass) * 2 * M_PI / count;
                // Starting at the centre makes cairo join it to the arc's start; closing the path
                // then gives a wedge. The wedges gather in one path and are filled together.
                cairo_move_to(cr, m, m);
                cairo_arc(cr, m, m, reach, a - half, a + half);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
        // Glow and disc come last to cover the point where the wedges meet.
        glow(cr, m, m, 90, Rgb::hex(0xfff2b0), 0.9);
        shaded(cr, [=](cairo_t* k) { pathCircle(k, m, m, 46); }, Rgb::hex(0xffc83a), kOutline, false);
        return c;
    });

    // Skill choice.
    cat.frame(kSheet, "bgM_jiesuan.png", [] {
        Canvas c(420, 320);
        // Drawn without the panel helper because that one fixes the frame colour to wood.
        drawPanel(c.cr(), 0, 0, 420, 320, Rgb::hex(0xd8a040), Rgb::hex(0x24436a), 24, 10);
        return c;
    });
    cat.frame(kSheet, "bg_jineng03.png", [] {
        Canvas c(420, 128);
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 2, 2, 416, 124, 30); }, Rgb::hex(0x1c3250));
        return c;
    });
    cat.frame(kSheet, "bg_jnsuo.png", [] {
        Canvas c(112, 112);
        shaded(c.cr(), [](cairo_t* k) { pathCircle(k, 56, 56, 53); }, Rgb::hex(0x7a6a5a), kOutline, false);
        // The flat disc of radius 43 over the one of 53 leaves a ring 10 wide.
        flatShaded(c.cr(), [](cairo_t* k) { pathCircle(k, 56, 56, 43); }, Rgb::hex(0x2a2230), 2.0);
        return c;
    });
    // On a skill whose colour the chosen layer has none of: a red no-entry badge, where a
    // skill too dear only shows its price in red.
    cat.frame(kSheet, "icon_bky.png", [] {
        Canvas c(34, 34);
        cairo_t* cr = c.cr();
        shaded(cr, [](cairo_t* k) { pathCircle(k, 17, 17, 15); }, palette::buttonRed);
        cairo_new_path(cr);
        cairo_move_to(cr, 8, 17);
        cairo_line_to(cr, 26, 17);
        // Round caps add half the line width at both ends, so the bar reaches from x 5 to 29,
        // inside the disc's 2 to 32.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 6);
        setRgb(cr, {1, 1, 1});
        cairo_stroke(cr);
        return c;
    });
    // The lock hangs 6 below the middle, which puts the end of its body at 56 + 42 = 98 of 100; a
    // larger lock would be cut.
    cat.frame(kSheet, "bg_jnsuo02.png", [] { return icon(92, 100, [](cairo_t* cr, double x, double y) { drawPadlock(cr, x, y + 6, 84); }); });
    cat.frame(kSheet, "xinxicao02_quan.png", [] {
        Canvas c(72, 72);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_arc(cr, 36, 36, 32, 0, 2 * M_PI);
        // The ring's outer edge is 32 + 4 = 36, exactly half the canvas, so neither radius nor
        // width can grow. The yellow stroke leaves 1.75 of ink on both sides.
        cairo_set_line_width(cr, 8);
        setRgb(cr, kInk);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4.5);
        setRgb(cr, Rgb::hex(0xffd54a));
        cairo_stroke(cr);
        return c;
    });

    // Backpack.
    // The help screen's band under its back button: the screen's own colour, with a shaded
    // wooden lip along its top edge for the picture to scroll under.
    cat.frame(kSheet, "bg_bangzhu_di.png", [] {
        Canvas c(480, 100);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, 480, 100);
        setRgb(cr, Rgb::hex(0xffddcc));
        cairo_fill(cr);
        // The shade fades from a quarter black at the top to nothing at y 14. The wooden lip drawn
        // later covers it down to y 6, so the rest looks like the lip's shadow.
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 14);
        cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.25);
        cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, 480, 14);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        // The lip starts outside the canvas on the left, top and right, so its rounded corners and
        // side outlines are cut off and just the lower edge shows.
        flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, -4, -4, 488, 10, 3); }, palette::wood, 2.0);
        return c;
    });
    cat.frame(kSheet, "bg_shenwu.png", [] {
        // A round bite out of the top-right corner for the game scene's music button, which
        // stands at (430, 689) while the panel is centred at (240, 500).
        Canvas c = panel(424, 430, Rgb::hex(0x2a4a5e), 14, 28);
        cairo_t* cr = c.cr();
        // Turns the button's scene position into canvas units. The panel's left edge is 240 - 212
        // = 28 and its bottom 500 - 215 = 285, so bx is 402; scene y counts upwards, so by is 430
        // - 404 = 26. If the button or the panel moves, these numbers must follow.
        const double bx = 430 - (240 - 212), by = 430 - (689 - (500 - 215)), r = 44;
        // A wooden rim round the bite, inside the panel's own outline.
        cairo_save(cr);
        cairo_new_path(cr);
        pathRoundRect(cr, 0, 0, 424, 430, 28);
        // The rim's circle reaches beyond the panel's edges, so it is cut to the panel's rounded
        // outline.
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_arc(cr, bx, by, r + 12, 0, 2 * M_PI);
        setRgb(cr, palette::wood);
        cairo_fill(cr);
        cairo_arc(cr, bx, by, r + 12, 0, 2 * M_PI);
        cairo_set_line_width(cr, 2.5);
        setRgb(cr, kInk);
        cairo_stroke(cr);
        cairo_restore(cr);
        // CLEAR makes the covered pixels transparent whatever the source is. OVER must be set
        // again before the last stroke, or that stroke would erase too.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, bx, by, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The bite's edge was cleared along with its inside, so it is inked afresh here. The
        // panel's corner lies within the circle, so the unclipped stroke leaves no stray line
        // there.
        cairo_arc(cr, bx, by, r, 0, 2 * M_PI);
        cairo_set_line_width(cr, 2.5);
        setRgb(cr, kInk);
        cairo_stroke(cr);
        return c;
    });
    cat.frame(kSheet, "bg_shenwu02.png", [] { return panel(440, 180, Rgb::hex(0x5a3a24), 12, 24); });
    cat.frame(kSheet, "bg_shenwu_shuzi.png", [] {
        Canvas c(78, 24);
        flatShaded(c.cr(), [](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, 75, 21, 10); }, Rgb::hex(0x2a1c14));
        return c;
    });
    cat.frame(kSheet, "kuang_shenwu_act.png", [] {
        // Wide enough that the selected treasure's name, shown under it at 0.4, stays inside.
        // Stretched to 1.2 under the selected treasure it frames the whole column: the treasure,
        // its name and its fragment count.
        Canvas c(142, 142);
        cairo_t* cr = c.cr();
        // The wide dark stroke goes first and the yellow one over it, leaving 2 units of ink on
        // both sides. The outer edge is at 136 + 4.5 = 140.5, within the 142 canvas.
        for (auto [w, col] : {std::pair{9.0, kInk}, std::pair{5.0, Rgb::hex(0xffe066)}}) {
            cairo_new_path(cr);
            pathRoundRect(cr, 6, 6, 130, 130, 18);
            cairo_set_line_width(cr, w);
            setRgb(cr, col);
            cairo_stroke(cr);
        }
        return c;
    });

    // Appraisal cards.
    cat.frame(kSheet, "an_mibao.png", [] { return card(false); });
    cat.frame(kSheet, "an_mibao02.png", [] { return card(true); });

    // Title board: the five stone letters land on it; it carries the rest of the name.
    cat.frame(kSheet, "bg_biaoti.png", [] {
        Canvas c(460, 240);
        cairo_t* cr = c.cr();
        // The board starts at y 150, so the upper part of the canvas stays transparent.
        shaded(cr, [](cairo_t* k) { pathRoundRect(k, 20, 150, 420, 84, 26); }, wood, kOutline, false);
        flatShaded(cr, [](cairo_t* k) { pathRoundRect(k, 34, 162, 392, 60, 18); }, Rgb::hex(0x6e4424), 2.0);
        TextStyle st;
        st.size = 50;
        st.outlineWidth = 8;
        st.fill = Rgb::hex(0xffe27a);
        st.shadeBottom = Rgb::hex(0xf0a020);
        // 192 is the middle of the inset, which starts at 162 and is 60 high.
        drawText(cr, "FOLDS", 230, 192, st, 380);
        // Vines trailing off the board's ends.
        for (int side = 0; side < 2; ++side) {
            // The ends mirror each other: leaves step down by 20 and inwards by 6, from (28, 170)
            // to (40, 210) on the left and from (432, 170) to (420, 210) on the right.
            double x = side ? 432 : 28;
            for (int i = 0; i < 3; ++i)
                shaded(cr, [=](cairo_t* k) { pathLeaf(k, x + (side ? -1 : 1) * i * 6, 170 + i * 20, 14); },
                       palette::gem[0], 2.0, false);
        }
        return c;
    });
}

}  // namespace art

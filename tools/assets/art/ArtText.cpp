// Text pictures (every caption, title and description the screens show) and the digit atlases.
#include <cmath>

#include "ArtKit.h"
#include "Catalog.h"
#include "SkillInfoText.h"  // the game's words, from Classes/

namespace art {

namespace {

// Sheet name passed with each cat.frame call below; the digit atlases go through cat.file, which
// is given no sheet.
constexpr const char* kSheet = "data_wenzi";

// An outline of zero or less picks the default rim: 16% of the size, but at least 4. Size 40 gets
// 6.4, while 25 and anything smaller gets 4. A caller that wants a thinner rim or none must set
// outlineWidth on the result, as the atlas code does.
TextStyle style(double size, double outline = 0) {
    TextStyle st;
    st.size = size;
    st.outlineWidth = outline > 0 ? outline : std::max(4.0, size * 0.16);
    return st;
}

// Keeps the size and rim rule of style() and changes only the two ends of the vertical gradient,
// yellow at the top and orange at the bottom.
TextStyle goldStyle(double size) {
    TextStyle st = style(size);
    st.fill = Rgb::hex(0xfff07a);
    st.shadeBottom = Rgb::hex(0xffa21a);
    return st;
}

// Builds nothing yet: it returns a function that draws the caption when called. The captures are
// copies because the parameters are gone once this returns, so callers may pass a local style and
// change or drop it afterwards.
DrawFn caption(std::string text, TextStyle st, double maxWidth = 440) {
    return [text, st, maxWidth] { return textPicture(text, st, maxWidth); };
}

DrawFn lines(std::vector<std::string> text, TextStyle st, double maxWidth = 440) {
    return [text, st, maxWidth] { return textLines(text, st, maxWidth); };
}

// A see-through rounded plate behind text; its outline stays the current path.
void shadePlate(cairo_t* cr, double x, double y, double w, double h, double r, Rgb fill, double alpha) {
    cairo_new_path(cr);
    pathRoundRect(cr, x, y, w, h, r);
    setRgb(cr, fill, alpha);
    cairo_fill_preserve(cr);
}

// A notice that stands alone over the board: text on its own dark plate.
DrawFn notice(std::vector<std::string> text, double size, int width) {
    return [text, size, width] {
        TextStyle st = style(size);
        Canvas t = textLines(text, st, width - 24);
        int h = t.height() + 18;
        Canvas c(width, h);
        flatShaded(c.cr(), [=](cairo_t* k) { pathRoundRect(k, 1.5, 1.5, width - 3, h - 3, 18); }, Rgb::hex(0x3a2a4a));
        cairo_set_source_surface(c.cr(), t.surface(), (width - t.width()) / 2.0, 9);
        cairo_paint(c.cr());
        return c;
    };
}

// A carved stone letter of the title.
DrawFn stoneLetter(std::string letter, Rgb tint) {
    return [letter, tint] {
        Canvas c(96, 104);
        cairo_t* cr = c.cr();
        // Condensed about the middle: R and N land 80 points apart on the board, and the
        // full-width serif letters ran into each other there.
        cairo_translate(cr, 48, 0);
        cairo_scale(cr, 0.8, 1);
        cairo_translate(cr, -48, 0);
        // Serifs read as chiselled stone, unlike the rounded face of the other captions.
        cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 100);
        cairo_text_extents_t te;
        cairo_text_extents(cr, letter.c_str(), &te);
        double x = 48 - (te.x_bearing + te.width / 2), y = 52 - (te.y_bearing + te.height / 2);
        auto path = [&](cairo_t* k) {
            cairo_move_to(k, x, y);
            cairo_text_path(k, letter.c_str());
        };
        // Thick dark rim first, then the stone face with its chisel highlight.
        cairo_new_path(cr);
        path(cr);
        cairo_set_line_width(cr, 9);
        setRgb(cr, kInk);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, 3);
        cairo_new_path(cr);
        path(cr);
        setRgb(cr, tint.darker(0.45));
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 104);
        Rgb a = tint.lighter(0.35), b = tint.darker(0.15);
        cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_line_width(cr, 1.5);
        setRgb(cr, {1, 1, 1}, 0.5);
        cairo_stroke(cr);
        return c;
    };
}

// One row of glyphs, each centred in a cell of exactly cellW x cellH.
// tall: glyphs narrowed to fit a cell much taller than wide, where fitting the width alone
// left digits half the cell's height.
// timesForColon: the glyph after '9' drawn as a multiplication sign ("x3" rather than ":3").
Canvas digitAtlas(const std::string& glyphs, int cellW, int cellH, TextStyle st, bool tall = false,
                  bool timesForColon = false) {
    Canvas c(cellW * int(glyphs.size()), cellH);
    cairo_t* cr = c.cr();
    // Numbers use a heavier face than the captions: they must stay legible in 12-pixel cells.
    auto selectDigitFont = [](cairo_t* k, double size) {
        selectGameFont(k, size);
        cairo_select_font_face(k, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    };
    // Largest size whose widest digit and cap height fit the cell with the outline.
    double size = cellH * 1.3;
    for (; size > 4; size -= 0.25) {
        selectDigitFont(cr, size);
        cairo_text_extents_t te;
        double wmax = 0, hmax = 0;
        for (char g : glyphs) {
            char s[2] = {g, 0};
            cairo_text_extents(cr, s, &te);
            wmax = std::max(wmax, te.width);
            hmax = std::max(hmax, te.height);
        }
        double ow = st.outlineWidth;
        // Narrowed to no less than 0.7 of their width: thinner digits blur into each other.
        const double squeeze = tall ? 0.7 : 1.0;
        if (wmax * squeeze + ow + 1 <= cellW && hmax + ow + 1 <= cellH) break;
    }
    st.size = size;
    double narrow = 1;
    if (tall) {
        selectDigitFont(cr, size);
        double wmax = 0;
        for (char g : glyphs) {
            char s[2] = {g, 0};
            cairo_text_extents_t te;
            cairo_text_extents(cr, s, &te);
            wmax = std::max(wmax, te.width);
        }
        narrow = std::min(1.0, (cellW - st.outlineWidth - 1) / wmax);
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        char s[2] = {glyphs[i], 0};
        selectDigitFont(cr, size);
        const char* text = timesForColon && glyphs[i] == ':' ? "\u00d7" : s;
        cairo_text_extents_t te;
        cairo_text_extents(cr, text, &te);
        // Centre each glyph by its ink box; all digits share the cell's vertical centre
        // through the height of '0' so that they line up.
        cairo_text_extents_t zero;
        cairo_text_extents(cr, "0", &zero);
        double x = -(te.x_bearing + te.width / 2);
        double baseline = cellH / 2.0 - (zero.y_bearing + zero.height / 2);
        cairo_save(cr);
        cairo_rectangle(cr, i * cellW, 0, cellW, cellH);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, i * cellW + cellW / 2.0, 0);
        cairo_scale(cr, narrow, 1);
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, text);
        cairo_restore(cr);
        if (st.outlineWidth > 0) {
            cairo_set_line_width(cr, st.outlineWidth);
            setRgb(cr, st.outline);
            cairo_stroke_preserve(cr);
        }
        cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline + zero.y_bearing, 0, baseline);
        cairo_pattern_add_color_stop_rgb(p, 0, st.fill.r, st.fill.g, st.fill.b);
        cairo_pattern_add_color_stop_rgb(p, 1, st.shadeBottom.r, st.shadeBottom.g, st.shadeBottom.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
    return c;
}

struct Atlas {
    const char* file;
    int w, h;
    const char* glyphs;
    bool gold;
    bool outlined = true;
    bool tall = false;
    bool timesForColon = false;
};

}  // namespace

void addTextArt(Catalog& cat) {
    cat.frame(kSheet, "zi_jiazai.png", caption("Loading\u2026", style(40)));
    const char* title[5] = {"zi_tian01.png", "zi_tian02.png", "zi_ai.png", "zi_wa.png", "zi_bao.png"};
    const char* letters[5] = {"C", "A", "I", "R", "N"};
    const Rgb tints[5] = {Rgb::hex(0xb8b0a4), Rgb::hex(0xa9c0b0), Rgb::hex(0xc8b898),
                          Rgb::hex(0xb0b8c8), Rgb::hex(0xc0aca0)};
    for (int i = 0; i < 5; ++i) cat.frame(kSheet, title[i], stoneLetter(letters[i], tints[i]));

    cat.frame(kSheet, "zi_zhunbei.png", caption("Ready!", goldStyle(64)));
    cat.frame(kSheet, "zi_kaishi.png", caption("Start", style(24), 72));
    cat.frame(kSheet, "zi_mi.png", caption("m", style(26)));
    TextStyle combo = goldStyle(24);
    combo.fill = Rgb::hex(0xffd23a);
    combo.shadeBottom = Rgb::hex(0xff6a1a);
    // Small enough to pop up below the top bar's star slots and skills (the round hangs the
    // word off the badge's left edge and the number off its right one) and to stay on screen.
    cat.frame(kSheet, "zi_lianji.png", caption("Combo", combo, 90));
    cat.frame(kSheet, "zi_lianji_x.png", caption("\u00d7", goldStyle(30)));
    cat.frame(kSheet, "zi_lianji_xs.png", caption("\u00d7", style(20)));

    TextStyle help = style(22);
    cat.frame(kSheet, "zi_help01.png", lines({"Tap 3 or more touching", "gems of one colour"}, help, 420));
    cat.frame(kSheet, "zi_help02.png", lines({"Tap the single gem, then the pair:", "together they make three"}, help, 420));
    cat.frame(kSheet, "zi_help03.png", lines({"Tap a glowing skill", "to fire it"}, help, 420));
    cat.frame(kSheet, "zi_help04.png", lines({"Now dig on! The clock starts", "with your next tap"}, help, 420));
    cat.frame(kSheet, "zi_help05.png", lines({"Well done!", "Dig deeper to find treasures"}, help, 360));
    cat.frame(kSheet, "zi_help_kuang.png", [] {
        Canvas c(444, 96);
        cairo_t* cr = c.cr();
        shadePlate(cr, 2, 2, 440, 92, 22, Rgb::hex(0x1a1230), 0.82);
        cairo_set_line_width(cr, 3);
        setRgb(cr, Rgb::hex(0xffd54a));
        cairo_stroke(cr);
        return c;
    });

    cat.frame(kSheet, "zi_shijiandao.png", caption("Time's up!", goldStyle(50)));
    cat.frame(kSheet, "zi_gmsj.png", caption("Buy 20 more seconds?", style(28), 380));
    cat.frame(kSheet, "zi_fangqi.png", caption("Give up", style(26), 150));
    cat.frame(kSheet, "zi_sjyw.png", caption("Time ran out", goldStyle(50), 440));
    cat.frame(kSheet, "zi_haicha.png", caption("m to go", style(20), 110));
    cat.frame(kSheet, "zi_zuihou.png", caption("Bottom row!", goldStyle(22), 150));
    cat.frame(kSheet, "zi_tongguan.png", caption("Layer cleared!", goldStyle(54), 460));
    cat.frame(kSheet, "zi_yxzt.png", caption("Paused", style(52)));
    cat.frame(kSheet, "zi_zt_jxyx.png", caption("Continue", style(32), 230));
    cat.frame(kSheet, "zi_zt_cxks.png", caption("Restart", style(32), 230));
    cat.frame(kSheet, "zi_zt_bz.png", caption("Help", style(32), 230));
    cat.frame(kSheet, "zi_zt_fhzcd.png", caption("Main menu", style(32), 230));
    cat.frame(kSheet, "zi_hzcd.png", caption("Back to the main menu?", style(28), 380));
    cat.frame(kSheet, "zi_tlbu.png", caption("Not enough lightning!", style(28), 380));
    cat.frame(kSheet, "zi_jbbu.png", caption("Not enough gold!", style(28), 380));
    // Beside a clock reading (m:ss): when the next lightning comes, and when there is enough.
    cat.frame(kSheet, "zi_sdhf.png", caption("+1 in", style(16, 3), 70));
    cat.frame(kSheet, "zi_sdzg.png", caption("Enough in", style(24), 150));
    // Two short lines: the notice is centred 60 above the pressed skill, and the first skill
    // stands 90 from the left edge.
    cat.frame(kSheet, "zi_bky.png", notice({"This skill can't", "be used here"}, 19, 176));
    cat.frame(kSheet, "zi_jnxz.png", caption("Choose skills", goldStyle(40)));
    cat.frame(kSheet, "zi_sdjl.png", caption("Deepest dig", style(26), 150));
    cat.frame(kSheet, "zi_dqsd.png", caption("Depth reached", style(26), 170));
    cat.frame(kSheet, "zi_cjtj.png", caption("Results", goldStyle(48)));
    // The plate under the appraisal's gold: a "+" on its left, the number right-aligned to
    // 6 points from its right edge.
    cat.frame(kSheet, "an_jdjg.png", [] {
        Canvas c(84, 36);
        cairo_t* cr = c.cr();
        shadePlate(cr, 1, 1, 82, 34, 16, Rgb::hex(0x3a2a20), 0.85);
        cairo_new_path(cr);
        drawText(cr, "+", 17, 18, goldStyle(26));
        return c;
    });
    cat.frame(kSheet, "zi_xjl.png", caption("New record!", goldStyle(24), 100));
    cat.frame(kSheet, "zi_djjx.png", caption("Tap to continue", style(26), 300));
    // Kept clear of the music button, whose left edge is 95 points right of the centre.
    cat.frame(kSheet, "zi_spjd.png", caption("Appraisal", goldStyle(40), 280));
    cat.frame(kSheet, "zi_jd.png", caption("Appraise", style(24), 92));
    cat.frame(kSheet, "zi_dq.png", caption("Discard", style(28), 140));
    cat.frame(kSheet, "zi_jsxjn.png", caption("Unlock this skill?", style(26), 290));
    cat.frame(kSheet, "zi_queding.png", caption("OK", style(30), 130));
    cat.frame(kSheet, "zi_quxiao.png", caption("Cancel", style(28), 130));
    const char* places[4][2] = {{"zi_bt_maya.png", "Maya"}, {"zi_bt_huaxia.png", "Huaxia"},
                                {"zi_bt_xila.png", "Greece"}, {"zi_bt_aiji.png", "Egypt"}};
    const Rgb placeTint[4] = {Rgb::hex(0xb8f07a), Rgb::hex(0xffb0a0), Rgb::hex(0xb8e4ff), Rgb::hex(0xffe08a)};
    for (int i = 0; i < 4; ++i) {
        TextStyle st = style(38);
        st.shadeBottom = placeTint[i];
        cat.frame(kSheet, places[i][0], caption(places[i][1], st, 150));
    }
    cat.frame(kSheet, "jia15s.png", caption("+15s", goldStyle(40)));
    cat.frame(kSheet, "jia20s.png", caption("+20s", goldStyle(40)));

    // Skill explanations, by the index the skill choice passes.
    TextStyle info = style(21);
    const char* infoFrames[5] = {"zi_jnsm_lv.png", "zi_jnsm_huang.png", "zi_jnsm_lan.png", "zi_jnsm_hong.png",
                                 "zi_jnsm_zi.png"};
    for (int k = 0; k < 5; ++k)
        cat.frame(kSheet, infoFrames[k],
                  lines({std::string(kSkillInfoText[k].name) + ":", kSkillInfoText[k].effect}, info, 400));

    // Treasure names and what each complete treasure gives.
    struct Treasure { const char* key; const char* name; const char* line1; const char* line2; };
    const Treasure treasures[12] = {
        {"zi_yysb", "Serpent Stele", "A dug-up clock gives", "20 s instead of 15"},
        {"zi_sjtg", "Crystal Skull", "Skill gauges fill", "10% sooner"},
        {"zi_ysswp", "Sun Disc", "+10 s at the start", "of every round"},
        {"zi_dwj", "Bronze Sword", "Cross lasers", "hit harder"},
        {"zi_szjd", "Bronze Cauldron", "Gold ore is worth", "90 instead of 60"},
        {"zi_hlyx", "Jade Dragon Seal", "A round costs", "1 lightning less"},
        {"zi_zssx", "Statue of Zeus", "Bombs", "hit harder"},
        {"zi_hsscj", "Sea Trident", "Horizontal lasers", "hit harder"},
        {"zi_ydnzd", "Shield of Athena", "Vertical lasers", "hit harder"},
        {"zi_sptp", "Sphinx Tablet", "Skill gauges fill", "10% sooner"},
        {"zi_flwqz", "Pharaoh's Sceptre", "+10 s at the start", "of every round"},
        {"zi_tyshsf", "Sun Amulet", "A round costs", "2 lightning less"},
    };
    for (const Treasure& t : treasures) {
        cat.frame(kSheet, std::string(t.key) + ".png", caption(t.name, goldStyle(36), 300));
        cat.frame(kSheet, std::string(t.key) + "02.png", lines({t.line1, t.line2}, style(24), 390));
    }

    // Digit atlases: one row, glyphs exactly the size in the name.
    const Atlas atlases[] = {
        // Counters and skill prices: read at a glance, so as tall as the cell allows.
        {"shuzi_12x22.png", 12, 22, "0123456789:", false, true, true},
        {"shuzi_13x17.png", 13, 17, "0123456789:", false},
        {"shuzi_20x30.png", 20, 30, "0123456789:", false},
        {"shuzi_20x30_2.png", 20, 30, "0123456789:", false},
        {"shuzi_25x35.png", 25, 35, "0123456789:", false},
        // The appraisal's card count reads "x3".
        {"shuzi_25x35_02.png", 25, 35, "0123456789:", true, true, false, true},
        {"zi_ljshuzi_13x19.png", 13, 19, "0123456789:", true},
        {"zi_ljshuzi_28x38.png", 28, 38, "0123456789:", true},
        {"xianshi.png", 12, 15, "./0123456789", false, false},
    };
    for (const Atlas& a : atlases) {
        cat.file(a.file, [a] {
            TextStyle st = a.gold ? goldStyle(a.h) : style(a.h);
            st.outlineWidth = a.h <= 17 ? 2.5 : a.h <= 22 ? 3 : 4;
            if (!a.outlined) {
                // Plain white, holes left open: the level choice tints it black on a light box
                // (a dark rim would fill the holes there), the backpack shows it white on dark.
                // A hairline rim of the fill itself keeps the point from thinning away.
                st.outlineWidth = 1;
                st.fill = st.shadeBottom = st.outline = {1, 1, 1};
            }
            return digitAtlas(a.glyphs, a.w, a.h, st, a.tall, a.timesForColon);
        });
    }
}

}  // namespace art

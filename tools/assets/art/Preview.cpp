/*
 * Composes mock screens from finished pictures and writes each one as a PNG into the given folder.
 * writePreviews() gives every mock screen its own Screen in its own block, chains calls on it from
 * back to front, and ends with write(). Drawing happens at once, so the order of the calls is the
 * stacking order: backgrounds first, then any dimming, then panels and labels. Named pictures come
 * through the lookup and are borrowed, while digit labels are built here from atlas cells. A
 * picture that put() cannot find is logged and skipped, and makes the final result false without
 * stopping the remaining screens.
 */
#include "Preview.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/base/Log.h"

namespace art {

namespace {

// Screen: one 480-wide design screen being composed; places pictures and digit labels by
// anchor in design points (y up) and remembers whether any named picture was missing.
class Screen {
public:
    // c_ and h_ must get the same height, because every y conversion subtracts from h_.
    Screen(const PictureLookup& lookup, int height = 800) : lookup_(lookup), c_(480, height), h_(height) {
        // Starts from opaque black, so any area the pictures leave uncovered shows up as black in
        // the PNG and not as transparency.
        cairo_set_source_rgb(c_.cr(), 0, 0, 0);
        cairo_paint(c_.cr());
    }
    // Places a picture with its anchor at (x, y) in design points (y up).
    Screen& put(const std::string& name, double x, double y, double scale = 1, double ax = 0.5,
                double ay = 0.5, double rotationDeg = 0, double sx = 1, double sy = 1) {
        // The lookup keeps ownership; the pointer is used only until this call ends.
        const Canvas* p = lookup_(name);
        if (!p) {
            engine::log("preview: no picture %s", name.c_str());
            missing_ = true;
            return *this;
        }
        return putCanvas(*p, x, y, scale, ax, ay, rotationDeg, sx, sy);
    }
    // Maps an anchor in y-up points onto cairo's y-down pixels. Cairo applies the last transform
    // to the picture first, so reading upwards: the anchor moves to the origin, then scale, then
    // rotation, then the move to (x, y). That makes scaling and turning happen about the anchor.
    // ax 0 is the left edge and ay 0 the bottom edge. For example, a background at (0, 800) with
    // ax 0 and ay 1 on an 800-high screen gets both shifts 0, so its top-left corner meets the
    // screen's.
    Screen& putCanvas(const Canvas& pic, double x, double y, double scale = 1, double ax = 0.5,
                      double ay = 0.5, double rotationDeg = 0, double sx = 1, double sy = 1) {
        const Canvas* p = &pic;
        cairo_t* cr = c_.cr();
        cairo_save(cr);
        cairo_translate(cr, x, h_ - y);
        // With y pointing down, a positive angle turns the picture clockwise on the screen.
        cairo_rotate(cr, rotationDeg * M_PI / 180);
        cairo_scale(cr, scale * sx, scale * sy);
        cairo_translate(cr, -ax * p->width(), -(1 - ay) * p->height());
        cairo_set_source_surface(cr, p->surface(), 0, 0);
        cairo_paint(cr);
        // Restores the matrix and source, so the next picture starts again from plain pixel
        // coordinates.
        cairo_restore(cr);
        return *this;
    }
    // A digit label: glyphs of w x h starting at `first`, centred at (x, y) unless ax says.
    Screen& digits(const std::string& atlas, int w, int h, char first, const std::string& text, double x,
                   double y, double scale = 1, double ax = 0.5) {
        const Canvas* p = lookup_(atlas);
        if (!p) return *this;
        // Compose the label at its own size first, then place it like any sprite.
        auto label = std::make_unique<Canvas>(std::max(1, w * int(text.size())), h);
        // Copies one atlas cell per character; the cell number is the character's distance from
        // `first`. With w 25, first '0' and text "12480", i 2 is '4', so g is 4 and the atlas is
        // shifted by 50 - 100 = -50, which brings its cell at 100..125 to 50..75 in the label.
        // Characters past '9' work the same way: ':' is cell 10 when first is '0'. With first '.',
        // '/' is cell 1 and '0' is cell 2. The text must use only characters that the atlas holds.
        for (size_t i = 0; i < text.size(); ++i) {
            int g = text[i] - first;
            cairo_t* lc = label->cr();
            cairo_save(lc);
            cairo_rectangle(lc, double(i) * w, 0, w, h);
            // Without the clip, the neighbouring atlas cells would be painted over the rest of the
            // label. Each cell needs its own save and restore, since a clip can only shrink and
            // the next cell would otherwise come out empty.
            cairo_clip(lc);
            cairo_set_source_surface(lc, p->surface(), double(i) * w - double(g) * w, 0);
            cairo_paint(lc);
            cairo_restore(lc);
        }
        // The screen owns its labels until it is destroyed. Holding them by pointer lets the
        // vector grow without moving the canvases.
        labels_.push_back(std::move(label));
        return putCanvas(*labels_.back(), x, y, scale, ax, 0.5);
    }
    // Darkens the full-width band from y0 up to y1, in y-up points. It affects only what is
    // already drawn, so anything that should stay bright must be put afterwards. On an 800-high
    // screen, y0 0 and y1 140 fill the pixel rows 660 to 800.
    Screen& dim(double alpha, double y0, double y1) {
        cairo_rectangle(c_.cr(), 0, h_ - y1, 480, y1 - y0);
        cairo_set_source_rgba(c_.cr(), 0, 0, 0, alpha);
        cairo_fill(c_.cr());
        return *this;
    }
    // Writes the file before looking at missing_, so an incomplete screen can still be viewed
    // although the result is false.
    bool write(const std::string& path) {
        return c_.writePng(path) && !missing_;
    }

private:
    // Held by reference: the caller's lookup must outlive the screen.
    const PictureLookup& lookup_;
    Canvas c_;
    int h_;
    bool missing_ = false;
    std::vector<std::unique_ptr<Canvas>> labels_;
};

// Call this after the background, which would otherwise cover it. The numbers are samples.
void topBar(Screen& s) {
    s.put("xinxicao02.png", 128, 764).put("icon03_jinbi.png", 45, 762).digits("shuzi_12x22.png", 12, 22, '0', "1250", 140, 764);
    s.put("xinxicao02.png", 353, 764).put("icon04_shandian.png", 270, 762).digits("shuzi_12x22.png", 12, 22, '0', "35", 365, 764);
}

}  // namespace

// Returns true only when every screen's write() succeeded.
bool writePreviews(const std::string& dir, const PictureLookup& L) {
    // Creates missing parent folders too and accepts an existing folder. A failure here throws and
    // does not return false.
    std::filesystem::create_directories(dir);
    bool ok = true;
    {
        Screen s(L);
        s.put("bg_zhucaidan.png", 240, 400).put("taiyang.png", 480, 800).put("bg_biaoti.png", 240, 610);
        // Title pieces landed, in board coordinates.
        const double tx[5] = {51, 140, 228, 324, 404}, ty[5] = {104, 114, 165, 118, 91};
        const char* piece[5] = {"zi_tian01.png", "zi_tian02.png", "zi_ai.png", "zi_wa.png", "zi_bao.png"};
        // The piece positions count from the board's lower-left corner, which is its centre (240,
        // 610) less (230, 120), or (10, 490). The first piece therefore lands at (61, 594).
        for (int i = 0; i < 5; ++i) s.put(piece[i], 240 - 230 + tx[i], 610 - 120 + ty[i]);
        s.put("an_kaishi01.png", 240, 400).put("icon_yinyuebg.png", 140, 50).put("icon_yinxiao_kai.png", 140 - 5, 55);
        s.put("guanbi.png", 430, 50);
        s.put("bg_jiantou.png", 50, 210).put("icon_bangzhu.png", 57, 217);
        s.put("bg_jiantou.png", 50, 130).put("icon_guanyu.png", 57, 137);
        s.put("bg_jiantou.png", 50, 50).put("jiantou_xia.png", 57, 57);
        // write() stands before `&& ok` in each block on purpose: the other way round, one failed
        // screen would short-circuit the writing of all later ones.
        ok = s.write(dir + "/main_menu.png") && ok;
    }
    {
        Screen s(L);
        s.put("bg_zhucaidan.png", 240, 400).put("zi_jiazai.png", 240, 500);
        ok = s.write(dir + "/first_loading.png") && ok;
    }
    {
        // Level choice page for place 0.
        Screen s(L);
        s.put("bg_xuanguan_00.png", 240, 400);
        topBar(s);
        s.put("xing_03.png", 45, 694).put("kiang01.png", 122, 680);
        s.digits("xianshi.png", 12, 15, '.', "12/60", 122, 680, 1.3);
        s.put("bg_xuanguan.png", 240, 400).put("bg_xuanguan_01.png", 237, 402);
        // Place picture's own children: title and treasure icons.
        double px = 237 - 162, py = 402 - 247;
        s.put("zi_bt_maya.png", px + 75, py + 494 - 40);
        // px and py are 75 and 155, so the three icons stand at x 175, 255 and 335, y 205.
        for (int k = 0; k < 3; ++k) s.put("mibao_0" + std::to_string(k + 1) + ".png", px + k * 80 + 100, py + 50, 0.4);
        // The left arrow is the right one turned by 180 degrees about its centre.
        s.put("jiantou_R.png", 440, 400, 1.3).put("jiantou_R.png", 40, 400, 1.3, 0.5, 0.5, 180);
        s.put("an_fanhui.png", 70, 50).put("shenqi.png", 240, 60);
        ok = s.write(dir + "/level_choice.png") && ok;
    }
    for (int place = 1; place <= 4; ++place) {
        // A place's two screens, one above the other, as the game scene stacks them.
        Screen s(L, 1600);
        // Both halves hang from their top-left corners: the first from y 1600, the second from y
        // 800, directly below an 800-high first half.
        s.put("background" + std::to_string(place) + ".png", 0, 1600, 1, 0, 1);
        s.put("background" + std::to_string(place) + "_2.png", 0, 800, 1, 0, 1);
        ok = s.write(dir + "/place" + std::to_string(place) + "_stacked.png") && ok;
    }
    {
        // Camp screen with the depth choice over it.
        Screen s(L);
        s.put("background1.png", 0, 800, 1, 0, 1);
        topBar(s);
        s.put("zi_bt_maya.png", 250, 694).put("xing_03.png", 45, 694).put("kiang01.png", 122, 680);
        s.digits("xianshi.png", 12, 15, '.', "7/60", 122, 680, 1.3);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c) {
                // Cells are numbered row by row from the top left. The first six are drawn open,
                // the other fourteen use the second picture.
                int k = r * 4 + c;
                double x = 106 * c + 70, y = 800 - 196 - 100 * r;
                if (k < 6) {
                    s.put("an_guanqia.png", x, y);
                    // The first three cells get three marks; after that k - 2 gives 1, 2 and 3 for
                    // k 3, 4 and 5, so every count appears. The marks start at x - 22 and step by
                    // 22.
                    for (int st = 0; st < (k < 3 ? 3 : k - 2); ++st) s.put("an_guanqia03.png", x - 42 + 22 * st + 20, y - 42 + 22);
                    s.digits("shuzi_25x35.png", 25, 35, '0', std::to_string(k + 1), x - 42 + 41, y - 42 + 55);
                } else {
                    s.put("an_guanqia02.png", x, y);
                }
            }
        s.put("an_fanhui.png", 70, 50).put("shenqi.png", 240, 60).put("icon_yinyuebg.png", 430, 689);
        ok = s.write(dir + "/depth_choice.png") && ok;
    }
    {
        // Playfield: the top bar and a band of gems over the ground.
        Screen s(L);
        s.put("background1_2.png", 0, 800, 1, 0, 1);
        const char* gems[6] = {"qizi_lv.png", "qizi_lan.png", "qizi_huang.png", "qizi_hong.png", "qizi_zi.png", "qizi_cheng.png"};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                // Eight columns of 60 fill the 480 width. Row 0 is centred at y 590 and row 7 at y
                // 170, so the board spans y 620 down to 140. Rows 0 to 4 hold gems, rows 5 to 7
                // are ground.
                double x = 60 * c + 30, y = 620 - 60 * r - 30;
                if (r >= 5) {
                    const char* tile = (r == 5 && c == 2) ? "dikuai_shitou02.png"
                                       : (r == 6 && c == 5) ? "dikuai_huangjin03.png"
                                       : (r == 7 && c == 1) ? "dikuai_shitou04.png"
                                       : (r == 6 && c == 3) ? "dikuai_tiekuai.png"
                                       : (r == 7 && c == 6) ? "dikuai_suipian.png"
                                       : (r == 5 && c == 6) ? "jinengsuo_lan.png" : nullptr;
                    // Ground cells with no special tile are left alone and show the background.
                    if (tile) s.put(tile, x, y);
                    continue;
                }
                // The gem depends only on the cell, so every run gives the same board. Row 2,
                // column 3 gives 6 + 15 + 6 = 27, and 27 % 6 = 3 picks qizi_hong.png.
                std::string g = gems[(r * 3 + c * 5 + r * c) % 6];
                // Inserts "02" before the four characters of ".png", so qizi_hong.png becomes
                // qizi_hong02.png for three neighbouring cells.
                if (r == 2 && c >= 2 && c <= 4) g.insert(g.size() - 4, "02");
                s.put(g, x, y);
            }
        // y 320 is the line between gem row 4 and ground row 5. Column 2 is skipped; its row 5
        // cell holds a shitou tile.
        for (int c = 0; c < 8; ++c)
            if (!(c == 2)) s.put("bu_shang.png", 60 * c + 30, 620 - 300);
        s.put("zanting.png", 450, 770).put("timecao01.png", 211, 770).put("timecao2.png", 211, 772, 1, 0.5, 0.5, 0, 0.7, 1);
        s.put("an_hong.png", 42 + 332 * 0.7, 770).digits("shuzi_20x30_2.png", 20, 30, '0', "1:05", 42 + 332 * 0.7, 770);
        // ax 0 makes the number start at x 50 and grow to the right, however many digits it has.
        s.put("icon02_zhuanshi.png", 30, 720).digits("shuzi_25x35.png", 25, 35, '0', "12480", 50, 720, 1, 0);
        s.put("icon03_jinbi.png", 250, 720).digits("shuzi_20x30.png", 20, 30, '0', "120", 320, 720);
        s.put("dikuai_suipian03.png", 390, 720).digits("shuzi_20x30.png", 20, 30, '0', "1", 440, 720);
        for (int i = 0; i < 3; ++i) s.put(i ? "xingxing_s02.png" : "xingxing_s.png", 25 + 45 * i, 675);
        for (int i = 0; i < 2; ++i) {
            // The bar is anchored at its left edge, so the 0.6 width scale shortens it from the
            // right only.
            s.put("xinxicao02_jinducao.png", 207 + 110 * i, 675).put("skillcao2.png", 170 + 110 * i, 677, 1, 0, 0.5, 0, 0.6, 1);
            s.put(i ? "jinengS_huang2_01.png" : "jinengS_lv.png", 160 + 110 * i, 675, 0.7, 0.5, 0.5, i ? 90 : 0);
        }
        // The combo badge pops up below the top bar, its middle 50 under its place (130, 670).
        s.put("zi_lianji_x.png", 130, 620).put("zi_lianji.png", 130 - 55, 620).digits("zi_ljshuzi_28x38.png", 28, 38, '0', "3", 152, 620, 1, 0);
        s.put("fengexian.png", 240, 140);
        // The band ends at y 140, exactly under the last board row. The labels inside it come
        // afterwards and stay bright.
        s.dim(120.0 / 255, 0, 140);
        s.digits("shuzi_20x30.png", 20, 30, '0', "24", 450, 123, 0.6, 1).put("zi_mi.png", 460, 123, 0.8);
        // Three glyphs of 20 at scale 0.6 are 36 wide, so an offset of 38.4 leaves a gap of 2.4
        // after the number. A sample with another digit count needs another offset.
        s.digits("shuzi_20x30.png", 20, 30, '0', "160", 14, 123, 0.6, 0).put("zi_haicha.png", 14 + 38.4, 123, 1, 0, 0.5);
        ok = s.write(dir + "/playfield.png") && ok;
    }
    {
        // The bonus clock: four quarter faces turned about the centre, both hands, the bonus text;
        // and a dug-up star flying with its light.
        Screen s(L);
        s.put("background1_2.png", 0, 800, 1, 0, 1).dim(0.4, 0, 800);
        // Each quarter is anchored at its bottom-right corner on the clock's centre. Unturned it
        // fills the upper left; 90 degrees gives the upper right, 180 the lower right and 270 the
        // lower left.
        for (double r : {0.0, 90.0, 270.0, 180.0}) s.put("time_bg.png", 240, 400, 1, 1, 0, r);
        // Both hands are anchored at their bottom edge, so they turn about the foot. The second is
        // swung 120 degrees anticlockwise.
        s.put("time_zhizhen02.png", 240, 400, 1, 0.5, 0).put("time_zhizhen.png", 240, 400, 1, 0.2, 0, -120);
        s.put("jia15s.png", 320, 400);
        // The light goes down first so that the star lies on top of it.
        s.put("guang_s.png", 240, 640).put("xingxing_02.png", 240, 640);
        s.put("guang02.png", 240, 180).put("dikuai_suipian02.png", 240, 180);
        ok = s.write(dir + "/bonus_clock.png") && ok;
    }
    {
        // Skill choice.
        Screen s(L);
        s.put("background1.png", 0, 800, 1, 0, 1);
        topBar(s);
        s.put("bg_xuanguan.png", 240, 400, 1, 0.5, 0.5, 0, 1.2, 0.93).put("bgM_jiesuan.png", 240, 523, 1, 0.5, 0.5, 0, 1, 0.5);
        s.put("bg_jineng03.png", 240, 365).put("zi_jnxz.png", 240, 670);
        const char* small[5] = {"jinengS_lv.png", "jinengS_lan.png", "jinengS_huang2_01.png", "jinengS_hong.png", "jinengS_zi.png"};
        for (int k = 0; k < 5; ++k) {
            double x = 90 + 75 * k, xp = 100 + 75 * k, yp = 475;
            s.put("xinxicao02_quan.png", x, 528).put("an_S_jineng.png", xp, yp, 0.8).put("icon03_jinbis.png", xp - 30, yp);
            s.digits("shuzi_12x22.png", 12, 22, '0', "200", xp, yp, 0.8);
            // Entry 1 stays empty here, as its lan picture is shown in the first large slot below.
            if (k != 1) s.put(small[k], x, 528, 1, 0.5, 0.5, k == 2 ? 90 : 0);
            if (k == 4) s.put("bg_jnsuo02.png", x, 528, 0.5);
            if (k == 3) s.put("icon_bky.png", x + 24, 528 - 24);  // the layer has no red gems
        }
        for (int sl = 0; sl < 3; ++sl) s.put("bg_jnsuo.png", 100 + 140 * sl, 365);
        s.put("jinengL_lan.png", 100, 365);
        s.put("an_01s.png", 240, 217);
        // Offsets count from the button's lower-left corner (158, 189), so the caption lands at
        // (203, 216).
        s.put("zi_kaishi.png", 240 - 82 + 45, 217 - 28 + 27).put("icon04_shandian.png", 240 - 82 + 95, 217 - 28 + 27);
        s.digits("shuzi_25x35.png", 25, 35, '0', "5", 240 - 82 + 124, 217 - 28 + 27);
        s.put("zi_sdjl.png", 185, 267, 0.9).digits("shuzi_20x30.png", 20, 30, '0', "18", 290, 267, 0.9).put("zi_mi.png", 345, 267);
        s.put("an_fanhui.png", 70, 50);
        ok = s.write(dir + "/skill_choice.png") && ok;
    }
    {
        // Backpack, fragment view of treasure 9 with a few missing.
        Screen s(L);
        s.put("bg_xuanguan_00.png", 0, 0, 1, 0, 0);
        topBar(s);
        s.put("bg_shenwu.png", 240, 500);
        double px = 240 - 212, py = 500 - 215;
        for (int f = 0; f < 9; ++f) {
            static const int pos[9][2] = {{167, 356}, {217, 365}, {271, 353}, {155, 309}, {217, 304}, {274, 296}, {163, 261}, {212, 242}, {269, 248}};
            // Treasure types count from 0 but picture names from 1, so type 9 uses mibao_10. The
            // 50 matches kFragmentShiftDown in FragmentLayout.h: with px 28 and py 285, the first
            // fragment lands at (195, 591). The positions are a local copy, so a change to the
            // game's fragment table has to be repeated here.
            s.put("mibao_10_" + std::to_string(f + 1) + ".png", px + pos[f][0], py + pos[f][1] - 50);
        }
        s.put("zi_sptp.png", px + 212, py + 430 - 50).put("zi_sptp02.png", px + 212, py + 85);
        s.put("bg_shenwu02.png", 240, 180);
        double sx = 240 - 220, sy = 180 - 90;
        for (int i = 0; i < 3; ++i) {
            double x = sx + 220 - 125 + 125 * i;
            s.put("mibao_1" + std::to_string(i) + ".png", x, sy + 115, 0.5);
            s.put("bg_shenwu_shuzi.png", x, sy + 30).digits("xianshi.png", 12, 15, '.', i ? "0/9" : "9/9", x, sy + 30);
            static const char* t[3] = {"zi_sptp.png", "zi_flwqz.png", "zi_tyshsf.png"};
            s.put(t[i], x, sy + 55, 0.4);
        }
        // sx + 95 is 115, the x of the first item in the row above, so the frame surrounds that
        // one.
        s.put("kuang_shenwu_act.png", sx + 95, sy + 93, 1, 0.5, 0.5, 0, 0.9, 1.2);
        s.put("jiantou_R.png", sx + 5, sy + 90, 1, 0.5, 0.5, 180).put("jiantou_R.png", sx + 435, sy + 90);
        s.put("an_fanhui.png", 70, 50);
        ok = s.write(dir + "/backpack.png") && ok;
    }
    {
        // Backpack, complete view of treasure 9: its glow turns behind it, caught mid-turn.
        Screen s(L);
        s.put("bg_xuanguan_00.png", 0, 0, 1, 0, 0);
        topBar(s);
        s.put("bg_shenwu.png", 240, 500);
        double px = 240 - 212, py = 500 - 215;
        s.put("taiyang.png", px + 211, py + 239, 0.8, 0.5, 0.5, 10);
        // (211, 239) is the panel point given by kTreasureCentreX and kTreasureCentreY; the glow
        // uses it too, so both share one centre.
        s.put("mibao_10.png", px + 211, py + 239);
        s.put("zi_sptp.png", px + 212, py + 430 - 50).put("zi_sptp02.png", px + 212, py + 85);
        s.put("an_fanhui.png", 70, 50);
        ok = s.write(dir + "/backpack_complete.png") && ok;
    }
    {
        // Time-up panel and a dialog.
        Screen s(L);
        s.put("background1_2.png", 0, 800, 1, 0, 1).dim(0.6, 0, 800);
        s.put("bgM_jiesuan.png", 240, 400);
        double pl = 240 - 210, pb = 400 - 160;
        // The panel's lower-left corner is (30, 240), so the heading stands at y 610, 50 above a
        // 320-high panel.
        s.put("zi_shijiandao.png", pl + 210, pb + 320 + 50).put("zi_gmsj.png", pl + 210, pb + 250);
        s.put("anL_lv.png", pl + 210, pb + 130);
        double bl = pl + 210 - 100, bb = pb + 130 - 36;
        // Counts from the button's own lower-left corner, (140, 334).
        s.put("icon04_shandian.png", bl + 111, bb + 34).put("jia20s.png", bl + 49, bb + 36, 1, 0.5, 0.5, 0, 0.8, 1);
        s.digits("shuzi_25x35.png", 25, 35, '0', "3", bl + 154, bb + 36);
        s.put("an_fanhui.png", pl + 210, pb + 50);
        ok = s.write(dir + "/time_up.png") && ok;
    }
    {
        Screen s(L);
        s.put("background2.png", 0, 800, 1, 0, 1).dim(0.5, 0, 800);
        s.put("zi_yxzt.png", 240, 640);
        const char* t[4] = {"zi_zt_jxyx.png", "zi_zt_cxks.png", "zi_zt_bz.png", "zi_zt_fhzcd.png"};
        for (int i = 0; i < 4; ++i) s.put("an_zanting.png", 240, 460 - 90 * i).put(t[i], 240, 460 - 90 * i);
        ok = s.write(dir + "/pause.png") && ok;
    }
    {
        Screen s(L);
        s.put("background3.png", 0, 800, 1, 0, 1).dim(0.5, 0, 800);
        s.put("bgM_jiesuan.png", 240, 400).put("zi_hzcd.png", 240, 430);
        // 105 and 315 are a quarter and three quarters of a 420-wide panel, which puts the buttons
        // at x 135 and 345.
        s.put("an_jn.png", 240 - 210 + 105, 400 - 160 + 45).put("zi_queding.png", 240 - 210 + 105, 400 - 160 + 45);
        s.put("an_jn.png", 240 - 210 + 315, 400 - 160 + 45).put("zi_quxiao.png", 240 - 210 + 315, 400 - 160 + 45);
        ok = s.write(dir + "/dialog.png") && ok;
    }
    {
        // Appraisal.
        Screen s(L);
        s.put("background4.png", 0, 800, 1, 0, 1);
        topBar(s);
        s.put("bg_xuanguan.png", 240, 400, 1, 0.5, 0.5, 0, 1.2, 0.93).put("bgM_jiesuan.png", 240, 487, 1, 0.5, 0.5, 0, 1, 0.8);
        s.put("zi_spjd.png", 240, 688).put("an_mibao.png", 240, 487).digits("shuzi_25x35_02.png", 25, 35, '0', ":2", 240 - 75 + 90, 487 - 95 + 10);
        s.put("an_01.png", 240, 310).put("zi_jd.png", 240 - 120 + 67, 310, 0.9).put("icon03_jinbi.png", 240 - 120 + 131, 310, 0.9);
        s.digits("shuzi_20x30.png", 20, 30, '0', "300", 240 - 120 + 185, 310);
        s.put("an_01s.png", 240, 230, 1.1).put("zi_dq.png", 240, 230, 0.9);
        // Gold instead of a fragment: the coin, and the number on its "+" plate.
        s.put("icon03_jinbi.png", 240, 487).put("an_jdjg.png", 276, 467, 1, 1, 0.5);
        s.digits("shuzi_20x30.png", 20, 30, '0', "63", 270, 467, 0.8, 1);
        ok = s.write(dir + "/appraisal.png") && ok;
    }
    {
        // Grade evaluation, two stars won.
        Screen s(L);
        s.put("background2.png", 0, 800, 1, 0, 1);
        topBar(s);
        s.put("bg_xuanguan.png", 240, 400, 1, 0.5, 0.5, 0, 1.2, 0.93).put("bgM_jiesuan.png", 240, 347);
        s.put("an_01.png", 240, 560).digits("shuzi_25x35.png", 25, 35, '0', "12480", 240, 560);
        for (int i = 0; i < 2; ++i) {
            s.put(i ? "icon04_shandian.png" : "icon03_jinbi.png", 170 * i + 135, 445, 1.2);
            s.digits("shuzi_20x30.png", 20, 30, '0', i ? "5" : "144", 170 * i + 200, 445);
        }
        const double sx[3] = {170, 240, 310}, sy[3] = {357, 387, 357};
        // All three places are drawn first, then the won stars over the first two, which leaves
        // the third showing its empty picture.
        for (int i = 0; i < 3; ++i) s.put("xingxing_03.png", sx[i], sy[i], 1.3);
        for (int i = 0; i < 2; ++i) s.put("xingxing_s.png", sx[i], sy[i] - 1, 1.3);
        s.put("zi_cjtj.png", 240, 680).put("zi_dqsd.png", 170, 286).digits("shuzi_20x30.png", 20, 30, '0', "24", 295, 286);
        s.put("zi_mi.png", 360, 286, 1.2).put("zi_sdjl.png", 170, 236, 0.8);
        s.digits("shuzi_20x30.png", 20, 30, '0', "24", 280, 237, 0.8).put("zi_mi.png", 330, 237);
        s.put("zi_xjl.png", 395, 244, 1, 0.5, 0.5, -8);  // deeper than the old record
        s.put("an_fanhui.png", 70, 50);
        ok = s.write(dir + "/grade.png") && ok;
    }
    {
        // Tutorial intro.
        Screen s(L);
        s.put("background1.png", 0, 0, 1, 0, 0).put("jiaoxue/jiaoxue_ren.png", 136, 0, 1, 0, 0);
        for (int i = 1; i <= 8; ++i) {
            char n[40];
            std::snprintf(n, sizeof n, "jiaoxue/shuoming_%02d.png", i);
            // The lines run from y 650 down to 370 in steps of 40, and the closing line below
            // continues the step at 330. These names include a folder, so the lookup must know
            // file paths as well as frame names.
            s.put(n, 240, 650 - 40 * (i - 1) - 40 + 40);
        }
        s.put("zi_djjx.png", 240, 650 - 40 * 8);
        ok = s.write(dir + "/tutorial.png") && ok;
    }
    {
        // About: the card over the main menu's picture.
        Screen s(L);
        s.put("bg_zhucaidan.png", 240, 400).put("guanyu.png", 240, 460).put("an_fanhui.png", 70, 50);
        ok = s.write(dir + "/about.png") && ok;
    }
    return ok;
}

}  // namespace art

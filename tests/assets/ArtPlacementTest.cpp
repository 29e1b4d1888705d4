// Built pictures against what the screens put over, under or around them: text the back button
// would hide, digits that must survive a black tint, a glow that must show past its treasure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../tools/assets/art/FragmentLayout.h"
#include "FramePixels.h"
#include "engine/asset/TextureCache.h"
#include "extension/advance/SpriteButton.h"

namespace {

const std::string kDir = CAIRNFOLDS_ASSETS_DIR;

Pixels fileImage(const std::string& name) {
    engine::Texture* t = engine::TextureCache::shared().addImage(kDir + "/" + name);
    if (!t) return {};
    return Pixels{t->getPixelsWide(), t->getPixelsHigh(), t->getPixels()};
}

engine::SpriteFrame* menuFrame(const std::string& name) {
    auto& cache = engine::SpriteFrameCache::shared();
    cache.addSpriteFramesWithFile(kDir + "/data_menu.plist", kDir + "/data_menu.pvr.ccz");
    return cache.getSpriteFrameByName(name);
}

int luma(const uint8_t* p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000; }

engine::SpriteFrame* sheetFrame(const std::string& sheet, const std::string& name) {
    auto& cache = engine::SpriteFrameCache::shared();
    cache.addSpriteFramesWithFile(kDir + "/" + sheet + ".plist", kDir + "/" + sheet + ".pvr.ccz");
    return cache.getSpriteFrameByName(name);
}

// A picture's silhouette on a square of n x n: its ink box, kept in its proportions, scaled to
// the square's side and centred, so shapes compare whatever their size.
std::vector<bool> silhouette(const Pixels& p, int n = 32) {
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y)[3] > 128) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    std::vector<bool> out(std::size_t(n * n), false);
    if (x1 < 0) return out;
    const double side = std::max(x1 - x0, y1 - y0) + 1;
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) {
            const int x = int(std::floor(cx + ((u + 0.5) / n - 0.5) * side));
            const int y = int(std::floor(cy + ((v + 0.5) / n - 0.5) * side));
            out[std::size_t(v * n + u)] = x >= 0 && y >= 0 && x < p.w && y < p.h && p.at(x, y)[3] > 128;
        }
    return out;
}

// Intersection over union of two silhouettes: 1 for the same shape.
double sameness(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / either : 1;
}

TEST(ArtPlacement, HelpPictureLeavesTheBackButtonsCornerEmpty) {
    Pixels help = fileImage("bangzhu.png");
    ASSERT_GT(help.w, 0) << "bangzhu.png missing in " << kDir;
    engine::SpriteFrame* button = menuFrame("an_fanhui.png");
    ASSERT_NE(button, nullptr);
    // Scrolled to its end the picture's bottom edge is 10 points up; the button is centred on
    // (70, 50) and grows while pressed.
    const double bw = button->getOriginalSize().width * SpriteButton::kZoomScale;
    const double bh = button->getOriginalSize().height * SpriteButton::kZoomScale;
    const int rowTop = help.h - int(std::ceil(50 + bh / 2 - 10)) - 6;  // a little air above it
    const int rowBottom = help.h - 20;                                // above the frame's rim
    const int x0 = 30, x1 = int(std::ceil(70 + bw / 2)) + 6;          // inside the frame
    ASSERT_GT(rowBottom, rowTop);
    int ink = 0;
    for (int y = rowTop; y < rowBottom; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = help.at(x, y);
            // Text is outlined in the near-black ink; the parchment never comes close to it.
            if (p[3] > 200 && luma(p) < 110) ++ink;
        }
    EXPECT_EQ(ink, 0) << "text under the back button, rows " << rowTop << "-" << rowBottom;
}

TEST(ArtPlacement, StarTotalDigitsAreLightWithOpenHoles) {
    // Tinted black on the light star box only the shape counts, so a dark rim would close the
    // holes; untinted on the backpack's dark plates the glyphs themselves must be light.
    Pixels atlas = fileImage("xianshi.png");
    ASSERT_EQ(atlas.w, 12 * 12);
    ASSERT_EQ(atlas.h, 15);
    int dark = 0;
    for (int y = 0; y < atlas.h; ++y)
        for (int x = 0; x < atlas.w; ++x)
            if (atlas.at(x, y)[3] > 32 && luma(atlas.at(x, y)) < 200) ++dark;
    EXPECT_EQ(dark, 0);

    // '0' is the third cell: across its middle row, ink, then a clear hole, then ink again.
    const int cell = 2 * 12, mid = atlas.h / 2;
    int state = 0;  // 0 before the left stroke, 1 on it, 2 in the hole, 3 on the right stroke
    for (int x = cell; x < cell + 12; ++x) {
        const uint8_t a = atlas.at(x, mid)[3];
        if (a > 160 && (state == 0 || state == 2)) ++state;
        else if (a < 40 && state == 1) state = 2;
    }
    EXPECT_EQ(state, 3) << "the 0's hole is filled or its strokes are missing";
}

TEST(ArtPlacement, TreasureGlowReachesPastTheTreasure) {
    engine::SpriteFrame* f = menuFrame("taiyang.png");
    ASSERT_NE(f, nullptr);
    Pixels sun = untrimmed(f);
    // The backpack shows the glow at 0.8 behind the whole treasure; look just past its sides.
    const double scale = 0.8;
    const double r = (art::kTreasureSize / 2.0 + 12) / scale;
    ASSERT_LT(r, sun.w / 2.0) << "the glow ends under the treasure";
    const int samples = 720;
    int lit = 0, peak = 0;
    for (int i = 0; i < samples; ++i) {
        const double a = i * 2 * M_PI / samples;
        const int x = int(sun.w / 2.0 + r * std::cos(a)), y = int(sun.h / 2.0 + r * std::sin(a));
        const int alpha = sun.at(x, y)[3];
        peak = std::max(peak, alpha);
        lit += alpha > 64;
    }
    EXPECT_GT(peak, 110);
    EXPECT_GT(lit, samples / 5);
}

TEST(ArtPlacement, ComboWordStaysOnScreenLeftOfItsBadge) {
    // The round hangs its word off the badge's left edge, with the badge centred at x 130.
    auto& cache = engine::SpriteFrameCache::shared();
    cache.addSpriteFramesWithFile(kDir + "/data_wenzi.plist", kDir + "/data_wenzi.pvr.ccz");
    engine::SpriteFrame* badge = cache.getSpriteFrameByName("zi_lianji_x.png");
    engine::SpriteFrame* word = cache.getSpriteFrameByName("zi_lianji.png");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(word, nullptr);
    const double badgeLeft = 130 - badge->getOriginalSize().width / 2;
    EXPECT_GE(badgeLeft - word->getOriginalSize().width, 4) << "the combo word runs off the screen";
}

TEST(ArtPlacement, EveryGemHasAShapeOfItsOwnAndNoneIsAStar) {
    // Told apart without their colours: by shape alone, from each other and from the buried
    // stars and the top bar's star slots.
    const char* gems[6] = {"qizi_lv.png", "qizi_lan.png", "qizi_huang.png", "qizi_hong.png", "qizi_zi.png", "qizi_cheng.png"};
    std::vector<std::vector<bool>> shapes;
    for (const char* g : gems) {
        engine::SpriteFrame* f = sheetFrame("datapic1", g);
        ASSERT_NE(f, nullptr) << g;
        shapes.push_back(silhouette(untrimmed(f)));
    }
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            EXPECT_LT(sameness(shapes[std::size_t(i)], shapes[std::size_t(j)]), 0.9) << gems[i] << " and " << gems[j];
    for (const char* star : {"xingxing_s.png", "xingxing_s02.png", "xingxing_02.png"}) {
        engine::SpriteFrame* f = sheetFrame("datapic1", star);
        ASSERT_NE(f, nullptr) << star;
        const std::vector<bool> s = silhouette(untrimmed(f));
        for (int i = 0; i < 6; ++i) EXPECT_LT(sameness(shapes[std::size_t(i)], s), 0.8) << gems[i] << " looks like " << star;
    }
}

TEST(ArtPlacement, IronReadsAsBrightColdMetalUnlikeOreAndBedrock) {
    struct Look {
        double luma = 0, chroma = 0, sheen = 0, gold = 0;
    };
    auto look = [](const char* name) {
        Look l;
        engine::SpriteFrame* f = sheetFrame("data_kuangtu", name);
        EXPECT_NE(f, nullptr) << name;
        if (!f) return l;
        const Pixels p = untrimmed(f);
        int ink = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const uint8_t* c = p.at(x, y);
                if (c[3] < 200) continue;
                ++ink;
                l.luma += luma(c);
                l.chroma += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
                l.sheen += luma(c) > 190;
                l.gold += c[0] > 170 && c[1] > 120 && c[2] < 90;  // the nuggets' warm yellow
            }
        if (ink) l.luma /= ink, l.chroma /= ink, l.sheen /= ink, l.gold /= ink;
        return l;
    };
    const Look iron = look("dikuai_tiekuai.png"), ore = look("dikuai_huangjin03.png"), bedrock = look("dikuai_shitou04.png");
    EXPECT_LT(iron.chroma, 30) << "metal is grey";
    EXPECT_GT(iron.sheen, 0.1) << "with a bright polish";
    EXPECT_LT(iron.gold, 0.005) << "and no gold in it";
    EXPECT_GT(ore.gold, 0.05);
    EXPECT_GT(iron.luma, bedrock.luma + 40) << "the bedrock is dark";
}

TEST(ArtPlacement, TheClockPlateFitsBesideTheLeftEdgeAtZero) {
    // At 0:00 the clock's label stands 42 points from the left edge, its plate centred on it.
    engine::SpriteFrame* plate = menuFrame("an_hong.png");
    ASSERT_NE(plate, nullptr);
    EXPECT_LE(plate->getOriginalSize().width / 2, 42);
    EXPECT_GE(plate->getOriginalSize().width, 4 * 20) << "narrower than \"0:00\"";
}

}  // namespace

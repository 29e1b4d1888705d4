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

}  // namespace

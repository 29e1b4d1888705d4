// A sheet as a packer writes it (one frame upright, one stored turned, one trimmed), loaded
// through the frame cache and drawn by sprites: all three must show the same picture, the
// trimmed one in its place inside the untrimmed size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/asset/FileUtils.h"
#include "engine/asset/Plist.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr int kSheet = 128, kArtW = 40, kArtH = 24, kScale = 3;

// Four coloured quadrants and a white bar along the top: any turn or mirror shows.
RgbaColor art(int u, int v) {
    if (v < 4) return {255, 255, 255, 255};
    bool right = u >= kArtW / 2, bottom = v >= kArtH / 2 + 2;
    if (!right && !bottom) return {220, 40, 40, 255};
    if (right && !bottom) return {40, 200, 60, 255};
    if (!right) return {50, 80, 230, 255};
    return {240, 210, 40, 255};
}

std::vector<uint8_t> sheetPixels() {
    std::vector<uint8_t> px(kSheet * kSheet * 4, 0);
    auto put = [&](int x, int y, RgbaColor c) {
        uint8_t* p = &px[(size_t(y) * kSheet + size_t(x)) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    for (int v = 0; v < kArtH; ++v)
        for (int u = 0; u < kArtW; ++u) {
            put(u, v, art(u, v));                          // upright at (0,0)
            put(64 + (kArtH - 1 - v), u, art(u, v));       // turned clockwise at (64,0)
            put(u, 64 + v, art(u, v));                     // trimmed piece at (0,64)
        }
    return px;
}

const char* kSheetPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>up.png</key><dict>
      <key>aliases</key><array/><key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSize</key><string>{40,24}</string><key>spriteSourceSize</key><string>{40,24}</string>
      <key>textureRect</key><string>{{0,0},{40,24}}</string><key>textureRotated</key><false/>
    </dict>
    <key>turned.png</key><dict>
      <key>aliases</key><array/><key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSize</key><string>{40,24}</string><key>spriteSourceSize</key><string>{40,24}</string>
      <key>textureRect</key><string>{{64,0},{40,24}}</string><key>textureRotated</key><true/>
    </dict>
    <key>trim.png</key><dict>
      <key>aliases</key><array/>
      <key>sourceColorRect</key><string>{{10,30},{40,24}}</string>
      <key>spriteOffset</key><string>{0,-12}</string>
      <key>spriteSize</key><string>{40,24}</string><key>spriteSourceSize</key><string>{60,60}</string>
      <key>textureRect</key><string>{{0,64},{40,24}}</string><key>textureRotated</key><false/>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>3</integer><key>size</key><string>{128,128}</string>
    <key>textureFileName</key><string>frames.pvr.ccz</string>
  </dict>
</dict></plist>)";

class SheetFramesRender : public ::testing::Test {
protected:
    void TearDown() override {
        SpriteFrameCache::shared().removeSpriteFrames();
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_ = std::filesystem::path(::testing::TempDir()) / "cairnfolds_sheet_frames";
};

}  // namespace

TEST_F(SheetFramesRender, RotatedAndTrimmedFramesDrawLikeTheUprightOne) {
    std::filesystem::create_directories(dir_);
    auto px = sheetPixels();
    auto ccz = encodePvrCcz(kSheet, kSheet, px.data());
    std::ofstream((dir_ / "frames.pvr.ccz").string(), std::ios::binary).write(reinterpret_cast<const char*>(ccz.data()), std::streamsize(ccz.size()));
    std::ofstream((dir_ / "frames.plist").string()) << kSheetPlist;
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile((dir_ / "frames.plist").string()));

    auto renderer = Renderer::createOffscreen(480, 800);
    ASSERT_NE(renderer, nullptr);
    // Centres in design points (y up); the trimmed sprite is 60x60 untrimmed.
    struct Shown { const char* frame; Vec2 centre; };
    const Shown shown[] = {{"up.png", {100, 650}}, {"turned.png", {240, 650}}, {"trim.png", {380, 650}}};
    renderer->beginFrame();
    for (const auto& s : shown) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(s.frame);
        ASSERT_NE(sprite, nullptr) << s.frame;
        sprite->setPosition(s.centre);
        sprite->setScale(kScale);
        sprite->visit(*renderer, AffineTransform::identity());
    }
    int w = 0, h = 0;
    auto shot = renderer->readPixels(&w, &h);
    ASSERT_EQ(w, 480);
    auto screen = [&](float x, float yUp) {
        const uint8_t* p = &shot[(size_t(800 - 1 - int(yUp)) * 480 + size_t(x)) * 4];
        return RgbaColor{p[0], p[1], p[2], p[3]};
    };
    auto close = [](RgbaColor a, RgbaColor b) {
        return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
    };

    std::filesystem::create_directories(std::string(CAIRNFOLDS_BINARY_DIR) + "/screenshots");
    renderer->saveScreenshot(std::string(CAIRNFOLDS_BINARY_DIR) + "/screenshots/sheet_frames.png");

    // Sample the middle of every art pixel away from a colour edge (the rasteriser may round an
    // edge by a screen pixel or two); a turn, a mirror or a misplaced trim moves whole areas.
    auto interior = [](int u, int v) {
        for (int dv = -1; dv <= 1; ++dv)
            for (int du = -1; du <= 1; ++du) {
                int uu = std::clamp(u + du, 0, kArtW - 1), vv = std::clamp(v + dv, 0, kArtH - 1);
                RgbaColor a = art(u, v), b = art(uu, vv);
                if (a.r != b.r || a.g != b.g || a.b != b.b) return false;
            }
        return true;
    };
    for (const auto& s : shown) {
        // Top-left of the art in design points: the untrimmed box's top-left plus the art's
        // place in it (sourceColorRect, y down).
        bool trimmed = std::string(s.frame) == "trim.png";
        Size box = trimmed ? Size(60, 60) : Size(kArtW, kArtH);
        Vec2 inset = trimmed ? Vec2(10, 30) : Vec2(0, 0);
        float left = s.centre.x - box.width * kScale / 2 + inset.x * kScale;
        float top = s.centre.y + box.height * kScale / 2 - inset.y * kScale;
        int wrong = 0, checked = 0;
        for (int v = 0; v < kArtH; ++v)
            for (int u = 0; u < kArtW; ++u) {
                if (!interior(u, v)) continue;
                ++checked;
                wrong += !close(screen(left + (u + 0.5f) * kScale, top - (v + 0.5f) * kScale), art(u, v));
            }
        EXPECT_GT(checked, kArtW * kArtH / 2);
        EXPECT_EQ(wrong, 0) << s.frame << ": art pixels misplaced";
        // The drawn area's corners, to the screen pixel.
        auto lit = [&](float x, float y) { RgbaColor c = screen(x, y); return c.r + c.g + c.b > 0; };
        EXPECT_TRUE(lit(left + 1, top - 1) && lit(left + kArtW * kScale - 2, top - kArtH * kScale + 2)) << s.frame;
        EXPECT_FALSE(lit(left - 2, top - 1) || lit(left + 1, top + 2)) << s.frame << ": drawn beyond its top-left";
        EXPECT_FALSE(lit(left + kArtW * kScale + 2, top - kArtH * kScale + 2) || lit(left + 1, top - kArtH * kScale - 2))
            << s.frame << ": drawn beyond its bottom-right";
    }
    // Nothing of the trimmed sprite spills above its art: the transparent top of its box is black.
    RgbaColor above = screen(380, 650 + 30 * kScale - 5);
    EXPECT_EQ(above.r + above.g + above.b, 0);
}

// Quads reaching far outside the target, as a tall scrolling picture does, draw exactly
// their visible part.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/asset/Texture2D.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr int kBands = 10;
const Color4B kBandColours[kBands] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255}, {255, 255, 0, 255},
                                      {0, 255, 255, 255}, {255, 0, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255},
                                      {0, 0, 128, 255},   {255, 255, 255, 255}};

// As large as the help picture: 480 wide, one flat 160-texel band per colour, top to bottom.
Texture2D* bandTexture() {
    constexpr int w = 480, band = 160, h = band * kBands;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = kBandColours[y / band];
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    return Texture2D::createWithPixels(w, h, px);
}

Color4B pixelAt(const std::vector<uint8_t>& px, int w, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class ClipRenderTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::shared().drain(); }
};

TEST_F(ClipRenderTest, TallQuadShowsTheBandOfItsTextureThatIsOnScreen) {
    // The quad is 8000 points tall, top at 4800, so the screen (0..800) shows texture rows
    // 0.5..0.6 of the way down: band 5 alone.
    auto renderer = Renderer::createOffscreen(480, 800);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    Texture2D* texture = bandTexture();
    const Color4B white{255, 255, 255, 255};
    Quad q;
    q.tl = {{0, 4800}, white, 0, 0};
    q.bl = {{0, -3200}, white, 0, 1};
    q.tr = {{480, 4800}, white, 1, 0};
    q.br = {{480, -3200}, white, 1, 1};
    renderer->drawQuads(texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    int w = 0, h = 0;
    const auto px = renderer->readPixels(&w, &h);
    ASSERT_EQ(w, 480);
    for (int y : {2, 200, 400, 600, 797})
        for (int x : {2, 240, 477}) {
            const Color4B got = pixelAt(px, w, x, y), want = kBandColours[5];
            EXPECT_NEAR(got.r, want.r, 3) << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 3) << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 3) << x << "," << y;
        }
}

TEST_F(ClipRenderTest, HugeTurnedQuadCoversTheScreenWithoutTearing) {
    auto renderer = Renderer::createOffscreen(96, 160);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    // One flat colour, turned 30 degrees, 20000 points across: every pixel is inside it.
    std::vector<uint8_t> green(16 * 16 * 4);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 200, green[i + 3] = 255;
    Texture2D* texture = Texture2D::createWithPixels(16, 16, green);
    const float r = 30 * float(M_PI) / 180, c = std::cos(r), s = std::sin(r), half = 10000;
    auto at = [&](float x, float y) { return Vec2{240 + x * c - y * s, 400 + x * s + y * c}; };
    const Color4B white{255, 255, 255, 255};
    Quad q;
    q.tl = {at(-half, half), white, 0, 0};
    q.bl = {at(-half, -half), white, 0, 1};
    q.tr = {at(half, half), white, 1, 0};
    q.br = {at(half, -half), white, 1, 1};
    renderer->drawQuads(texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    int w = 0, h = 0;
    const auto px = renderer->readPixels(&w, &h);
    for (int y = 0; y < h; y += 9)
        for (int x = 0; x < w; x += 7) EXPECT_NEAR(pixelAt(px, w, x, y).g, 200, 3) << x << "," << y;
}

}  // namespace

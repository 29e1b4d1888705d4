// Quads reaching far outside the target, as a tall scrolling picture does, and quads too large
// for SDL's software blitter draw exactly their visible part.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/asset/Texture.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr int kBands = 10;
const RgbaColor kBandColours[kBands] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255}, {255, 255, 0, 255},
                                      {0, 255, 255, 255}, {255, 0, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255},
                                      {0, 0, 128, 255},   {255, 255, 255, 255}};

// As large as the help picture: 480 wide, one flat 160-texel band per colour, top to bottom.
Texture* bandTexture() {
    constexpr int w = 480, band = 160, h = band * kBands;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const RgbaColor c = kBandColours[y / band];
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    return Texture::createWithPixels(w, h, px);
}

RgbaColor pixelAt(const std::vector<uint8_t>& px, int w, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A white-tinted quad of the whole texture, centred on the design centre (240, 400), with the
// given half sizes, turned counter-clockwise by degrees.
Quad turnedQuad(float halfW, float halfH, float degrees) {
    const float r = degrees * float(M_PI) / 180, c = std::cos(r), s = std::sin(r);
    auto at = [&](float x, float y) { return Vec2{240 + x * c - y * s, 400 + x * s + y * c}; };
    const RgbaColor white{255, 255, 255, 255};
    Quad q;
    q.tl = {at(-halfW, halfH), white, 0, 0};
    q.bl = {at(-halfW, -halfH), white, 0, 1};
    q.tr = {at(halfW, halfH), white, 1, 0};
    q.br = {at(halfW, -halfH), white, 1, 1};
    return q;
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
    Texture* texture = bandTexture();
    const RgbaColor white{255, 255, 255, 255};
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
            const RgbaColor got = pixelAt(px, w, x, y), want = kBandColours[5];
            EXPECT_NEAR(got.r, want.r, 3) << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 3) << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 3) << x << "," << y;
        }
}

TEST_F(ClipRenderTest, LargePictureDrawsEveryBandWhereItBelongs) {
    // SDL's software blitter overflows on triangles whose area times texel reach is too large:
    // the help picture with its bottom near the screen's, or a whole-screen picture drawn at
    // twice the design size.
    struct Case {
        int targetW, targetH;
        float top, bottom;
    };
    const Case cases[] = {{480, 800, 1610, 10}, {480, 800, 864, 10}, {480, 800, 1610, 100}, {960, 1600, 800, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetW) + " wide, top " + std::to_string(int(c.top)) + ", bottom " +
                     std::to_string(int(c.bottom)));
        auto renderer = Renderer::createOffscreen(c.targetW, c.targetH);
        ASSERT_TRUE(renderer);
        renderer->beginFrame();
        Texture* texture = bandTexture();
        const RgbaColor white{255, 255, 255, 255};
        Quad q;
        q.tl = {{0, c.top}, white, 0, 0};
        q.bl = {{0, c.bottom}, white, 0, 1};
        q.tr = {{480, c.top}, white, 1, 0};
        q.br = {{480, c.bottom}, white, 1, 1};
        renderer->drawQuads(texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
        int w = 0, h = 0;
        const auto px = renderer->readPixels(&w, &h);
        ASSERT_EQ(w, c.targetW);
        const float scale = float(c.targetW) / 480;
        int sampled = 0;
        for (int band = 0; band < kBands; ++band) {
            const float designY = c.top - (float(band) + 0.5f) / kBands * (c.top - c.bottom);
            if (designY < 1 || designY > 799) continue;
            const int y = int((800 - designY) * scale);
            for (int x : {2, c.targetW / 2, c.targetW - 3}) {
                const RgbaColor got = pixelAt(px, w, x, y), want = kBandColours[band];
                EXPECT_NEAR(got.r, want.r, 3) << "band " << band << " at " << x << "," << y;
                EXPECT_NEAR(got.g, want.g, 3) << "band " << band << " at " << x << "," << y;
                EXPECT_NEAR(got.b, want.b, 3) << "band " << band << " at " << x << "," << y;
                ++sampled;
            }
        }
        EXPECT_GE(sampled, 12);
    }
}

TEST_F(ClipRenderTest, PiecesOfATranslucentPictureMeetWithoutSeams) {
    // A seam drawn twice would blend darker, one left out would show the clear colour.
    auto renderer = Renderer::createOffscreen(480, 800);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    constexpr int texW = 480, texH = 1600;
    std::vector<uint8_t> px(size_t(texW) * texH * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 1] = 100, px[i + 2] = 50, px[i + 3] = 128;
    Texture* texture = Texture::createWithPixels(texW, texH, px);
    const RgbaColor white{255, 255, 255, 255};
    Quad q;
    q.tl = {{0, 1610}, white, 0, 0};
    q.bl = {{0, 10}, white, 0, 1};
    q.tr = {{480, 1610}, white, 1, 0};
    q.br = {{480, 10}, white, 1, 1};
    renderer->drawQuads(texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    int w = 0, h = 0;
    const auto out = renderer->readPixels(&w, &h);
    const RgbaColor first = pixelAt(out, w, 240, 0);
    EXPECT_GT(first.r, 20);
    for (int y = 0; y < 789; ++y)
        for (int x : {1, 240, 478}) {
            const RgbaColor got = pixelAt(out, w, x, y);
            ASSERT_NEAR(got.r, first.r, 2) << x << "," << y;
            ASSERT_NEAR(got.g, first.g, 2) << x << "," << y;
        }
}

TEST_F(ClipRenderTest, HugeTurnedQuadCoversTheScreenWithoutTearing) {
    auto renderer = Renderer::createOffscreen(96, 160);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    // One flat colour, turned 30 degrees, 20000 points across: every pixel is inside it.
    std::vector<uint8_t> green(16 * 16 * 4);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 200, green[i + 3] = 255;
    Texture* texture = Texture::createWithPixels(16, 16, green);
    const Quad q = turnedQuad(10000, 10000, 30);
    renderer->drawQuads(texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    int w = 0, h = 0;
    const auto px = renderer->readPixels(&w, &h);
    for (int y = 0; y < h; y += 9)
        for (int x = 0; x < w; x += 7) EXPECT_NEAR(pixelAt(px, w, x, y).g, 200, 3) << x << "," << y;
}

TEST_F(ClipRenderTest, TurnedLargePictureKeepsItsBands) {
    // Turned, the cut leaves triangles rather than a quad; at twice the design size they are
    // too large for SDL whole.
    auto renderer = Renderer::createOffscreen(960, 1600);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    Texture* texture = bandTexture();
    const float r = 30 * float(M_PI) / 180, c = std::cos(r), s = std::sin(r), halfW = 600, halfH = 2000;
    const Quad q = turnedQuad(halfW, halfH, 30);
    renderer->drawQuads(texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    int w = 0, h = 0;
    const auto px = renderer->readPixels(&w, &h);
    int sampled = 0;
    ASSERT_EQ(w, 960);
    for (int y = 4; y < h; y += 37)
        for (int x = 3; x < w; x += 29) {
            const float dx = (float(x) + 0.5f) / 2 - 240, dy = 800 - (float(y) + 0.5f) / 2 - 400;
            const float v = (halfH - (-dx * s + dy * c)) / (2 * halfH) * kBands;
            if (std::fabs(v - std::round(v)) < 0.02f) continue;  // too near a band's edge
            const RgbaColor got = pixelAt(px, w, x, y), want = kBandColours[int(v)];
            EXPECT_NEAR(got.r, want.r, 3) << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 3) << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 3) << x << "," << y;
            ++sampled;
        }
    EXPECT_GT(sampled, 100);
}

}  // namespace

TEST_F(ClipRenderTest, QuarterTurnedQuadTurnsItsPictureRatherThanMirroringIt) {
    // Left half red, right half clear: turned counter-clockwise, the red half goes to the
    // bottom at 90 degrees, the right at 180, the top at 270.
    std::vector<uint8_t> px(40 * 40 * 4);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = &px[(size_t(y) * 40 + x) * 4];
            p[0] = 255, p[3] = 255;
        }
    struct Case {
        float degrees;
        int redX, redY, clearX, clearY;  // design offsets from the quad's centre
    };
    const Case cases[] = {{0, -25, 0, 25, 0}, {90, 0, -25, 0, 25}, {180, 25, 0, -25, 0}, {270, 0, 25, 0, -25}};
    for (const Case& c : cases) {
        auto renderer = Renderer::createOffscreen(480, 800);
        ASSERT_TRUE(renderer);
        renderer->beginFrame();
        Texture* texture = Texture::createWithPixels(40, 40, px);
        const Quad q = turnedQuad(50, 50, c.degrees);
        renderer->drawQuads(texture, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
        int w = 0, h = 0;
        const auto out = renderer->readPixels(&w, &h);
        // Pixel rows run top to bottom; design y runs up.
        EXPECT_GT(pixelAt(out, w, 240 + c.redX, 400 - c.redY).r, 200) << c.degrees;
        EXPECT_LT(pixelAt(out, w, 240 + c.clearX, 400 - c.clearY).r, 50) << c.degrees;
        AutoreleasePool::shared().drain();
    }
}

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/asset/Texture.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Design 480 x 800 on a 48 x 80 target: one pixel is 10 x 10 design points.
constexpr int kW = 48, kH = 80;

Quad rectQuad(float x, float y, float w, float h, RgbaColor c = {255, 255, 255, 255}) {
    Quad q;
    q.tl = {{x, y + h}, c, 0, 0};
    q.bl = {{x, y}, c, 0, 1};
    q.tr = {{x + w, y + h}, c, 1, 0};
    q.br = {{x + w, y}, c, 1, 1};
    return q;
}

// The quad of a w x h rectangle centred on (cx, cy), turned counter-clockwise by degrees.
Quad rotatedQuad(float cx, float cy, float w, float h, float degrees) {
    const float r = degrees * float(M_PI) / 180.0f, c = std::cos(r), s = std::sin(r);
    auto at = [&](float x, float y) { return Vec2{cx + x * c - y * s, cy + x * s + y * c}; };
    Quad q = rectQuad(0, 0, 0, 0);
    q.tl.position = at(-w / 2, h / 2);
    q.bl.position = at(-w / 2, -h / 2);
    q.tr.position = at(w / 2, h / 2);
    q.br.position = at(w / 2, -h / 2);
    return q;
}

struct Pixels {
    std::vector<uint8_t> data;
    int w = 0, h = 0;
    RgbaColor at(int x, int y) const {
        const uint8_t* p = &data[(size_t(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Pixels read(Renderer& r) {
    Pixels p;
    p.data = r.readPixels(&p.w, &p.h);
    return p;
}

// Pixel (px, py) counted from the top-left of the target.
void expectColor(const Pixels& p, int px, int py, RgbaColor want, int tolerance = 3) {
    RgbaColor got = p.at(px, py);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << px << "," << py;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << px << "," << py;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << px << "," << py;
}

// 16 x 16 in four flat quarters: red green on top, blue white below. (SDL's software triangle
// rasteriser stretches a texture by up to a texel, which would blur a 2 x 2 one away.)
Texture* fourColourTexture() {
    constexpr int n = 16;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool right = x >= n / 2, bottom = y >= n / 2;
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = right ? 255 : 0;
            p[2] = bottom ? 255 : 0;
            p[3] = 255;
        }
    return Texture::createWithPixels(n, n, px);
}

// RendererTest: a fresh 48 x 80 offscreen renderer, its frame begun, for every test; the
// pool is drained afterwards so that textures die with the test.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::createOffscreen(kW, kH);
        ASSERT_TRUE(renderer);
        renderer->beginFrame();
    }
    void TearDown() override {
        renderer.reset();
        AutoreleasePool::shared().drain();
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, SolidQuadCoversItsDesignRectWithYUp) {
    // Lower-left quarter of the design area: the bottom-left of the picture.
    Quad q = rectQuad(0, 0, 240, 400, {255, 0, 0, 255});
    renderer->drawQuads(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    Pixels p = read(*renderer);
    ASSERT_EQ(p.w, kW);
    ASSERT_EQ(p.h, kH);
    expectColor(p, 5, 75, {255, 0, 0, 255});   // inside
    expectColor(p, 22, 42, {255, 0, 0, 255});  // just inside the corner at (240, 400)
    expectColor(p, 30, 75, {0, 0, 0, 255});    // right of it: cleared black
    expectColor(p, 5, 20, {0, 0, 0, 255});     // above it
}

TEST_F(RendererTest, DesignAreaStretchesOverTheWholeTargetOnBothAxes) {
    auto wide = Renderer::createOffscreen(100, 40);  // much wider than 3:5
    ASSERT_TRUE(wide);
    wide->beginFrame();
    Quad q = rectQuad(0, 0, 480, 400, {0, 255, 0, 255});  // the lower half, full width
    wide->drawQuads(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    Pixels p = read(*wide);
    expectColor(p, 1, 38, {0, 255, 0, 255});
    expectColor(p, 98, 21, {0, 255, 0, 255});
    expectColor(p, 98, 18, {0, 0, 0, 255});
}

TEST_F(RendererTest, TexturedQuadKeepsTexelOrientationWhenRotated) {
    Texture* tex = fourColourTexture();
    struct Case {
        float degrees;
        RgbaColor topLeft, topRight, bottomLeft, bottomRight;  // quadrants on screen
    };
    const RgbaColor red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    const Case cases[] = {
        {0, red, green, blue, white},
        {90, green, white, red, blue},  // counter-clockwise: the top-right texel moves to the top-left
        {180, white, blue, green, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        renderer->beginFrame();
        Quad q = rotatedQuad(240, 400, 400, 400, c.degrees);
        renderer->drawQuads(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
        Pixels p = read(*renderer);
        // Centres of the four quadrants of the 40 x 40 pixel square centred at (24, 40).
        expectColor(p, 14, 30, c.topLeft, 10);
        expectColor(p, 33, 30, c.topRight, 10);
        expectColor(p, 14, 49, c.bottomLeft, 10);
        expectColor(p, 33, 49, c.bottomRight, 10);
    }
}

TEST_F(RendererTest, EveryTexelOfAFrameLandsWhereItBelongs) {
    // 16 x 16 texels, each its own colour; the frame is texels 4..11 on both axes, drawn 10x.
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[(y * 16 + x) * 4];
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = 0, p[3] = 255;
        }
    Texture* tex = Texture::createWithPixels(16, 16, px);
    auto r = Renderer::createOffscreen(80, 80);
    r->setDesignSize({80, 80});  // one point per pixel
    const float a = 4 / 16.0f, b = 12 / 16.0f;
    // Corner texture coordinates going round the frame: top-left, top-right, bottom-right, bottom-left.
    const Vec2 uv[4] = {{a, a}, {b, a}, {b, b}, {a, b}};
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        // Turning the frame a quarter clockwise on screen shifts which corner shows which texel.
        auto at = [&](int corner) { return uv[(corner + 4 - turns) % 4]; };
        Quad q = rectQuad(0, 0, 80, 80);
        Vertex* corners[4] = {&q.tl, &q.tr, &q.br, &q.bl};
        for (int c = 0; c < 4; ++c) corners[c]->u = at(c).x, corners[c]->v = at(c).y;
        r->beginFrame();
        r->drawQuads(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
        Pixels p = read(*r);
        int wrong = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                // Where this pixel lies in the upright frame, 0..7 on each axis.
                int fx = x / 10, fy = y / 10;
                for (int t = 0; t < turns; ++t) std::swap(fx, fy), fy = 7 - fy;
                const RgbaColor c = p.at(x, y);
                wrong += c.r != (4 + fx) * 16 || c.g != (4 + fy) * 16;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(RendererTest, AWholeTextureShowsItsLastColumnAndRowToTheEdge) {
    // 8 x 8 texels drawn 10x from edge to edge: the far column and row, where the software upload
    // carries its copies of them, are drawn like the others.
    std::vector<uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(y * 8 + x) * 4];
            p[0] = uint8_t(40 + x * 30), p[1] = uint8_t(40 + y * 30), p[2] = 200, p[3] = 255;
        }
    Texture* tex = Texture::createWithPixels(8, 8, px);
    auto r = Renderer::createOffscreen(80, 80);
    r->setDesignSize({80, 80});
    Quad q = rectQuad(0, 0, 80, 80);
    r->beginFrame();
    r->drawQuads(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    Pixels p = read(*r);
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const RgbaColor c = p.at(x, y);
            wrong += c.r != 40 + (x / 10) * 30 || c.g != 40 + (y / 10) * 30 || c.b != 200;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(RendererLargeQuads, WholeScreenPicturesStayTexelExactWhenCutAndSplit) {
    // Pictures as big as the screen, or taller and hanging off it, go to SDL in pieces; each
    // piece must still show its own texels, with no shifted band or lost row at a seam.
    struct Case {
        const char* name;
        int texelsHigh;
        float bottom;  // design y of the picture's lower edge
    };
    const Case cases[] = {{"whole screen", 800, 0}, {"twice as tall, lower half below the screen", 1600, -800}};
    auto r = Renderer::createOffscreen(480, 800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> px(size_t(480) * c.texelsHigh * 4);
        for (int y = 0; y < c.texelsHigh; ++y)
            for (int x = 0; x < 480; ++x) {
                uint8_t* p = &px[(size_t(y) * 480 + x) * 4];
                p[0] = uint8_t(y % 256), p[1] = uint8_t(y / 256 * 40), p[2] = uint8_t(x % 256), p[3] = 255;
            }
        RefPtr<Texture> tex = Texture::createWithPixels(480, c.texelsHigh, px);
        Quad q = rectQuad(0, c.bottom, 480, float(c.texelsHigh));
        r->beginFrame();
        r->drawQuads(tex.get(), BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
        Pixels p = read(*r);
        int wrong = 0;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 480; ++x) {
                const RgbaColor got = p.at(x, y);
                wrong += got.r != y % 256 || got.g != y / 256 * 40 || got.b != x % 256;
            }
        EXPECT_EQ(wrong, 0);
    }
    AutoreleasePool::shared().drain();
}

TEST_F(RendererTest, BlendFunctionsOverARedBackground) {
    struct Case {
        const char* name;
        BlendFunc blend;
        RgbaColor src;
        RgbaColor want;
    };
    const Case cases[] = {
        {"alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, {255, 255, 255, 128}, {255, 128, 128, 255}},
        // Textures are straight alpha, so the premultiplied function blends the same way.
        {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, {255, 255, 255, 128}, {255, 128, 128, 255}},
        {"additive", BlendFunc::ADDITIVE, {0, 255, 0, 255}, {255, 255, 0, 255}},
        {"additive half", BlendFunc::ADDITIVE, {0, 255, 0, 128}, {255, 128, 0, 255}},
        {"one one", {BlendFunc::ONE, BlendFunc::ONE}, {0, 0, 255, 255}, {255, 0, 255, 255}},
        {"opaque copy", {BlendFunc::ONE, BlendFunc::ZERO}, {0, 0, 255, 128}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->beginFrame();
        Quad bg = rectQuad(0, 0, 480, 800, {255, 0, 0, 255});
        renderer->drawQuads(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, &bg, 1);
        Quad fg = rectQuad(0, 0, 480, 800, c.src);
        renderer->drawQuads(nullptr, c.blend, &fg, 1);
        expectColor(read(*renderer), 24, 40, c.want, 4);
    }
}

TEST_F(RendererTest, TintAndOpacityModulateTheTexture) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    Texture* tex = Texture::createWithPixels(4, 4, white);
    Quad q = rectQuad(0, 0, 480, 800, {255, 0, 255, 128});
    renderer->drawQuads(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    expectColor(read(*renderer), 24, 40, {128, 0, 128, 255}, 4);
}

TEST_F(RendererTest, ConsecutiveQuadsOfOneTextureAndBlendShareADrawCall) {
    Texture* a = fourColourTexture();
    Texture* b = fourColourTexture();
    Quad q[3] = {rectQuad(0, 0, 10, 10), rectQuad(20, 0, 10, 10), rectQuad(40, 0, 10, 10)};
    struct Step {
        Texture* tex;
        BlendFunc blend;
        int quads;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int calls;
    };
    const BlendFunc alpha = BlendFunc::ALPHA_NON_PREMULTIPLIED, add = BlendFunc::ADDITIVE;
    const Case cases[] = {
        {"one texture in separate submissions", {{a, alpha, 3}, {a, alpha, 2}, {a, alpha, 1}}, 1},
        {"texture changes", {{a, alpha, 1}, {b, alpha, 1}, {a, alpha, 1}}, 3},
        {"blend changes", {{a, alpha, 2}, {a, add, 2}}, 2},
        {"solid then textured", {{nullptr, alpha, 3}, {a, alpha, 1}, {nullptr, alpha, 1}}, 3},
        {"empty submissions do not split", {{a, alpha, 1}, {b, alpha, 0}, {a, alpha, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->beginFrame();
        EXPECT_EQ(renderer->getDrawCallsThisFrame(), 0);
        for (const Step& s : c.steps) renderer->drawQuads(s.tex, s.blend, q, s.quads);
        renderer->endFrame();
        EXPECT_EQ(renderer->getDrawCallsThisFrame(), c.calls);
    }
}

TEST_F(RendererTest, TextureIsUploadedOnceAndAgainOnlyWhenItsUploadIsGone) {
    Texture* tex = fourColourTexture();
    Quad q = rectQuad(0, 0, 480, 800);
    auto drawFrame = [&] {
        renderer->beginFrame();
        renderer->drawQuads(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
        renderer->endFrame();
    };
    drawFrame();
    drawFrame();
    EXPECT_EQ(renderer->getUploadCount(), 1);

    // New pixels must reach the screen.
    std::vector<uint8_t> green(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) green[i * 4 + 1] = green[i * 4 + 3] = 255;
    tex->updatePixels(green);
    drawFrame();
    EXPECT_EQ(renderer->getUploadCount(), 2);
    expectColor(read(*renderer), 24, 40, {0, 255, 0, 255});

    renderer->dropAllUploads();
    EXPECT_EQ(tex->getRendererHandle(), nullptr);
    EXPECT_EQ(renderer->getLiveUploadCount(), 0u);
    drawFrame();
    EXPECT_EQ(renderer->getUploadCount(), 3);
    expectColor(read(*renderer), 24, 40, {0, 255, 0, 255});
}

TEST_F(RendererTest, TextureAndRendererMayDieInEitherOrder) {
    Quad q = rectQuad(0, 0, 480, 800);
    {
        RefPtr<Texture> tex = fourColourTexture();
        renderer->drawQuads(tex.get(), BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
        renderer->endFrame();
        AutoreleasePool::shared().drain();
        EXPECT_EQ(renderer->getLiveUploadCount(), 1u);
    }
    EXPECT_EQ(renderer->getLiveUploadCount(), 0u);  // freeing the texture freed its upload

    RefPtr<Texture> survivor = fourColourTexture();
    renderer->beginFrame();
    renderer->drawQuads(survivor.get(), BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    renderer->endFrame();
    ASSERT_NE(survivor->getRendererHandle(), nullptr);
    renderer.reset();
    EXPECT_EQ(survivor->getRendererHandle(), nullptr);

    // A second renderer takes the texture over from the first.
    auto first = Renderer::createOffscreen(kW, kH), second = Renderer::createOffscreen(kW, kH);
    for (Renderer* r : {first.get(), second.get()}) {
        r->beginFrame();
        r->drawQuads(survivor.get(), BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
        r->endFrame();
    }
    EXPECT_EQ(first->getLiveUploadCount(), 0u);
    EXPECT_EQ(second->getLiveUploadCount(), 1u);
    expectColor(read(*second), 5, 5, {255, 0, 0, 255});
}

TEST(BleedIntoTransparentTexels, OnlyTransparentTexelsNextToColourChange) {
    // 4 x 1: opaque red, transparent, transparent, half-transparent blue.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 255, 128};
    bleedIntoTransparentTexels(px.data(), 4, 1);
    const std::vector<uint8_t> want = {255, 0, 0, 255,   // untouched
                                       255, 0, 0, 0,     // takes its one coloured neighbour, stays clear
                                       0, 0, 255, 0,     // the neighbour it had before the pass
                                       0, 0, 255, 128};  // untouched
    EXPECT_EQ(px, want);

    std::vector<uint8_t> clear(3 * 3 * 4, 0);
    clear[4 * 4 + 0] = 7;  // a transparent centre with no coloured neighbours keeps its colour
    bleedIntoTransparentTexels(clear.data(), 3, 3);
    EXPECT_EQ(clear[4 * 4 + 0], 7);
    EXPECT_EQ(clear[0], 0);
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheTarget) {
    Quad q = rectQuad(0, 400, 480, 400, {0, 0, 255, 255});  // the upper half
    renderer->drawQuads(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    // Inside this build tree: other trees (the sanitizer build) run the same test at once.
    std::filesystem::create_directories(CAIRNFOLDS_BINARY_DIR "/screenshots");
    const std::string path = CAIRNFOLDS_BINARY_DIR "/screenshots/render_shot.png";
    std::remove(path.c_str());
    ASSERT_TRUE(renderer->saveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kW);
    EXPECT_EQ(rgba->h, kH);
    auto px = [&](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    EXPECT_EQ(px(10, 10)[2], 255);  // top: blue
    EXPECT_EQ(px(10, 70)[2], 0);    // bottom: black
    EXPECT_EQ(px(10, 70)[3], 255);  // opaque
    SDL_FreeSurface(rgba);
    std::remove(path.c_str());

    EXPECT_FALSE(renderer->saveScreenshot("/nonexistent-dir/shot.png"));
}

}  // namespace

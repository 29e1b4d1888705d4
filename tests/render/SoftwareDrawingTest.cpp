// The renderer's own software drawing against SDL's triangles: the same quads drawn both ways must
// give the same target, byte for byte, for every kind of quad it takes (upright ones copied,
// turned ones as triangles; each blend mode, flips, parts of a texture, frames kept turned in a
// sheet, stretching and shrinking, quads hanging off the target, tints).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/asset/Texture.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

const BlendFunc kAlpha = BlendFunc::ALPHA_NON_PREMULTIPLIED, kPremultiplied = BlendFunc::ALPHA_PREMULTIPLIED,
                kAdditive = BlendFunc::ADDITIVE, kOneOne{BlendFunc::ONE, BlendFunc::ONE},
                kOpaque{BlendFunc::ONE, BlendFunc::ZERO}, kMultiply{BlendFunc::DST_COLOR, BlendFunc::ZERO};

struct Lcg {
    uint32_t state;
    uint32_t next() { return state = state * 1664525u + 1013904223u, state >> 8; }
    float fraction() { return float(next() % 10000) / 10000.0f; }
};

// Texels of every sort: clear, opaque and in between, each colour its own.
RefPtr<Texture> noiseTexture(int w, int h, uint32_t seed) {
    Lcg rng{seed};
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(rng.next()), px[i + 1] = uint8_t(rng.next()), px[i + 2] = uint8_t(rng.next());
        const uint32_t kind = rng.next() % 4;
        px[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(rng.next());
    }
    return RefPtr<Texture>(Texture::createWithPixels(w, h, px));
}

// Design rectangle (x, y) w x h (y up; a negative w or h mirrors it) showing texels u0..u1,
// v0..v1 (v down; u0 > u1 flips the picture).
Quad quadOf(float x, float y, float w, float h, float u0, float v0, float u1, float v1, RgbaColor c = {}) {
    Quad q;
    q.tl = {{x, y + h}, c, u0, v0};
    q.bl = {{x, y}, c, u0, v1};
    q.tr = {{x + w, y + h}, c, u1, v0};
    q.br = {{x + w, y}, c, u1, v1};
    return q;
}

Quad turned(float cx, float cy, float w, float h, float degrees, RgbaColor c = {}) {
    const float r = degrees * float(M_PI) / 180, cs = std::cos(r), sn = std::sin(r);
    auto at = [&](float x, float y) { return Vec2{cx + x * cs - y * sn, cy + x * sn + y * cs}; };
    Quad q = quadOf(0, 0, 0, 0, 0, 0, 1, 1, c);
    q.tl.position = at(-w / 2, h / 2), q.bl.position = at(-w / 2, -h / 2);
    q.tr.position = at(w / 2, h / 2), q.br.position = at(w / 2, -h / 2);
    return q;
}

struct Draw {
    Texture* texture;  // nullptr: solid colour
    BlendFunc blend;
    std::vector<Quad> quads;
};

struct Frame {
    std::vector<uint8_t> pixels;
    int copied = 0, triangles = 0;  // drawn by the renderer itself
};

// The draws over a background of noise (drawn as an opaque copy, so the target's alpha varies
// too), on a target of w x h pixels for the design size.
struct Frame;
Frame drawFrame(bool copies, int w, int h, Size design, Texture* background, const std::vector<Draw>& draws,
                uint32_t format = SDL_PIXELFORMAT_RGBA32);

// A frame kept turned a quarter in its sheet: its texel columns run down the quad.
Quad turnedInSheet(float x, float y, float w, float h, float uTop, float uBottom, float vLeft, float vRight,
                   RgbaColor c = {}) {
    Quad q = quadOf(x, y, w, h, 0, 0, 0, 0, c);
    q.tl.u = uTop, q.tl.v = vLeft, q.tr.u = uTop, q.tr.v = vRight;
    q.bl.u = uBottom, q.bl.v = vLeft, q.br.u = uBottom, q.br.v = vRight;
    return q;
}

Frame drawFrame(bool copies, int w, int h, Size design, Texture* background, const std::vector<Draw>& draws,
                uint32_t format) {
    auto r = Renderer::createOffscreen(w, h, format);
    r->setDesignSize(design);
    r->setSoftwareCopies(copies);
    r->beginFrame();
    const Quad bg = quadOf(0, 0, design.width, design.height, 0, 0, 1, 1);
    r->drawQuads(background, kOpaque, &bg, 1);
    for (const Draw& d : draws) r->drawQuads(d.texture, d.blend, d.quads.data(), d.quads.size());
    r->endFrame();
    Frame f;
    f.copied = r->getCopiedQuadsThisFrame();
    f.triangles = r->getOwnTrianglesThisFrame();
    f.pixels = r->readPixels(nullptr, nullptr);
    return f;
}

// Bytes that differ, and where the first of them is.
std::string compare(const Frame& copied, const Frame& triangles, int w) {
    if (copied.pixels.size() != triangles.pixels.size()) return "sizes differ";
    int wrong = 0;
    std::string first;
    for (size_t i = 0; i < copied.pixels.size(); ++i)
        if (copied.pixels[i] != triangles.pixels[i] && wrong++ == 0)
            first = " first at pixel (" + std::to_string(i / 4 % size_t(w)) + ", " + std::to_string(i / 4 / size_t(w)) +
                    ") channel " + std::to_string(i % 4) + ": " + std::to_string(copied.pixels[i]) + " copied, " +
                    std::to_string(triangles.pixels[i]) + " by SDL";
    return wrong ? std::to_string(wrong) + " bytes differ;" + first : "";
}

class SoftwareDrawingTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::shared().drain(); }
    RefPtr<Texture> sprite = noiseTexture(16, 16, 7), sheet = noiseTexture(64, 64, 11), back = noiseTexture(24, 40, 3);
    RefPtr<Texture> tall = noiseTexture(120, 1600, 5);
};

TEST_F(SoftwareDrawingTest, UprightQuadsMatchSdlTrianglesPixelForPixel) {
    const RgbaColor white{}, tint{255, 128, 0, 255}, faded{255, 255, 255, 77}, both{10, 200, 90, 160};
    Texture* s = sprite.get();
    Texture* sh = sheet.get();
    struct Case {
        const char* name;
        std::vector<Draw> draws;
        int copied;  // quads the copy path must have taken
        Size design = {120, 200};
        int w = 120, h = 200;
    };
    auto unscaled = [&](BlendFunc b) {
        return std::vector<Draw>{{s, b, {quadOf(10, 20, 16, 16, 0, 0, 1, 1), quadOf(30, 150, 16, 16, 0, 0, 1, 1, both)}}};
    };
    const Case cases[] = {
        {"alpha", unscaled(kAlpha), 2},
        {"premultiplied", unscaled(kPremultiplied), 2},
        {"additive", unscaled(kAdditive), 2},
        {"one one", unscaled(kOneOne), 2},
        {"opaque copy", unscaled(kOpaque), 2},
        {"multiply", unscaled(kMultiply), 2},
        {"stretched, shrunk and between",
         {{s, kAlpha,
           {quadOf(5, 5, 37, 23, 0, 0, 13 / 16.0f, 1), quadOf(50, 5, 11, 7, 0, 0, 1, 1), quadOf(5, 60, 100, 40, 0, 0, 1, 1),
            quadOf(60, 110, 50, 50, 5 / 16.0f, 5 / 16.0f, 6 / 16.0f, 6 / 16.0f)}}},
         4},
        {"at fractions of a pixel",
         {{s, kAlpha, {quadOf(10.3f, 20.7f, 16, 16, 0, 0, 1, 1), quadOf(40.5f, 60.25f, 31.6f, 17.2f, 0, 0, 1, 1)}}},
         2},
        {"flipped and mirrored",
         {{s, kAlpha,
           {quadOf(10, 10, 30, 30, 1, 0, 0, 1), quadOf(50, 10, 30, 30, 0, 1, 1, 0), quadOf(10, 60, 30, 30, 1, 1, 0, 0),
            quadOf(90, 60, -30, 30, 0, 0, 1, 1), quadOf(50, 150, 30, -30, 0, 0, 1, 1)}}},
         3},  // mirrored on the target, SDL takes the last two for rectangles and copies them itself
        {"mirrored, not quite a rectangle for SDL",
         {{s, kAlpha,
           {[] { Quad q = quadOf(90.5f, 60, -30, 30, 0, 0, 1, 1); q.tl.position.x = 90.25f; return q; }(),
            [] { Quad q = quadOf(50, 150.5f, 30, -30, 0, 0, 1, 1, {200, 100, 50, 255}); q.br.position.y = 150.75f; return q; }()}}},
         2},
        {"parts of a sheet",
         {{sh, kAlpha,
           {quadOf(10, 10, 18, 18, 5 / 64.0f, 5 / 64.0f, 23 / 64.0f, 23 / 64.0f),
            quadOf(40, 40, 40, 21, 40 / 64.0f, 3 / 64.0f, 60 / 64.0f, 13 / 64.0f),
            quadOf(5, 100, 7, 64, 63 / 64.0f, 0, 1, 1)}}},
         3},
        {"hanging off every edge, and far off",
         {{sh, kAlpha,
           {quadOf(-20, 50, 64, 64, 0, 0, 1, 1), quadOf(90, 50, 64, 64, 0, 0, 1, 1), quadOf(30, -30, 64, 64, 0, 0, 1, 1),
            quadOf(30, 170, 64, 64, 0, 0, 1, 1), quadOf(-300.5f, -400, 500, 900, 0, 0, 1, 1)}}},
         5},
        {"tinted and faded",
         {{s, kAlpha, {quadOf(10, 10, 32, 32, 0, 0, 1, 1, tint), quadOf(50, 10, 32, 32, 0, 0, 1, 1, faded)}},
          {s, kAdditive, {quadOf(10, 60, 32, 32, 0, 0, 1, 1, both), quadOf(50, 60, 32, 32, 0, 0, 1, 1, tint)}},
          {s, kOpaque, {quadOf(10, 110, 32, 32, 0, 0, 1, 1, both)}},
          {s, kMultiply, {quadOf(50, 110, 32, 32, 0, 0, 1, 1, tint)}}},
         6},
        {"frames kept turned in a sheet",
         {{sh, kAlpha,
           {turnedInSheet(10, 10, 20, 30, 40 / 64.0f, 10 / 64.0f, 3 / 64.0f, 23 / 64.0f),
            turnedInSheet(40, 60, 47, 13, 0, 1, 1, 0, both)}}},
         2},
        {"solid opaque", {{nullptr, kOpaque, {quadOf(10.5f, 10, 50, 30, 0, 0, 0, 0, both), quadOf(-5, 150, 200, 9, 0, 0, 0, 0, tint)}}}, 2},
        {"design scaled onto the target",
         {{s, kAlpha, {quadOf(40, 80, 160, 160, 0, 0, 1, 1), quadOf(250, 300, 64, 37, 0, 0, 1, 1, faded)}}},
         2,
         {480, 800}},
        {"upright between turned, overlapping",
         {{s, kAlpha,
           {quadOf(20, 20, 60, 60, 0, 0, 1, 1), turned(50, 50, 60, 60, 30), quadOf(40, 40, 60, 60, 0, 0, 1, 1, faded),
            turned(60, 60, 40, 40, 75, both), quadOf(30, 30, 30, 30, 1, 0, 0, 1)}}},
         3},
        // Cut to the target, then into strips for SDL's blitter.
        {"a whole screen from a taller picture, in pieces",
         {{tall.get(), kAlpha, {quadOf(0, -800, 480, 1600, 0, 0, 1, 1), quadOf(0, 0, 480, 800, 0, 0, 1, 1, faded)}}},
         5,
         {480, 800},
         480,
         800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame copied = drawFrame(true, c.w, c.h, c.design, back.get(), c.draws);
        const Frame triangles = drawFrame(false, c.w, c.h, c.design, back.get(), c.draws);
        EXPECT_EQ(compare(copied, triangles, c.w), "");
        EXPECT_EQ(triangles.copied + triangles.triangles, 0);
        // The background, and the case's own quads.
        EXPECT_EQ(copied.copied, 1 + c.copied);
    }
    (void)white;
}

TEST_F(SoftwareDrawingTest, TurnedQuadsMatchSdlTrianglesPixelForPixel) {
    const RgbaColor faded{255, 255, 255, 77}, both{10, 200, 90, 160};
    struct Case {
        const char* name;
        BlendFunc blend;
        std::vector<Quad> quads;
    };
    std::vector<Quad> angles;
    for (float degrees : {1.0f, 10.0f, 33.0f, 45.0f, 60.0f, 90.0f, 135.0f, 180.0f, 271.0f, 359.5f})
        angles.push_back(turned(20 + degrees / 4, 40 + degrees / 3, 30, 22, degrees));
    const Case cases[] = {
        {"at every angle", kAlpha, angles},
        {"tinted, faded, additive", kAdditive, {turned(60, 100, 50, 50, 20, both), turned(50, 90, 40, 70, 200, faded)}},
        {"opaque copy and multiply", kOpaque, {turned(60, 100, 50, 50, 77, both)}},
        {"multiplied", kMultiply, {turned(60, 100, 50, 50, 12, both)}},
        {"stretched far and shrunk", kAlpha, {turned(60, 100, 110, 150, 14), turned(30, 30, 6, 9, 50)}},
        {"hanging off the target", kPremultiplied, {turned(0, 0, 60, 60, 30), turned(118, 198, 40, 40, 70), turned(60, 210, 50, 60, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Draw> draws = {{sprite.get(), c.blend, c.quads}};
        const Frame ours = drawFrame(true, 120, 200, {120, 200}, back.get(), draws);
        const Frame sdl = drawFrame(false, 120, 200, {120, 200}, back.get(), draws);
        EXPECT_EQ(compare(ours, sdl, 120), "");
        EXPECT_GE(ours.triangles, 2);
        EXPECT_EQ(sdl.triangles, 0);
    }
}

TEST_F(SoftwareDrawingTest, RandomQuadsMatchSdlTriangles) {
    // Many quads of every sort at once, overlapping, in batches of each blend.
    Lcg rng{2024};
    const BlendFunc blends[] = {kAlpha, kPremultiplied, kAdditive, kOneOne, kOpaque, kMultiply};
    Texture* textures[] = {sprite.get(), sheet.get()};
    std::vector<Draw> draws;
    for (int batch = 0; batch < 24; ++batch) {
        Draw d{textures[rng.next() % 2], blends[rng.next() % 6], {}};
        const float texels = float(d.texture->getPixelsWide());
        for (int i = 0; i < 12; ++i) {
            const float x = rng.fraction() * 160 - 20, y = rng.fraction() * 240 - 20;
            const float w = (rng.fraction() * 90 + 1) * (rng.next() % 5 == 0 ? -1 : 1);
            const float h = (rng.fraction() * 90 + 1) * (rng.next() % 5 == 0 ? -1 : 1);
            float u0 = float(rng.next() % 64) / texels, u1 = float(rng.next() % 64 + 1) / texels;
            float v0 = float(rng.next() % 64) / texels, v1 = float(rng.next() % 64 + 1) / texels;
            u0 = std::min(u0, 1.0f), u1 = std::min(u1, 1.0f), v0 = std::min(v0, 1.0f), v1 = std::min(v1, 1.0f);
            const RgbaColor c = rng.next() % 2 ? RgbaColor{} : RgbaColor{uint8_t(rng.next()), uint8_t(rng.next()), uint8_t(rng.next()), uint8_t(rng.next())};
            Quad q = quadOf(x, y, w, h, u0, v0, u1, v1, c);
            if (i % 3 == 2) {
                // Turned or skewed a little: no longer upright in SDL's whole pixels.
                q.tr.position.x += rng.fraction() * 12 - 6, q.bl.position.y += rng.fraction() * 12 - 6;
            }
            d.quads.push_back(q);
        }
        draws.push_back(std::move(d));
    }
    // A window's surface may keep its channels in another order, or no alpha; a layout the
    // renderer does not know is left to SDL.
    struct Target {
        uint32_t format;
        bool ours;
    };
    for (const Target& t : {Target{SDL_PIXELFORMAT_RGBA32, true}, Target{SDL_PIXELFORMAT_ARGB8888, true},
                            Target{SDL_PIXELFORMAT_RGB888, true}, Target{SDL_PIXELFORMAT_BGR888, true},
                            Target{SDL_PIXELFORMAT_RGBA8888, false}, Target{SDL_PIXELFORMAT_RGB565, false}}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(t.format));
        const Frame copied = drawFrame(true, 120, 200, {120, 200}, back.get(), draws, t.format);
        const Frame triangles = drawFrame(false, 120, 200, {120, 200}, back.get(), draws, t.format);
        EXPECT_EQ(compare(copied, triangles, 120), "");
        if (!t.ours) {
            EXPECT_EQ(copied.copied + copied.triangles, 0);
            continue;
        }
        EXPECT_GT(copied.copied, 24 * 12 / 3);  // the rest are turned, mirrored, off the target or clear
        EXPECT_GT(copied.triangles, 24 * 4 / 2);
    }
}

TEST_F(SoftwareDrawingTest, AQuadCutToTheTargetIsDrawnWhole) {
    // Cut far outside the target, a turned quad's new corners could land a rounding error below
    // texture coordinate 0, and SDL refused its whole batch (found in a round: lasers missing).
    std::vector<std::string> failures;
    const int sink = addLogSink([&](const std::string& line) {
        if (line.find("failed") != std::string::npos) failures.push_back(line);
    });
    const Quad q = turned(87.5750122f, -273.135315f, 1241.27905f, 377.012024f, 299.351959f);
    std::vector<uint8_t> white(64 * 64 * 4, 255);
    RefPtr<Texture> tex(Texture::createWithPixels(64, 64, white));
    const std::vector<Draw> draws = {{tex.get(), kAlpha, {q}}};
    const Frame ours = drawFrame(true, 480, 800, {480, 800}, back.get(), draws);
    const Frame sdl = drawFrame(false, 480, 800, {480, 800}, back.get(), draws);
    removeLogSink(sink);
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_EQ(compare(ours, sdl, 480), "");
    int whitePixels = 0;
    for (size_t i = 0; i < sdl.pixels.size(); i += 4) whitePixels += sdl.pixels[i] == 255 && sdl.pixels[i + 1] == 255 && sdl.pixels[i + 2] == 255;
    EXPECT_GT(whitePixels, 20000);  // the corner of it on the target
}

TEST_F(SoftwareDrawingTest, QuadsThatChangeNothingAreNotSent) {
    struct Case {
        const char* name;
        BlendFunc blend;
        Quad quad;
        bool drawn;
    };
    const RgbaColor clear{255, 255, 255, 0};
    const Case cases[] = {
        {"clear, alpha blended", kAlpha, quadOf(10, 10, 50, 50, 0, 0, 1, 1, clear), false},
        {"clear, additive", kAdditive, quadOf(10, 10, 50, 50, 0, 0, 1, 1, clear), false},
        {"clear but copied opaque", kOpaque, quadOf(10, 10, 50, 50, 0, 0, 1, 1, clear), true},
        {"clear but multiplied", kMultiply, quadOf(10, 10, 50, 50, 0, 0, 1, 1, clear), true},
        {"one corner not clear", kAdditive, [&] { Quad q = quadOf(10, 10, 50, 50, 0, 0, 1, 1, clear); q.br.color.a = 1; return q; }(), true},
        {"left of the target", kAlpha, quadOf(-50, 10, 50, 50, 0, 0, 1, 1), false},
        {"right of it", kAlpha, quadOf(120, 10, 50, 50, 0, 0, 1, 1), false},
        {"below it", kAlpha, quadOf(10, -50, 50, 50, 0, 0, 1, 1), false},
        {"above it", kAlpha, quadOf(10, 200, 50, 50, 0, 0, 1, 1), false},
        {"a pixel inside", kAlpha, quadOf(-49, 10, 50, 50, 0, 0, 1, 1), true},
        {"turned, a corner inside", kAlpha, turned(-10, 100, 40, 40, 45), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Renderer::createOffscreen(120, 200);
        r->setDesignSize({120, 200});
        r->beginFrame();
        r->drawQuads(sprite.get(), c.blend, &c.quad, 1);
        r->endFrame();
        EXPECT_EQ(r->getDrawCallsThisFrame() > 0, c.drawn);
    }
    // Nor do they split a batch: the two quads of one texture on either side stay one call.
    auto r = Renderer::createOffscreen(120, 200);
    r->setDesignSize({120, 200});
    r->beginFrame();
    const Quad seen[2] = {quadOf(10, 10, 20, 20, 0, 0, 1, 1), quadOf(40, 10, 20, 20, 0, 0, 1, 1)};
    const Quad gone = quadOf(10, 10, 20, 20, 0, 0, 1, 1, clear);
    r->drawQuads(sprite.get(), kAlpha, &seen[0], 1);
    r->drawQuads(sheet.get(), kAlpha, &gone, 1);
    r->drawQuads(sprite.get(), kAlpha, &seen[1], 1);
    r->endFrame();
    EXPECT_EQ(r->getDrawCallsThisFrame(), 1);
    EXPECT_EQ(r->getCopiedQuadsThisFrame(), 2);
}

}  // namespace

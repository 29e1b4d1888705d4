// Cost of a frame of animated sprites (moving, turning, fading) through the scene graph, the
// actions and the renderer, against the same quads sent straight to SDL_RenderGeometry in the
// same run. Both draw offscreen in software at 480 x 800.
//   bench_sprites [frames]   (default 120 frames per size; 8000 sprites run a third of that)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "engine/action/Action.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/asset/Texture.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using bench::Clock;

namespace {

constexpr int kW = 480, kH = 800;
constexpr float kDt = 1.0f / 60;

Texture* makeGemTexture() {
    constexpr int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x - n / 2 + 0.5f, dy = y - n / 2 + 0.5f;
            const bool inside = dx * dx + dy * dy < (n / 2) * (n / 2);
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = uint8_t(80 + 5 * x);
            p[1] = uint8_t(60 + 4 * y);
            p[2] = 200;
            p[3] = inside ? 255 : 0;
        }
    return Texture::createWithPixels(n, n, px);
}

Scene* makeScene(Texture* texture, int count) {
    Random rng(2024);
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(40 + rng.nextFraction() * (kW - 80), 40 + rng.nextFraction() * (kH - 80));
        const Vec2 d{(rng.nextFraction() - 0.5f) * 80, (rng.nextFraction() - 0.5f) * 80};
        const float t = 0.5f + rng.nextFraction();
        auto* there = Spawn::create({MoveBy::create(t, d), RotateBy::create(t, 180), FadeTo::create(t, 60)});
        auto* back = Spawn::create({MoveBy::create(t, -d), RotateBy::create(t, 180), FadeTo::create(t, 255)});
        s->runAction(RepeatForever::create(Sequence::create({there, back})));
        scene->addChild(s);
    }
    return scene;
}

// Recorder: keeps what the scene graph drew, already in target pixels and in the order the
// renderer sends them, for the baseline to replay.
class Recorder : public RenderQueue {
public:
    std::vector<SDL_Vertex> vertices;
    void drawQuads(Texture*, const BlendFunc&, const Quad* quads, std::size_t count) override {
        auto put = [&](const Vertex& v) {
            vertices.push_back({{v.position.x * kW / 480.0f, (800 - v.position.y) * kH / 800.0f},
                                {v.color.r, v.color.g, v.color.b, v.color.a},
                                {v.u, v.v}});
        };
        for (std::size_t i = 0; i < count; ++i) {
            put(quads[i].tl);
            put(quads[i].bl);
            put(quads[i].tr);
            put(quads[i].br);
        }
    }
};

// Discard: takes the quads and drops them, to time what the scene graph and the actions
// cost on their own.
class Discard : public RenderQueue {
public:
    std::size_t quads = 0;
    void drawQuads(Texture*, const BlendFunc&, const Quad*, std::size_t count) override { quads += count; }
};

struct Result {
    double oursMs = 0, baselineMs = 0, graphMs = 0;
    double ratio = 0;  // median of the paired slices
    double lowRatio = 0, highRatio = 0;  // their quartiles
    int drawCalls = 0;
    bool samePixels = false;  // as SDL's triangles draw the frame
};

Result measure(int count, int frames) {
    Result r;
    RefPtr<Texture> texture = makeGemTexture();
    constexpr int warmup = 5;

    // Untimed: record every frame's quads for the baseline.
    std::vector<std::vector<SDL_Vertex>> recorded;
    {
        Director* d = Director::shared();
        d->runWithScene(makeScene(texture.get(), count));
        for (int f = 0; f < warmup + frames; ++f) {
            Recorder rec;
            d->frame(kDt, &rec);
            recorded.push_back(std::move(rec.vertices));
        }
        Director::purgeShared();
        AutoreleasePool::shared().drain();
    }

    // The scene graph alone, drawing into nothing.
    {
        Discard discard;
        Director* d = Director::shared();
        d->runWithScene(makeScene(texture.get(), count));
        Clock::time_point start;
        for (int f = 0; f < warmup + frames; ++f) {
            if (f == warmup) start = Clock::now();
            d->frame(kDt, &discard);
        }
        r.graphMs = bench::msSince(start) / frames;
        Director::purgeShared();
        AutoreleasePool::shared().drain();
    }

    // Ours (the same scene through the director and our renderer) and the baseline (the recorded
    // quads straight to SDL, one indexed call a frame) in alternating slices of a few frames, so
    // that the machine's neighbours weigh on both alike; the figure is the median of the slices'
    // paired ratios.
    {
        auto renderer = Renderer::createOffscreen(kW, kH);
        Director* d = Director::shared();
        d->runWithScene(makeScene(texture.get(), count));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             texture->getPixelsWide(), texture->getPixelsHigh());
        SDL_UpdateTexture(tex, nullptr, texture->getPixels().data(), texture->getPixelsWide() * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        std::vector<int> indices;
        for (int q = 0; q < count; ++q)
            for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(q * 4 + k);
        auto oursFrame = [&] {
            renderer->beginFrame();
            d->frame(kDt, renderer.get());
            renderer->endFrame();
        };
        auto baselineFrame = [&](int f) {
            const auto& v = recorded[size_t(f)];
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_RenderGeometry(sdl, tex, v.data(), int(v.size()), indices.data(), int(v.size() / 4 * 6));
            SDL_RenderFlush(sdl);
        };
        for (int f = 0; f < warmup; ++f) {
            oursFrame();
            baselineFrame(f);
        }
        const bench::Paired paired = bench::runPaired(
            frames, 4, [&](int) { oursFrame(); }, [&](int i) { baselineFrame(warmup + i); });
        r.oursMs = paired.oursMs;
        r.baselineMs = paired.floorMs;
        r.ratio = paired.ratio;
        r.lowRatio = paired.lowRatio;
        r.highRatio = paired.highRatio;
        r.drawCalls = renderer->getDrawCallsThisFrame();
        // The last frame again by SDL's triangles alone: the same pixels, byte for byte.
        auto drawn = [&] {
            renderer->beginFrame();
            d->drawScene(*renderer);
            renderer->endFrame();
            return renderer->readPixels(nullptr, nullptr);
        };
        const std::vector<uint8_t> ours = drawn();
        renderer->setSoftwareCopies(false);
        r.samePixels = drawn() == ours;
        SDL_DestroyTexture(tex);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        Director::purgeShared();
        AutoreleasePool::shared().drain();
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    if (frames <= 0) {
        std::fprintf(stderr, "bench_sprites: frames must be a positive number, not '%s'\n", argv[1]);
        return 2;
    }
    std::printf("sprites  ours ms/frame  baseline ms/frame  ratio (median of paired slices)  quartiles    draw calls/frame  scene graph alone ms/frame  pixels as SDL's\n");
    for (int count : {500, 2000, 8000}) {
        const int n = count > 2000 ? std::max(1, frames / 3) : frames;
        Result r = measure(count, n);
        std::printf("%7d  %14.3f  %17.3f  %32.2f  %4.2f..%4.2f  %16d  %26.3f  %s\n", count, r.oursMs, r.baselineMs, r.ratio,
                    r.lowRatio, r.highRatio, r.drawCalls, r.graphMs, r.samePixels ? "the same" : "OTHER");
        std::fflush(stdout);
    }
    std::printf("goal: ratio <= 0.30 at 2000 sprites\n");
    return 0;
}

// A sheet frame read back as the picture the builder drew: untrimmed, upright, y down.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/asset/SpriteFrameCache.h"

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

inline Pixels untrimmed(engine::SpriteFrame* f) {
    const engine::Texture* tex = f->getTexture();
    const auto& src = tex->getPixels();
    const int tw = tex->getPixelsWide();
    engine::Rect r = f->getRect();
    int x0 = int(r.origin.x), y0 = int(r.origin.y), w = int(r.size.width), h = int(r.size.height);
    Pixels p;
    p.w = int(f->getOriginalSize().width);
    p.h = int(f->getOriginalSize().height);
    p.rgba.assign(size_t(p.w) * p.h * 4, 0);
    // Offsets are half pixels when the trim is odd; the sum is whole.
    int left = int(std::lround((p.w - w) / 2.0 + f->getOffset().x));
    int top = int(std::lround((p.h - h) / 2.0 - f->getOffset().y));
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            // A rotated frame is stored turned 90 degrees clockwise.
            int sx = f->isRotated() ? x0 + (h - 1 - v) : x0 + u;
            int sy = f->isRotated() ? y0 + u : y0 + v;
            int dx = left + u, dy = top + v;
            if (dx < 0 || dy < 0 || dx >= p.w || dy >= p.h) continue;
            std::copy_n(&src[(size_t(sy) * tw + sx) * 4], 4, &p.rgba[(size_t(dy) * p.w + dx) * 4]);
        }
    return p;
}

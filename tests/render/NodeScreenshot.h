// Renders the running scene of a headless test offscreen at the 480 x 800 design size, saves
// it as build/screenshots/<name>.png for a person to look at, and lets the test read pixels
// back in design coordinates (y up).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace nodeshot {

struct Shot {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    // The pixel under a design point.
    engine::RgbaColor at(float x, float y) const {
        int px = int(x * float(width) / 480), py = int((800 - y) * float(height) / 800);
        if (px < 0 || py < 0 || px >= width || py >= height) return {0, 0, 0, 0};
        const uint8_t* p = &pixels[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    bool isBlack(float x, float y) const {
        engine::RgbaColor c = at(x, y);
        return c.r < 8 && c.g < 8 && c.b < 8;
    }
    // Pixels in a design rectangle that are not black (sampled at pixel centres).
    int litIn(const engine::Rect& r) const {
        int n = 0;
        for (float y = r.getMinY() + 0.5f; y < r.getMaxY(); y += 1)
            for (float x = r.getMinX() + 0.5f; x < r.getMaxX(); x += 1) n += isBlack(x, y) ? 0 : 1;
        return n;
    }
};

inline Shot take(const std::string& name) {
    Shot shot;
    auto renderer = engine::Renderer::createOffscreen(480, 800);
    if (!renderer) return shot;
    renderer->beginFrame();
    if (engine::Scene* scene = engine::Director::shared()->getRunningScene())
        scene->visit(*renderer, engine::AffineTransform::identity());
    renderer->flush();
    std::filesystem::create_directories(CAIRNFOLDS_BINARY_DIR "/screenshots");
    renderer->saveScreenshot(CAIRNFOLDS_BINARY_DIR "/screenshots/" + name + ".png");
    shot.pixels = renderer->readPixels(&shot.width, &shot.height);
    return shot;
}

}  // namespace nodeshot

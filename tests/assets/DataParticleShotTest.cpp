// The particle effects as the engine draws them over the ground, at the places the playfield
// fires them: a screenshot for people to look at, and checks that each effect shows up over
// the area it stands for (a laser along its whole line, a blast over its 3 x 3 cells).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/FileUtils.h"
#include "engine/asset/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Vec2;

struct Effect {
    std::vector<const char*> lists;
    Vec2 at;
};

// Cell centres as the playfield computes them: x = 60 col + 30, y = 800 - (60 row + 30).
Vec2 cell(int row, int col) { return {60.f * col + 30, 800 - (60.f * row + 30)}; }

class DataParticleShot : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        engine::FileUtils::shared().setSearchPaths({CAIRNFOLDS_ASSETS_DIR});
        renderer_ = engine::Renderer::createOffscreen(480, 800);
        ASSERT_TRUE(renderer_);
    }
    void TearDown() override {
        renderer_.reset();
        // The cache lets go now; the scene's sprites hold theirs until the director goes.
        engine::TextureCache::shared().removeAllTextures();
        HeadlessFixture::TearDown();
    }

    // Earth tiles of the first place over the whole board, as a level map lays them.
    engine::Layer* ground() {
        engine::Layer* layer = engine::Layer::create();
        for (int row = 0; row < 14; ++row)
            for (int col = 0; col < 8; ++col) {
                const int id = (row * 2 + col) % 3;  // the plain earth tiles
                auto* tile = engine::Sprite::create("layer/tiles1.png",
                                                    engine::Rect(60.f * (id % 4), 60.f * (id / 4), 60, 60));
                EXPECT_NE(tile, nullptr);
                if (!tile) continue;
                tile->setPosition(cell(row, col));
                layer->addChild(tile);
            }
        return layer;
    }

    std::vector<uint8_t> drawFrame() {
        renderer_->beginFrame();
        setDrawQueue(renderer_.get());
        advanceFrames(1);
        setDrawQueue(nullptr);
        int w = 0, h = 0;
        return renderer_->readPixels(&w, &h);
    }

    std::unique_ptr<engine::Renderer> renderer_;
};

// Summed change of the pixels in a box (design points, y up) between two frames.
double change(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, Vec2 centre, float half) {
    double sum = 0;
    for (int y = int(800 - centre.y - half); y < int(800 - centre.y + half); ++y)
        for (int x = int(centre.x - half); x < int(centre.x + half); ++x) {
            if (x < 0 || y < 0 || x >= 480 || y >= 800) continue;
            const size_t i = (size_t(y) * 480 + x) * 4;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a[i + c]) - int(b[i + c]));
        }
    return sum / (4 * half * half * 3);  // mean change per channel, 0..255
}

TEST_F(DataParticleShot, EffectsShowWhereThePlayfieldFiresThem) {
    engine::Layer* layer = ground();
    runNode(layer);
    const std::vector<uint8_t> before = drawFrame();
    ASSERT_EQ(before.size(), size_t(480 * 800 * 4));

    // Skills at the board's edges, so beams must reach the far side on their own.
    const Vec2 hLaser = cell(5, 0), vLaser = cell(1, 7), bomb = cell(9, 3);
    const std::vector<Effect> effects = {
        {{"shizi_h_2", "shizi_h_1", "bomb3"}, hLaser},
        {{"shizi_v_2", "shizi_v_1", "bomb3"}, vLaser},
        {{"bomb1", "bomb2", "bomb3"}, bomb},
        {{"stone2"}, cell(1, 1)},
        {{"stone6"}, cell(1, 3)},
        {{"dustParticle"}, cell(1, 5)},
        {{"randomParticle"}, cell(12, 1)},
        {{"bombLead"}, cell(12, 6)},
    };
    for (const Effect& e : effects)
        for (const char* name : e.lists) {
            auto* ps = engine::ParticleSystem::create(std::string("particle/") + name + ".plist");
            ASSERT_NE(ps, nullptr) << name;
            ps->setPosition(e.at);
            layer->addChild(ps, 2);
        }
    // The skill trail flies from a top-bar slot towards the board, tinted by its skill.
    auto* trail = engine::ParticleSystem::create("particle/liuxing.plist");
    ASSERT_NE(trail, nullptr);
    trail->setStartColor({1, 0, 1, 1});
    layer->addChild(trail, 2);
    const Vec2 from = {160, 675}, to = cell(9, 1);
    const int frames = 9;  // 0.15 s: beams and blasts at full strength
    for (int f = 0; f < frames - 1; ++f) {
        trail->setPosition(from + (to - from) * (float(f) / (frames - 1)));
        advanceFrames(1);
    }
    const std::vector<uint8_t> after = drawFrame();

    const std::filesystem::path shots = std::filesystem::path(CAIRNFOLDS_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(renderer_->saveScreenshot((shots / "particles.png").string()));

    struct Check {
        const char* what;
        Vec2 at;
        float half;
        double minChange;
    };
    const Check checks[] = {
        {"horizontal beam at the skill", hLaser, 20, 40},
        {"horizontal beam mid-row", {240, hLaser.y}, 20, 40},
        {"horizontal beam at the far end", {450, hLaser.y}, 20, 40},
        {"vertical beam at the skill", vLaser, 20, 40},
        {"vertical beam mid-column", {vLaser.x, 400}, 20, 40},
        {"vertical beam at the band's bottom", {vLaser.x, 50}, 20, 40},
        {"blast centre", bomb, 30, 40},
        {"blast over its neighbour cells", bomb, 90, 10},
        {"stone chips", cell(1, 1), 40, 3},
        {"stone grit", cell(1, 3), 40, 3},
        {"dust", cell(1, 5), 40, 3},
        {"sparkle", cell(12, 1), 30, 5},
        {"fuse", cell(12, 6), 15, 5},
        {"trail on its way", (from + to) * 0.5f, 30, 5},
    };
    for (const Check& c : checks)
        EXPECT_GT(change(before, after, c.at, c.half), c.minChange) << c.what;
    // A beam stays in its line: two rows away the ground is as it was.
    EXPECT_LT(change(before, after, {240, hLaser.y + 120}, 20), 2) << "horizontal beam spills over rows";
    EXPECT_LT(change(before, after, {vLaser.x - 120, 150}, 20), 2) << "vertical beam spills over columns";
}

}  // namespace

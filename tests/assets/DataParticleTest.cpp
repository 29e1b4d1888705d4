// The built particle lists: each one the game loads reads with the engine's own reader, finds
// its texture beside it, ends when the playfield expects it to, and reaches as far as the
// effect it draws (a laser spans its whole row or column).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/asset/ParticleDefinition.h"
#include "engine/asset/Plist.h"
#include "engine/asset/Texture.h"
#include "engine/base/Ref.h"

namespace {

const std::string kParticleDir = std::string(CAIRNFOLDS_ASSETS_DIR) + "/particle";

std::optional<engine::ParticleDefinition> load(const std::string& name) {
    std::string error;
    auto root = engine::readPlistFile(kParticleDir + "/" + name + ".plist", &error);
    if (!root) {
        ADD_FAILURE() << error;
        return std::nullopt;
    }
    auto def = engine::parseParticleDefinition(root->asValueMap(), name, &error);
    if (!def) ADD_FAILURE() << error;
    return def;
}

struct ParticleCase {
    const char* name;
    bool forever;        // runs until its node goes (the bomb's fuse); else it must end
    int minParticles;    // enough emitted in its duration to be seen
};

const ParticleCase kLists[] = {
    {"bomb1", false, 20},          {"bomb2", false, 6},          {"bomb3", false, 15},
    {"stone2", false, 6},          {"stone6", false, 6},         {"dustParticle", false, 6},
    {"randomParticle", false, 10}, {"liuxing", false, 20},       {"shizi_v_2", false, 20},
    {"shizi_v_1", false, 20},      {"shizi_h_2", false, 15},     {"shizi_h_1", false, 15},
    {"bombLead", true, 0},
};

TEST(DataParticle, EveryListReadsAndFindsItsTexture) {
    for (const ParticleCase& c : kLists) {
        SCOPED_TRACE(c.name);
        auto def = load(c.name);
        if (!def) continue;
        EXPECT_TRUE(def->textureImageData.empty()) << "textures are files beside the list";
        std::string error;
        engine::Texture* tex = engine::loadParticleTexture(*def, kParticleDir, c.name, &error);
        ASSERT_NE(tex, nullptr) << error;
        EXPECT_GE(tex->getPixelsWide(), 8);
        EXPECT_LE(tex->getPixelsWide(), 128);

        // Colours come from the list, so the picture must be colourless: grey to white.
        const auto& px = tex->getPixels();
        double weight = 0, bright = 0, tint = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            const double a = px[i + 3] / 255.0;
            weight += a;
            bright += a * std::max({px[i], px[i + 1], px[i + 2]}) / 255.0;
            tint += a * (std::abs(px[i] - px[i + 1]) + std::abs(px[i + 1] - px[i + 2])) / 255.0;
        }
        ASSERT_GT(weight, 0) << "texture is fully transparent";
        EXPECT_GT(bright / weight, 0.6);
        EXPECT_LT(tint / weight, 0.03);
    }
    engine::AutoreleasePool::shared().drain();
}

// Self-removing effects must finish, and cached ones are restarted, so every emitter but the
// fuse has a finite duration in which it emits something visible and whose particles die soon.
TEST(DataParticle, EffectsEndAndEmitEnough) {
    for (const ParticleCase& c : kLists) {
        SCOPED_TRACE(c.name);
        auto def = load(c.name);
        if (!def) continue;
        EXPECT_GT(def->maxParticles, 0);
        EXPECT_GT(def->lifespan, 0);
        EXPECT_LE(def->lifespan + def->lifespanVariance, 2.0f);
        EXPECT_GT(def->startSize, 0);
        if (c.forever) {
            EXPECT_EQ(def->duration, -1);
            continue;
        }
        EXPECT_GT(def->duration, 0);
        EXPECT_LE(def->duration, 1.0f);
        const float emitted = std::min<float>(def->maxParticles, def->emissionRate() * def->duration);
        EXPECT_GE(emitted, c.minParticles);
    }
}

// Beams start at the skill's cell, which may be at either edge, and must cover the whole row
// (8 cells, 480 pt) or the band's visible column (13 cells, 780 pt) while staying in its line.
TEST(DataParticle, LaserBeamsSpanTheirLine) {
    struct Beam { const char* name; bool horizontal; };
    const Beam beams[] = {{"shizi_h_1", true}, {"shizi_h_2", true}, {"shizi_v_1", false}, {"shizi_v_2", false}};
    for (const Beam& b : beams) {
        SCOPED_TRACE(b.name);
        auto def = load(b.name);
        if (!def) continue;
        const float along = b.horizontal ? def->sourcePositionVariance.x : def->sourcePositionVariance.y;
        const float across = b.horizontal ? def->sourcePositionVariance.y : def->sourcePositionVariance.x;
        EXPECT_GE(along, b.horizontal ? 480 - 60 : 780 - 60);
        EXPECT_LE(across, 30) << "wider than a cell";
    }
}

}  // namespace

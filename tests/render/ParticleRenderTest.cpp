#include <gtest/gtest.h>

#include <filesystem>

#include "NodeScreenshot.h"
#include "engine/asset/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {
class ParticleRenderTest : public testsupport::HeadlessFixture {
protected:
    void TearDown() override {
        TextureCache::shared().removeAllTextures();
        HeadlessFixture::TearDown();
    }
};
}  // namespace

TEST_F(ParticleRenderTest, EffectsAfterOneSecond) {
    Node* root = Node::create();
    // A fountain: sparks thrown upwards at 150 pt/s and pulled down, fading to transparent orange.
    ParticleSystem* sparks = ParticleSystem::create(CAIRNFOLDS_TEST_DATA "/particle/spark.plist");
    // A ring turning about its centre, its picture embedded in the list.
    ParticleSystem* ring = ParticleSystem::create(CAIRNFOLDS_TEST_DATA "/particle/ring.plist");
    ASSERT_TRUE(sparks && ring);
    sparks->setDuration(-1);
    sparks->setPosition(240, 200);
    ring->setPosition(240, 550);
    root->addChild(sparks);
    root->addChild(ring);
    runNode(root);
    advanceSeconds(1.0f);
    ASSERT_GT(sparks->getParticleCount(), 10u);
    ASSERT_GT(ring->getParticleCount(), 20u);

    nodeshot::Shot shot = nodeshot::take("particle_1s");
    // Sparks rise above the emitter, never far below it (they live 0.5 s at most).
    EXPECT_GT(shot.litIn(Rect(190, 200, 100, 80)), 200);
    EXPECT_EQ(shot.litIn(Rect(0, 0, 480, 120)), 0);
    // The ring: particles between radius 10 and 60 around (240, 550), its centre dark.
    EXPECT_GT(shot.litIn(Rect(170, 480, 140, 140)), 300);
    EXPECT_EQ(shot.litIn(Rect(236, 546, 8, 8)), 0) << "nothing reaches the very centre";
    EXPECT_EQ(shot.litIn(Rect(0, 700, 480, 100)), 0);
}

TEST_F(ParticleRenderTest, EveryGameEffectLoadsAndShows) {
    const std::string dir = CAIRNFOLDS_ASSETS_DIR "/particle/";
    const char* names[] = {"bomb1",     "bomb2",     "bomb3",     "bombLead",  "stone2",
                           "stone6",    "dustParticle", "randomParticle", "liuxing",
                           "shizi_v_2", "shizi_v_1", "shizi_h_2", "shizi_h_1"};
    if (!std::filesystem::exists(dir + "bomb1.plist")) GTEST_SKIP() << "assets not built in " << dir;
    Node* root = Node::create();
    std::vector<ParticleSystem*> systems;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        ParticleSystem* ps = ParticleSystem::create(dir + names[i] + ".plist");
        ASSERT_NE(ps, nullptr) << names[i];
        EXPECT_NE(ps->getTexture(), nullptr) << names[i];
        // A 4 x 4 grid of 120 x 200 cells from the top-left.
        ps->setPosition(60 + 120.0f * float(i % 4), 700 - 200.0f * float(i / 4));
        root->addChild(ps);
        systems.push_back(ps);
    }
    runNode(root);
    advanceSeconds(0.3f);
    nodeshot::Shot shot = nodeshot::take("particle_game_effects");
    for (std::size_t i = 0; i < systems.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_GT(systems[i]->getParticleCount(), 0u);
        const Vec2 p = systems[i]->getPosition();
        EXPECT_GT(shot.litIn(Rect(p.x - 50, p.y - 90, 100, 180)), 20);
    }
}

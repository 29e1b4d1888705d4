#include <gtest/gtest.h>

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

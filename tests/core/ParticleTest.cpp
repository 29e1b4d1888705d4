/*
 * Checks the particle emitter: its rate and duration, how a particle changes over its life,
 * seeding, the refusal of bad property lists and self-removal on stage. Most tests take the
 * predictable list from plainList, override a few entries, call update by hand and read counts or
 * quads. The stage test instead lets the fixture's scheduler drive the emitters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

// The macro must expand to a string literal, since it is joined to the folder name by literal
// concatenation.
const std::string kDir = CAIRNFOLDS_TEST_DATA "/particle";

// No variances, so every particle is predictable; texture from the fixture folder.
ValueMap plainList(ValueMap overrides) {
    ValueMap d{{"maxParticles", Value(4)},       {"particleLifespan", Value(1.0)}, {"duration", Value(1.5)},
               {"emitterType", Value(0)},        {"angle", Value(90)},             {"speed", Value(0)},
               {"startParticleSize", Value(20)}, {"finishParticleSize", Value(-1)}, {"startColorRed", Value(1)},
               {"startColorGreen", Value(1)},    {"startColorBlue", Value(1)},     {"startColorAlpha", Value(1)},
               {"finishColorRed", Value(1)},     {"finishColorGreen", Value(1)},   {"finishColorBlue", Value(1)},
               {"finishColorAlpha", Value(1)},   {"textureFileName", Value("spark.png")}};
    // An override replaces a default or adds a key the defaults lack, as gravityy does.
    for (auto& [k, v] : overrides) d[k] = v;
    return d;
}

// Averaging opposite corners gives the middle at any rotation, so this also works for turned
// quads.
Vec2 centre(const Quad& q) { return (q.tl.position + q.br.position) / 2; }

class ParticleTest : public ::testing::Test {
protected:
    // No frame loop runs in these tests, so autoreleased emitters stay alive until here and raw
    // pointers remain usable across updates.
    void TearDown() override { AutoreleasePool::shared().drain(); }
};

}  // namespace

TEST_F(ParticleTest, EmitsAtItsRateUntilTheDurationEnds) {
    // 4 particles over a 1 s life: one every 0.25 s; frames of 0.125 s.
    ParticleSystem* ps = ParticleSystem::createWithDictionary(plainList({}), kDir);
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 4);
    // State expected after that many updates; rows must be in ascending order because the loop
    // only steps forwards. Births fall at 0.25 s steps up to 1.5 s, six in all. At frame 14 (1.75
    // s) those born at 1.0, 1.25 and 1.5 s remain, at frame 19 the last one, and at frame 20 (2.5
    // s) none.
    struct Frame {
        int frame;
        unsigned count;
        bool active;
    } expect[] = {{1, 0, true}, {2, 1, true}, {8, 4, true}, {10, 4, true},
                  // the 1.5 s duration ends in frame 12; the living finish their lives
                  {12, 4, false}, {14, 3, false}, {19, 1, false}, {20, 0, false}, {30, 0, false}};
    int frame = 0;
    for (const Frame& f : expect) {
        while (frame < f.frame) {
            ps->update(0.125f);
            ++frame;
        }
        SCOPED_TRACE(f.frame);
        EXPECT_EQ(ps->getParticleCount(), f.count);
        EXPECT_EQ(ps->isActive(), f.active);
    }

    // A reset also revives a finished emitter, whose duration and birth interval start afresh:
    // 0.25 s later there is one particle.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    ps->update(0.25f);
    EXPECT_EQ(ps->getParticleCount(), 1u);
    ps->stopSystem();
    // The particle is half-way through its 1 s life, so it must still be there. Without the stop,
    // two more would have been born.
    ps->update(0.5f);
    EXPECT_EQ(ps->getParticleCount(), 1u) << "stopped: no more births";
    ps->resetSystem();
    EXPECT_EQ(ps->getParticleCount(), 0u) << "reset drops the living";

    ps->setDuration(-1);
    // 25 s is far beyond the 1.5 s that the list gave. The count settles at 4, as births replace
    // deaths within the maximum.
    for (int i = 0; i < 200; ++i) ps->update(0.125f);
    EXPECT_TRUE(ps->isActive()) << "-1 runs for ever";
    EXPECT_EQ(ps->getParticleCount(), 4u);
}

TEST_F(ParticleTest, ParticlesMoveChangeAndTurnOverTheirLife) {
    struct Case {
        const char* name;
        ValueMap list;
        Vec2 at;  // centre half-way through the life
    } cases[] = {
        // Born at rest under gravity: v = -100 * 0.5, moved by v * dt.
        {"gravity", plainList({{"maxParticles", Value(1)}, {"gravityy", Value(-100)}}), {0, -25}},
        // Launched upwards (90 degrees counter-clockwise from +x).
        {"speed", plainList({{"maxParticles", Value(1)}, {"speed", Value(100)}}), {0, 50}},
        // Radius 50 shrinking to 10 while turning 90 degrees a second from angle 0.
        {"radius",
         plainList({{"maxParticles", Value(1)}, {"emitterType", Value(1)}, {"angle", Value(0)},
                    {"maxRadius", Value(50)}, {"minRadius", Value(10)}, {"rotatePerSecond", Value(90)}}),
         {30 * std::cos(0.785398f), 30 * std::sin(0.785398f)}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same fade, shrink and turn go on top of each motion, so one set of numbers below
        // serves all three cases.
        c.list["particleLifespan"] = Value(1.0);
        c.list["startColorRed"] = Value(1);
        c.list["startColorBlue"] = Value(0);
        c.list["finishColorRed"] = Value(0);
        c.list["finishColorBlue"] = Value(1);
        c.list["finishColorAlpha"] = Value(0);
        c.list["finishParticleSize"] = Value(10);
        c.list["rotationEnd"] = Value(180);
        ParticleSystem* ps = ParticleSystem::createWithDictionary(c.list, kDir);
        ASSERT_NE(ps, nullptr);
        ps->update(1.0f);  // the one birth comes after one interval
        // The newborn is at age 0 here, because the step that creates it does not age it. The
        // half-way values below depend on that.
        ASSERT_EQ(ps->getParticleCount(), 1u);
        // Must stay a single step: the velocity is updated before the position, so gravity gives
        // -50 * 0.5 = -25. Two steps of 0.25 s would give -18.75.
        ps->update(0.5f);
        std::vector<Quad> quads = ps->makeQuads(AffineTransform::identity());
        ASSERT_EQ(quads.size(), 1u);
        const Quad& q = quads[0];
        EXPECT_NEAR(centre(q).x, c.at.x, 1e-3);
        EXPECT_NEAR(centre(q).y, c.at.y, 1e-3);
        // Red, blue and alpha are half-way between 0 and 1, and 127.5 rounds to 128; green stays
        // full.
        EXPECT_EQ(q.tl.color, (RgbaColor{128, 255, 128, 128}));
        // Half of 180 degrees clockwise: the top-left corner has turned to the top-right,
        // on a quad half-way from 20 to 10 points.
        const Vec2 tl = q.tl.position - centre(q);
        // The size is 15 at this point, so a corner lies 7.5 from the centre on each axis. Turning
        // (-7.5, 7.5) clockwise by 90 degrees gives (7.5, 7.5).
        EXPECT_NEAR(tl.x, 7.5f, 1e-3);
        EXPECT_NEAR(tl.y, 7.5f, 1e-3);
    }
}

TEST_F(ParticleTest, ParticlesStayWhereTheyWereBorn) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    ParticleSystem* ps = ParticleSystem::createWithDictionary(plainList({{"maxParticles", Value(1)}}), kDir);
    ASSERT_NE(ps, nullptr);
    parent->addChild(ps);
    ps->update(1.0f);
    // Moves the emitter to (150, 100) in the world after the birth. A particle that followed it
    // would end up at x = 150 instead of 100.
    ps->setPosition(50, 0);
    ps->update(0.25f);
    std::vector<Quad> quads = ps->makeQuads(ps->nodeToWorldTransform());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(centre(quads[0]).x, 100, 1e-3);
    EXPECT_NEAR(centre(quads[0]).y, 100, 1e-3);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [](uint32_t seed) {
        ParticleSystem* ps = ParticleSystem::create(kDir + "/spark.plist");
        EXPECT_NE(ps, nullptr);
        // ASSERT macros need a function returning void, so the lambda reports a failed load and
        // hands back an empty list.
        if (!ps) return std::vector<Vec2>{};
        // Must come before the first update, as births draw from the random sequence.
        ps->setRandomSeed(seed);
        for (int i = 0; i < 20; ++i) ps->update(1.0f / 60);
        std::vector<Vec2> out;
        for (const Quad& q : ps->makeQuads(AffineTransform::identity())) out.push_back(q.tl.position);
        return out;
    };
    std::vector<Vec2> a = run(7), b = run(7), c = run(8);
    // Without this, two empty lists would pass as equal.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, BadListsGiveNothingAndSayWhy) {
    std::vector<std::string> lines;
    setLogToStderr(false);
    int sink = addLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(ParticleSystem::create(kDir + "/missing.plist"), nullptr);
    // One failure gives exactly one line. This has to be an ASSERT because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing.plist"), std::string::npos) << lines[0];
    lines.clear();
    // A list cut off half way, as a failed copy would leave it.
    const std::string cut = testing::TempDir() + "cut.plist";
    {
        std::ifstream in(kDir + "/spark.plist");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The temporary stream closes at the end of this statement, so the shortened file is
        // complete on disk before it is loaded.
        std::ofstream(cut) << text.substr(0, text.size() / 2);
    }
    EXPECT_EQ(ParticleSystem::create(cut), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cut.plist"), std::string::npos) << lines[0];
    lines.clear();
    // With no maxParticles the list is refused, and the message must name the missing key.
    EXPECT_EQ(ParticleSystem::createWithDictionary(ValueMap{{"speed", Value(3)}}, kDir), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("maxParticles"), std::string::npos) << lines[0];
    // The sink refers to the local lines, so it must be removed before the test returns.
    removeLogSink(sink);
    setLogToStderr(true);
}

class ParticleStageTest : public testsupport::HeadlessFixture {
protected:
    // The cache keeps the particle picture; it is not the test's leak.
    void TearDown() override {
        // Has to precede the base teardown, which looks for objects still alive.
        TextureCache::shared().removeAllTextures();
        HeadlessFixture::TearDown();
    }
};

TEST_F(ParticleStageTest, RunsOnTheSchedulerAndRemovesItselfWhenDone) {
    Node* root = Node::create();
    runNode(root);
    ParticleSystem* once = ParticleSystem::createWithDictionary(plainList({}), kDir);
    ParticleSystem* forever = ParticleSystem::createWithDictionary(plainList({{"duration", Value(-1)}}), kDir);
    ASSERT_TRUE(once && forever);
    once->setAutoRemoveOnFinish(true);
    // Set here too, to show that an emitter with no end is never taken as finished.
    forever->setAutoRemoveOnFinish(true);
    root->addChild(once);
    root->addChild(forever);

    advanceSeconds(1.0f);
    // The fourth birth falls right at 1 s, where the rounding of many small steps decides whether
    // it has happened yet.
    EXPECT_GE(once->getParticleCount(), 3u);
    EXPECT_EQ(root->getChildrenCount(), 2u);
    // 1.5 s of births and 1 s of life later, the finite one is gone.
    advanceSeconds(2.0f);
    // At 3 s the finite emitter is past its 2.5 s. It may be destroyed by now, so the checks from
    // here on leave it alone.
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(root->getChildren()[0], forever);
    EXPECT_TRUE(forever->isActive());
    EXPECT_EQ(forever->getParticleCount(), 4u);
}

/*
 * Checks that particle property lists turn into definitions and that definitions find their
 * textures. Lists are read from the test data folder, parsed, and in the last test passed on to
 * the texture loader. Failure cases start from a list or definition that works and change one
 * thing, so the error can be tied to that change.
 */
#include <gtest/gtest.h>

#include "engine/asset/ParticleDefinition.h"
#include "engine/asset/Plist.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

using namespace engine;

namespace {

// The macro must expand to a string literal, because the two literals are joined at compile time.
const std::string kDir = CAIRNFOLDS_TEST_DATA "/particle";

// A failed read is recorded and gives an empty map, so the caller goes on to a failed parse
// instead of opening an empty result.
ValueMap readList(const std::string& file) {
    auto v = readPlistFile(kDir + "/" + file);
    EXPECT_TRUE(v) << file;
    return v ? v->asValueMap() : ValueMap{};
}

}  // namespace

TEST(ParticleDefinition, ReadsAnEditorFile) {
    std::string error;
    auto def = parseParticleDefinition(readList("spark.plist"), "spark.plist", &error);
    ASSERT_TRUE(def) << error;
    EXPECT_EQ(def->mode, ParticleDefinition::Mode::Gravity);
    EXPECT_EQ(def->maxParticles, 20);
    EXPECT_FLOAT_EQ(def->lifespan, 0.4f);
    // The rate agrees with the values above: 20 particles over a life of 0.4 seconds make 50 a
    // second.
    EXPECT_FLOAT_EQ(def->emissionRate(), 50);
    EXPECT_FLOAT_EQ(def->duration, 0.5f);
    EXPECT_EQ(def->gravity, Vec2(0, -200));
    EXPECT_EQ(def->sourcePositionVariance, Vec2(5, 5));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(def->startColor, (RgbaColorF{1, 0.8f, 0.2f, 1}));
    EXPECT_EQ(def->finishColor, (RgbaColorF{1, 0.5f, 0, 0}));
    EXPECT_FLOAT_EQ(def->startColorVariance.g, 0.1f);
    EXPECT_EQ(def->blend, BlendFunc::ADDITIVE);
    EXPECT_FLOAT_EQ(def->rotationEnd, 180);
    EXPECT_EQ(def->textureFileName, "spark.png");

    // Numbers written as <real> where an integer is usual read the same.
    auto ring = parseParticleDefinition(readList("ring.plist"), "ring.plist", &error);
    ASSERT_TRUE(ring) << error;
    EXPECT_EQ(ring->mode, ParticleDefinition::Mode::Radius);
    EXPECT_FLOAT_EQ(ring->duration, -1);
    EXPECT_FLOAT_EQ(ring->maxRadius, 60);
    EXPECT_FLOAT_EQ(ring->rotatePerSecond, 180);
    EXPECT_EQ(ring->blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST(ParticleDefinition, RefusesBrokenLists) {
    const ValueMap good = readList("spark.plist");
    struct Case {
        const char* name;
        const char* key;
        // A null value here means that the key is removed instead of replaced.
        Value value;
        const char* reason;
    } cases[] = {
        {"not a list", "maxParticles", Value(), "no \"maxParticles\""},
        {"text number", "speed", Value("fast"), "\"speed\" is not a finite number"},
        {"nan", "gravityy", Value("nan"), "\"gravityy\""},
        {"mode", "emitterType", Value(2), "\"emitterType\" is 2"},
        {"negative count", "maxParticles", Value(-1), "out of range"},
        {"absurd count", "maxParticles", Value(50000000), "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's damage out of the next.
        ValueMap dict = good;
        if (c.value.isNull()) dict.erase(c.key);
        else dict[c.key] = c.value;
        std::string error;
        EXPECT_FALSE(parseParticleDefinition(dict, "bad.plist", &error));
        // rfind() with position 0 can match at the start alone, so this is a prefix test.
        EXPECT_EQ(error.rfind("bad.plist: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Any negative duration is "for ever", and a negative life is none.
    ValueMap lenient = good;
    // The -3 is brought to -1 and the life of -1 to 0. The rate must then be 0 and not a division
    // by that life.
    lenient["duration"] = Value(-3);
    lenient["particleLifespan"] = Value(-1);
    auto def = parseParticleDefinition(lenient, "x.plist");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->duration, -1);
    EXPECT_EQ(def->lifespan, 0);
    EXPECT_EQ(def->emissionRate(), 0);
}

TEST(ParticleDefinition, TextureBesideTheListOrEmbedded) {
    setLogToStderr(false);
    std::string error;
    auto spark = parseParticleDefinition(readList("spark.plist"), "spark.plist");
    ASSERT_TRUE(spark);
    Texture* file = loadParticleTexture(*spark, kDir, "spark.plist", &error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_EQ(file->getPixelsWide(), 8);
    EXPECT_EQ(file->getPath().find("spark.png") != std::string::npos, true);

    // ring.plist names a file that is not shipped and carries the picture gzip'd inside.
    auto ring = parseParticleDefinition(readList("ring.plist"), "ring.plist");
    ASSERT_TRUE(ring);
    Texture* embedded = loadParticleTexture(*ring, kDir, "ring.plist", &error);
    ASSERT_NE(embedded, nullptr) << error;
    EXPECT_EQ(embedded->getPixelsWide(), 8);
    // Equal pixels show that the embedded copy decodes to the same picture as the file.
    EXPECT_EQ(embedded->getPixels(), file->getPixels());

    // The copy keeps ring.plist's texture name, which has no file behind it, so the damaged data
    // cannot be made up for by a picture on disk.
    ParticleDefinition broken = *ring;
    broken.textureImageData = "H4sIAAAA";  // a gzip header cut short
    EXPECT_EQ(loadParticleTexture(broken, kDir, "cut.plist", &error), nullptr);
    EXPECT_NE(error.find("cut.plist"), std::string::npos) << error;

    // With no data left the file name is all there is to try, so the message has to name it.
    broken.textureImageData.clear();
    EXPECT_EQ(loadParticleTexture(broken, kDir, "none.plist", &error), nullptr);
    EXPECT_NE(error.find("not-shipped.png"), std::string::npos) << error;

    // A list may not name a picture outside the assets folder, even one that exists.
    for (const char* outside : {"/etc/passwd", "../tmx/extra.png", "sub/../../particle/../tmx/extra.png"}) {
        // The third name leaves the folder and passes through "particle" again before it ends at
        // the same place as the second, so a check on the first step alone would miss it.
        ParticleDefinition hostile = *spark;
        hostile.textureFileName = outside;
        // Emptied so that the message of the previous name cannot satisfy the checks.
        error.clear();
        EXPECT_EQ(loadParticleTexture(hostile, kDir, "hostile.plist", &error), nullptr) << outside;
        EXPECT_NE(error.find("hostile.plist"), std::string::npos) << error;
        EXPECT_NE(error.find(outside), std::string::npos) << error;
    }
    // Lets go of the autoreleased textures; the pointers above are not used after this.
    AutoreleasePool::shared().drain();
    setLogToStderr(true);
}

/*
 * Checks two kinds of label without drawing anything. The digit label is judged by the quads it
 * builds from an atlas picture: their positions, texture coordinates and colours. The text label
 * is judged by the texture it renders its string into: its size, its pixels and whether there is
 * one at all. Cases that should be refused or should fall back are confirmed through captured log
 * lines as well as results.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/TextLabel.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// 12 x 18 glyphs '0'..'9' then ':', six to a row, so ':' opens the second row.
const std::string kDigits = CAIRNFOLDS_TEST_DATA "/label/digits_12x18.png";

using testsupport::LogCapture;

class LabelTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The pool goes first so that labels let go of their textures before the cache is emptied;
        // the next test then starts with neither.
        AutoreleasePool::shared().drain();
        TextureCache::shared().removeAllTextures();
    }
};

}  // namespace

TEST_F(LabelTest, AtlasGlyphsFollowTheText) {
    DigitLabel* label = DigitLabel::create("12:05", kDigits, 12, 18, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(60, 18));
    EXPECT_EQ(label->getString(), "12:05");

    // Placed at (100, 200): each glyph one cell to the right of the last.
    const AffineTransform at{1, 0, 0, 1, 100, 200};
    std::vector<Quad> quads = label->makeQuads(at);
    ASSERT_EQ(quads.size(), 5u);
    const float W = 72, H = 36;  // the atlas picture
    struct Glyph {
        // Top left corner of a glyph in the atlas, as fractions of its size, with v growing
        // downwards. The cell is the character's distance from '0': ':' is 10, so column 10 % 6 =
        // 4 and row 10 / 6 = 1, giving 48/72 and 18/36.
        float u0, v0;
    } expect[] = {{12 / W, 0}, {24 / W, 0}, {48 / W, 18 / H}, {0, 0}, {60 / W, 0}};
    for (std::size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].bl.position, Vec2(100 + 12.0f * i, 200));
        EXPECT_EQ(quads[i].tr.position, Vec2(112 + 12.0f * i, 218));
        EXPECT_FLOAT_EQ(quads[i].tl.u, expect[i].u0);
        EXPECT_FLOAT_EQ(quads[i].tl.v, expect[i].v0);
        EXPECT_FLOAT_EQ(quads[i].br.u, expect[i].u0 + 12 / W);
        EXPECT_FLOAT_EQ(quads[i].br.v, expect[i].v0 + 18 / H);
    }

    label->setString("7");
    EXPECT_EQ(label->getContentSize(), Size(12, 18));
    label->setColor(RgbColor{0, 0, 0});
    label->setOpacity(128);
    quads = label->makeQuads(AffineTransform::identity());
    ASSERT_EQ(quads.size(), 1u);
    // Opacity ends up in the alpha of the vertex colour, and the shorter string leaves no quads
    // from the old one.
    EXPECT_EQ(quads[0].br.color, (RgbaColor{0, 0, 0, 128}));
}

TEST_F(LabelTest, AtlasLeavesACellForCharactersItLacks) {
    LogCapture log;
    DigitLabel* label = DigitLabel::create("1 /2", kDigits, 12, 18, '0');
    ASSERT_NE(label, nullptr);
    // Both ' ' and '/' come before '0' and have no cell, yet they count towards the width: 4 * 12
    // = 48.
    EXPECT_EQ(label->getContentSize(), Size(48, 18));
    std::vector<Quad> quads = label->makeQuads(AffineTransform::identity());
    ASSERT_EQ(quads.size(), 2u);
    // Fourth character, so 3 * 12 = 36.
    EXPECT_EQ(quads[1].bl.position, Vec2(36, 0)) << "'2' keeps its place after two blanks";
    EXPECT_TRUE(log.contains("no glyph for ' '"));
    // Two characters are missing but just the first is logged.
    EXPECT_EQ(log.lines.size(), 1u) << "reported once per label";
}

TEST_F(LabelTest, AtlasRefusesUnusablePictures) {
    LogCapture log;
    EXPECT_EQ(DigitLabel::create("1", CAIRNFOLDS_TEST_DATA "/label/none.png", 12, 18, '0'), nullptr);
    EXPECT_TRUE(log.contains("none.png"));
    // The atlas is 72 wide, so not even one glyph of width 100 fits.
    EXPECT_EQ(DigitLabel::create("1", kDigits, 100, 18, '0'), nullptr);
    EXPECT_TRUE(log.contains("smaller than one 100x18 glyph"));
    EXPECT_EQ(DigitLabel::create("1", kDigits, 0, 18, '0'), nullptr);
}

TEST_F(LabelTest, TrueTypeTextSizesItsTexture) {
    TextLabel* label = TextLabel::create("Hello", "Arial", 20);
    ASSERT_NE(label, nullptr);
    const Size one = label->getContentSize();
    // Loose bounds, since the exact size depends on the font file.
    EXPECT_GT(one.width, 30);
    EXPECT_GT(one.height, 18);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), int(one.width));
    const auto& px = label->getTexture()->getPixels();
    bool inked = false;
    // Looks at the fourth byte of each pixel, the alpha; one nearly opaque pixel proves that text
    // was drawn.
    for (std::size_t i = 3; i < px.size(); i += 4) inked |= px[i] > 200;
    EXPECT_TRUE(inked);

    label->setString("Hello\nHello");
    // Two equal lines are as wide as one, and the height doubles up to rounding.
    EXPECT_EQ(label->getContentSize().width, one.width);
    EXPECT_NEAR(label->getContentSize().height, 2 * one.height, 2);

    label->setString("");
    // An empty string has no texture at all, so users of the label must expect null here.
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize().width, 0);

    // A box wraps at its width and keeps its size.
    TextLabel* boxed = TextLabel::create("one two three four five six", "Arial", 20, Size(90, 0),
                                       TextHAlignment::Left);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getContentSize().width, 90);
    EXPECT_GT(boxed->getContentSize().height, 2 * one.height);
}

TEST_F(LabelTest, UnknownFontFallsBackToSans) {
    LogCapture log;
    TextLabel* label = TextLabel::create("x", "NoSuchFont", 12);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(log.contains("no font file for \"NoSuchFont\""));
    // Arial itself resolves to a Liberation Sans file, so the sizes measured with it come from
    // that font.
    EXPECT_NE(TextLabel::fontPathFor("Arial").find("LiberationSans-Regular.ttf"), std::string::npos);
}

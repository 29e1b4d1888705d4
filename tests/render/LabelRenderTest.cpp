/*
 * Renders labels in a headless scene and checks the resulting pixels. Each test builds nodes under
 * a root, hands it to runNode, advances a frame and only then takes a shot, since the picture
 * shows what that frame drew. Shots are sampled in the same coordinates the labels are placed in,
 * with y running up, so bounding boxes can be passed straight to litIn. One test uses small test
 * data and exact glyph positions; the other goes through the built digit strips and is skipped
 * when they are absent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "NodeScreenshot.h"
#include "engine/asset/TextureCache.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/TextLabel.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {
// Empties the shared texture cache before the base class tears down, so textures loaded by one
// test do not stay cached for the next.
class LabelRenderTest : public testsupport::HeadlessFixture {
protected:
    void TearDown() override {
        TextureCache::shared().removeAllTextures();
        HeadlessFixture::TearDown();
    }
};
}  // namespace

TEST_F(LabelRenderTest, DigitsAndTextShowWhereTheyStand) {
    Node* root = Node::create();
    // "12:05" in 12 x 18 glyphs scaled 4: 240 x 72 points from (120, 600).
    DigitLabel* clock = DigitLabel::create("12:05", CAIRNFOLDS_TEST_DATA "/label/digits_12x18.png", 12, 18, '0');
    ASSERT_NE(clock, nullptr);
    clock->setScale(4);
    clock->setPosition(120, 600);
    clock->setColor(RgbColor::YELLOW);
    root->addChild(clock);

    TextLabel* title = TextLabel::create("Cairnfolds", "Arial", 48);
    ASSERT_NE(title, nullptr);
    title->setPosition(240, 400);
    root->addChild(title);
    TextLabel* faded = TextLabel::create("half red", "Arial", 32);
    faded->setColor(RgbColor::RED);
    faded->setOpacity(128);
    faded->setPosition(240, 250);
    root->addChild(faded);
    runNode(root);
    advanceFrames(1);

    nodeshot::Shot shot = nodeshot::take("label");
    ASSERT_EQ(shot.width, 480);
    // '1' is the first glyph: its right stroke is lit (x 9..11 of 12), its left side dark.
    EXPECT_EQ(shot.at(120 + 10 * 4, 600 + 12 * 4), (RgbaColor{255, 255, 0, 255}));
    // Same height as the sample above but at x 4 of the cell: 120 + 16 = 136, left of the stroke.
    EXPECT_TRUE(shot.isBlack(120 + 4 * 4, 600 + 12 * 4));
    // The ':' glyph is the third cell, dots at x 5..6.
    EXPECT_FALSE(shot.isBlack(120 + 24 * 4 + 6 * 4, 600 + 18 * 4 - 6 * 4));
    EXPECT_TRUE(shot.isBlack(60, 640)) << "nothing left of the label";

    const Rect titleBox = title->boundingBox();
    // At least a twentieth of the box must be lit, which proves text was drawn without depending
    // on exact letter shapes.
    EXPECT_GT(shot.litIn(titleBox), int(titleBox.size.width * titleBox.size.height / 20));
    EXPECT_EQ(shot.litIn(Rect(0, titleBox.getMaxY() + 5, 480, 40)), 0) << "text stays in its box";

    // Red at half opacity over black.
    const Rect fadedBox = faded->boundingBox();
    // Full red at opacity 128 over black comes to about 128, so nothing may pass 140; the floor of
    // 60 lets in partly covered edge pixels.
    int reddish = 0, tooBright = 0;
    for (float y = fadedBox.getMinY(); y < fadedBox.getMaxY(); ++y)
        for (float x = fadedBox.getMinX(); x < fadedBox.getMaxX(); ++x) {
            RgbaColor c = shot.at(x, y);
            reddish += c.r > 60 && c.g < 10 && c.b < 10;
            tooBright += c.r > 140;
        }
    EXPECT_GT(reddish, 50);
    EXPECT_EQ(tooBright, 0);
}

TEST_F(LabelRenderTest, GameDigitStripsFromTheBuiltAssets) {
    const std::string dir = CAIRNFOLDS_ASSETS_DIR "/";
    if (!std::filesystem::exists(dir + "shuzi_20x30.png")) GTEST_SKIP() << "assets not built in " << dir;
    struct Strip {
        const char* file;
        int w, h;
        // Character of the strip's first cell. '/' comes before '0' in ASCII, so the strip used
        // for "12/60" starts at '.' instead.
        char first;
        const char* text;
    } strips[] = {
        {"shuzi_12x22.png", 12, 22, '0', "1250"},     {"shuzi_13x17.png", 13, 17, '0', "36"},
        {"shuzi_20x30.png", 20, 30, '0', "12:05"},    {"shuzi_20x30_2.png", 20, 30, '0', "0:59"},
        {"shuzi_25x35.png", 25, 35, '0', "12480"},    {"shuzi_25x35_02.png", 25, 35, '0', ":3"},
        {"zi_ljshuzi_13x19.png", 13, 19, '0', "7"},   {"zi_ljshuzi_28x38.png", 28, 38, '0', "15"},
        {"xianshi.png", 12, 15, '.', "12/60"},
    };
    Node* root = Node::create();
    std::vector<DigitLabel*> labels;
    for (std::size_t i = 0; i < std::size(strips); ++i) {
        const Strip& s = strips[i];
        DigitLabel* label = DigitLabel::create(s.text, dir + s.file, s.w, s.h, s.first);
        ASSERT_NE(label, nullptr) << s.file;
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setScale(1.5f);
        // Rows run from y 760 down to 120 in steps of 80. The tallest glyph is 38 * 1.5 = 57
        // points, so the boxes do not overlap and each count below belongs to one label.
        label->setPosition(240, 760 - 80.0f * float(i));
        root->addChild(label);
        labels.push_back(label);
    }
    runNode(root);
    advanceFrames(1);
    nodeshot::Shot shot = nodeshot::take("label_game_digits");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(strips[i].file);
        // Content size ignores the scale: "1250" in 12 x 22 cells is 48 x 22, although it is drawn
        // 1.5 times larger.
        EXPECT_EQ(labels[i]->getContentSize(), Size(float(strips[i].w * std::strlen(strips[i].text)), float(strips[i].h)));
        EXPECT_GT(shot.litIn(labels[i]->boundingBox()), 40);
    }
}

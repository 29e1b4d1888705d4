/*
 * Checks sprites at two levels: the quads and batches they produce as data, and the pixels read
 * back from a real render. A tiny four-colour picture, stored upright or turned, supplies the
 * texture where one is needed, so that a swapped corner or a wrong texture coordinate shows up as
 * a wrong colour. The geometry tests ask a sprite for its quad directly or visit a node with a
 * recording queue. The last test needs its sprites in the layer before the shot is taken, because
 * it samples that single picture for all its cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/asset/SpriteFrame.h"
#include "engine/asset/Texture.h"
#include "engine/asset/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/render/Renderer.h"
#include "render/NodeScreenshot.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

const RgbaColor kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// A 4 x 2 picture with one colour per quadrant: red top-left, green top-right, blue
// bottom-left, white bottom-right. 'rotated' stores it turned 90° clockwise (2 x 4), as sheet
// packers do.
Texture* quadrantTexture(bool rotated) {
    const int w = 4, h = 2;
    auto colourAt = [](int x, int y) { return y == 0 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite); };
    const int tw = rotated ? h : w, th = rotated ? w : h;
    std::vector<uint8_t> px(std::size_t(tw * th * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A clockwise quarter turn sends the source row to a column counted from the right and
            // the source column to a row. Red at (0, 0) lands at (1, 0), blue at (0, 1) lands at
            // (0, 0), and green at (3, 0) lands at (1, 3).
            const int sx = rotated ? h - 1 - y : x, sy = rotated ? x : y;
            const RgbaColor c = colourAt(x, y);
            // Rows are packed without padding, four bytes per pixel, so the stride must be the
            // stored width tw and not w. For the turned (1, 3) that is (3 * 2 + 1) * 4 = 28, the
            // last pixel of the 32 bytes.
            uint8_t* p = &px[std::size_t((sy * tw + sx) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture::createWithPixels(tw, th, std::move(px));
}

// Allows a difference of 8 per channel for rounding in the render. Alpha is not compared.
bool near(RgbaColor a, RgbaColor b) {
    auto d = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)) <= 8; };
    return d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b);
}

class SpriteTest : public testsupport::HeadlessFixture {};

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheOriginalSize) {
    Texture* tex = quadrantTexture(false);
    // 4 x 2 drawn pixels out of a 10 x 10 original, shifted right 1 and down 2.
    SpriteFrame* frame = SpriteFrame::create(tex, Rect(0, 0, 4, 2), false, {1, -2}, {10, 10});
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    s->setPosition(100, 100);
    // The sprite is anchored at its centre, so its node origin lies at 100 - 10 / 2 = 95 on both
    // axes. Adding 95 to the trimmed box (4, 2) .. (8, 4) gives the corners expected below.
    const Quad q = s->makeQuad(s->nodeToWorldTransform());
    // Centre of the original at (100, 100); trimmed box (3+1, 4-2) .. (8, 4) in node space.
    EXPECT_EQ(q.bl.position, Vec2(99, 97));
    EXPECT_EQ(q.tr.position, Vec2(103, 99));
    EXPECT_EQ(s->boundingBox(), Rect(95, 95, 10, 10)) << "the box is the untrimmed size";
}

TEST_F(SpriteTest, ColourOpacityAndPremultipliedLook) {
    Sprite* s = Sprite::createWithTexture(quadrantTexture(false));
    s->setColor({200, 100, 50});
    s->setOpacity(128);
    EXPECT_EQ(s->makeQuad({}).tl.color, (RgbaColor{200, 100, 50, 128}));
    s->setOpacityModifyRGB(true);
    // Each colour channel is now scaled by 128 / 255 while alpha stays: 200 becomes 100, 100
    // becomes 50 and 50 becomes 25.
    EXPECT_EQ(s->makeQuad({}).tl.color, (RgbaColor{100, 50, 25, 128}));

    auto* layer = LayerColor::create({10, 20, 30, 40}, 100, 50);
    // Unlike a sprite, the colour layer is placed by its bottom-left corner, so its 100 x 50 quad
    // runs from (5, 6) to (105, 56).
    layer->setPosition(5, 6);
    testsupport::RecordingQueue q;
    layer->visit(q, {});
    ASSERT_EQ(q.batches.size(), 1u);
    EXPECT_EQ(q.batches[0].texture, nullptr);
    EXPECT_EQ(q.batches[0].quads[0].tl.color, (RgbaColor{10, 20, 30, 40}));
    EXPECT_EQ(q.batches[0].quads[0].bl.position, Vec2(5, 6));
    EXPECT_EQ(q.batches[0].quads[0].tr.position, Vec2(105, 56));
}

TEST_F(SpriteTest, ChangingTheFrameResizesAndRedraws) {
    Texture* tex = quadrantTexture(false);
    SpriteFrame* whole = SpriteFrame::create(tex, Rect(0, 0, 4, 2));
    SpriteFrame* right = SpriteFrame::create(tex, Rect(2, 0, 2, 2));
    right->setName("right_half.png");
    Sprite* s = Sprite::createWithSpriteFrame(whole);
    s->setDisplayFrame(right);
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    // Both frames share one texture, so comparing textures alone could not tell them apart; the
    // rectangle has to count too.
    EXPECT_TRUE(s->isFrameDisplayed(right));
    EXPECT_FALSE(s->isFrameDisplayed(whole));
    EXPECT_EQ(s->getFrameName(), "right_half.png");
    const Quad q = s->makeQuad({});
    // The right half starts at pixel 2 of 4, hence u = 0.5, and ends at 4 of 4. Its height of 2
    // fills the texture, so v reaches 1 at the bottom.
    EXPECT_EQ(q.tl.u, 0.5f);
    EXPECT_EQ(q.br.u, 1.0f);
    EXPECT_EQ(q.br.v, 1.0f);
    s->setDisplayFrame(nullptr);  // ignored
    EXPECT_TRUE(s->isFrameDisplayed(right));
}

TEST_F(SpriteTest, ImageFilesLoadThroughTheTextureCache) {
    // The test makes its own picture file by saving an empty offscreen frame. Only the 6 x 4 size
    // matters later, not the colours.
    auto renderer = Renderer::createOffscreen(6, 4);
    ASSERT_NE(renderer, nullptr);
    renderer->beginFrame();
    const std::string path = CAIRNFOLDS_BINARY_DIR "/sprite_test_6x4.png";
    ASSERT_TRUE(renderer->saveScreenshot(path));
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(6, 4));
    EXPECT_EQ(s->getFileName(), path);
    Sprite* part = Sprite::create(path, Rect(1, 1, 2, 2));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(2, 2));
    EXPECT_EQ(part->getTexture(), s->getTexture()) << "one decode per file";
    TextureCache::shared().removeAllTextures();  // the cache would outlive the test
}

TEST_F(SpriteTest, BadSourcesGiveNothing) {
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(SpriteBatchNode::create("no/such/sheet.png"), nullptr);
    // An empty sprite draws nothing rather than a quad without a texture.
    testsupport::RecordingQueue q;
    Sprite::create()->visit(q, {});
    EXPECT_TRUE(q.batches.empty());
}

// Rendered through the real renderer: the picture must come out upright whether the frame is
// stored rotated or not, and under the sprite's own rotation and flips.
TEST_F(SpriteTest, RotatedFramesFlipsAndTurnsRenderUpright) {
    auto* layer = Layer::create();
    runNode(layer);
    Texture* plain = quadrantTexture(false);
    Texture* turned = quadrantTexture(true);
    struct Case {
        const char* name;
        SpriteFrame* frame;
        Vec2 at;
        float rotation;
        bool flipX;
        RgbaColor topLeft, topRight, bottomLeft, bottomRight;
    };
    // Stored-rotated frames still give their rectangle in upright size, 4 x 2, although they
    // occupy 2 x 4 in the texture. A horizontal flip swaps left and right colours, while half a
    // turn moves every colour to the opposite corner.
    const Case cases[] = {
        {"plain", SpriteFrame::create(plain, Rect(0, 0, 4, 2)), {120, 650}, 0, false, kRed, kGreen, kBlue, kWhite},
        {"stored rotated", SpriteFrame::create(turned, Rect(0, 0, 4, 2), true), {360, 650}, 0, false, kRed, kGreen,
         kBlue, kWhite},
        {"flipped", SpriteFrame::create(turned, Rect(0, 0, 4, 2), true), {120, 400}, 0, true, kGreen, kRed, kWhite,
         kBlue},
        // Turned half a circle the picture is upside down.
        {"turned 180", SpriteFrame::create(plain, Rect(0, 0, 4, 2)), {360, 400}, 180, false, kWhite, kBlue, kGreen,
         kRed},
    };
    // Sprites using the turned texture go into this batch and the others straight into the layer,
    // so both ways of drawing are covered in one shot.
    auto* batch = SpriteBatchNode::createWithTexture(turned);
    layer->addChild(batch);
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithSpriteFrame(c.frame);
        s->setScale(40);  // 160 x 80 points
        s->setPosition(c.at);
        s->setRotation(c.rotation);
        s->setFlipX(c.flipX);
        (c.frame->getTexture() == turned ? static_cast<Node*>(batch) : layer)->addChild(s);
    }
    nodeshot::Shot shot = nodeshot::take("sprite_frames");
    ASSERT_FALSE(shot.pixels.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Samples sit at the centre of each 80 x 40 quadrant. Across, that is the border between
        // two texels of the same colour, and down, the middle of a texel row, so even smooth
        // filtering mixes in no neighbouring colour.
        EXPECT_TRUE(near(shot.at(c.at.x - 40, c.at.y + 20), c.topLeft));
        EXPECT_TRUE(near(shot.at(c.at.x + 40, c.at.y + 20), c.topRight));
        EXPECT_TRUE(near(shot.at(c.at.x - 40, c.at.y - 20), c.bottomLeft));
        EXPECT_TRUE(near(shot.at(c.at.x + 40, c.at.y - 20), c.bottomRight));
        // The sprite reaches 40 points above its centre, so 50 is just outside it.
        EXPECT_TRUE(shot.isBlack(c.at.x, c.at.y + 50)) << "nothing above the sprite";
    }
}

}  // namespace

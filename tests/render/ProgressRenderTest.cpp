#include <gtest/gtest.h>

#include "NodeScreenshot.h"
#include "engine/action/ProgressTo.h"
#include "engine/scene/ProgressView.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

Sprite* solid(int w, int h, RgbaColor c) {
    std::vector<uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    }
    return Sprite::createWithTexture(Texture::createWithPixels(w, h, std::move(px)));
}

// Red grows with x, so a squeezed texture would show at the clipped edge.
Sprite* gradient(int w, int h) {
    std::vector<uint8_t> px(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / (w - 1)), p[1] = 200, p[2] = 60, p[3] = 255;
        }
    return Sprite::createWithTexture(Texture::createWithPixels(w, h, std::move(px)));
}

}  // namespace

class ProgressRenderTest : public testsupport::HeadlessFixture {};

TEST_F(ProgressRenderTest, BarShowsFortyPercentFromTheLeft) {
    Node* root = Node::create();
    // A grey frame 320 x 40 centred at (240, 400) with a bar over it.
    Sprite* frame = solid(320, 40, {90, 90, 90, 255});
    frame->setPosition(240, 400);
    root->addChild(frame);
    ProgressView* bar = ProgressView::create(gradient(300, 24));
    bar->setType(ProgressView::Type::Bar);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPosition(240, 400);
    root->addChild(bar);
    // A second bar driven to 40 % by the action over half a second, growing upwards.
    ProgressView* rising = ProgressView::create(solid(40, 300, {220, 120, 30, 255}));
    rising->setType(ProgressView::Type::Bar);
    rising->setMidpoint(Vec2(0.5f, 0));
    rising->setBarChangeRate(Vec2(0, 1));
    rising->setPosition(240, 600);
    root->addChild(rising);
    // A radial dial at 40 %: swept clockwise from twelve o'clock to 144 degrees.
    ProgressView* dial = ProgressView::create(solid(120, 120, {70, 120, 230, 255}));
    dial->setPosition(240, 180);
    root->addChild(dial);
    runNode(root);
    bar->setPercentage(40);
    dial->setPercentage(40);
    rising->runAction(ProgressTo::create(0.5f, 40));
    advanceSeconds(0.6f);
    EXPECT_FLOAT_EQ(rising->getPercentage(), 40);

    nodeshot::Shot shot = nodeshot::take("progress_40");
    // The bar runs x 90..390; 40 % ends at x 210.
    const RgbaColor grey{90, 90, 90, 255};
    EXPECT_NEAR(shot.at(95, 400).r, 5 * 255 / 299, 3);
    EXPECT_EQ(shot.at(95, 400).g, 200);
    EXPECT_NEAR(shot.at(205, 400).r, 115 * 255 / 299, 3) << "the texture is cut, not squeezed";
    EXPECT_EQ(shot.at(215, 400), grey);
    EXPECT_EQ(shot.at(385, 400), grey);
    // The rising bar runs y 450..750; 40 % reaches y 570.
    EXPECT_EQ(shot.at(240, 455), (RgbaColor{220, 120, 30, 255}));
    EXPECT_EQ(shot.at(240, 565), (RgbaColor{220, 120, 30, 255}));
    EXPECT_TRUE(shot.isBlack(240, 575));
    // The dial spans 180..300 x 120..240 around (240, 180).
    const RgbaColor blue{70, 120, 230, 255};
    EXPECT_EQ(shot.at(260, 220), blue) << "one o'clock";
    EXPECT_EQ(shot.at(280, 170), blue) << "just past three";
    EXPECT_EQ(shot.at(270, 160), blue) << "124 degrees";
    EXPECT_TRUE(shot.isBlack(250, 140)) << "166 degrees";
    EXPECT_TRUE(shot.isBlack(220, 140)) << "seven o'clock";
    EXPECT_TRUE(shot.isBlack(200, 200)) << "ten o'clock";
}

/*
 * Checks how a progress view cuts a sprite down to a percentage, as a bar or as a radial dial, and
 * how progress actions drive that percentage. Tests set a percentage and ask for the visible
 * rectangle or the quads under the identity transform, so positions are in the view's own points.
 * Corners and texture coordinates are then compared with figures worked out by hand. The textures
 * are filled with one value because only the geometry matters.
 */
#include <gtest/gtest.h>

#include "engine/action/ProgressTo.h"
#include "engine/scene/ProgressView.h"

using namespace engine;

namespace {

// A 100 x 20 bar that sits in the middle of a 200 x 40 texture, so clipped texture coordinates
// must stay inside the bar's region rather than run over the whole texture.
Sprite* barSprite() {
    // Four bytes per pixel, hence the factor 4 in the buffer size.
    Texture* t = Texture::createWithPixels(200, 40, std::vector<uint8_t>(200 * 40 * 4, 255));
    return Sprite::createWithTexture(t, Rect(50, 10, 100, 20));
}

// Midpoint x = 0 pins the left edge, and the change rate (1, 0) lets the width follow the
// percentage while the height stays full. The type must be set because a new view is radial.
ProgressView* horizontalBar() {
    ProgressView* bar = ProgressView::create(barSprite());
    bar->setType(ProgressView::Type::Bar);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    return bar;
}

class ProgressTest : public ::testing::Test {
protected:
    // Nothing drains the pool during a test, so the raw pointers from the create functions stay
    // usable until here.
    void TearDown() override { AutoreleasePool::shared().drain(); }
};

}  // namespace

TEST_F(ProgressTest, BarClipsQuadAndTextureToThePercentage) {
    ProgressView* bar = horizontalBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(100, 20));
    EXPECT_EQ(bar->getPercentage(), 0) << "a new view shows nothing";
    // At 0 percent there is no quad at all, not one of zero width.
    EXPECT_FALSE(bar->makeQuad(AffineTransform::identity()));

    struct Case {
        // right is the x of the cut edge and uRight its place in the texture. The region starts 50
        // pixels into a width of 200, so 40 percent gives (50 + 40) / 200 = 0.45.
        float percent, right, uRight;
    } cases[] = {{40, 40, (50 + 40) / 200.0f}, {100, 100, 150 / 200.0f}, {2.5f, 2.5f, 52.5f / 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        bar->setPercentage(c.percent);
        std::optional<Quad> q = bar->makeQuad(AffineTransform::identity());
        ASSERT_TRUE(q);
        EXPECT_NEAR(q->bl.position.x, 0, 1e-4);
        EXPECT_NEAR(q->br.position.x, c.right, 1e-4);
        EXPECT_NEAR(q->tr.position.y, 20, 1e-4) << "full height: the rate leaves y alone";
        EXPECT_NEAR(q->bl.u, 50 / 200.0f, 1e-4);
        EXPECT_NEAR(q->tr.u, c.uRight, 1e-4);
        // v grows downwards while y grows upwards: the region covers rows 10 to 30 of 40, so its
        // top is at 0.25 and its bottom at 0.75.
        EXPECT_NEAR(q->tl.v, 10 / 40.0f, 1e-4);
        EXPECT_NEAR(q->bl.v, 30 / 40.0f, 1e-4);
    }
}

TEST_F(ProgressTest, MidpointAndRateChooseWhereItGrows) {
    ProgressView* bar = horizontalBar();
    bar->setPercentage(40);
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        // On an axis with rate 1 the shown length is 40 percent, and with rate 0 it is full. The
        // hidden rest is shared out by the midpoint: from the right, 1 * (100 - 40) puts the left
        // edge at 60, and from the centre, 0.5 * 60 puts it at 30.
        Rect shown;
    } cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, {0, 0, 40, 20}},
        {"from the right", {1, 0.5f}, {1, 0}, {60, 0, 40, 20}},
        {"from the centre", {0.5f, 0.5f}, {1, 0}, {30, 0, 40, 20}},
        {"upwards", {0.5f, 0}, {0, 1}, {0, 0, 100, 8}},
        {"both axes", {0, 0}, {1, 1}, {0, 0, 40, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        std::optional<Rect> r = bar->visibleRect();
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->getMinX(), c.shown.getMinX(), 1e-4);
        EXPECT_NEAR(r->getMinY(), c.shown.getMinY(), 1e-4);
        EXPECT_NEAR(r->size.width, c.shown.size.width, 1e-4);
        EXPECT_NEAR(r->size.height, c.shown.size.height, 1e-4);
        // The quad must agree with the visible rectangle, so both are held to the same row.
        std::optional<Quad> q = bar->makeQuad(AffineTransform::identity());
        ASSERT_TRUE(q);
        EXPECT_NEAR(q->bl.position.x, c.shown.getMinX(), 1e-4);
        EXPECT_NEAR(q->tr.position.y, c.shown.getMaxY(), 1e-4);
    }
}

TEST_F(ProgressTest, PercentageIsClamped) {
    ProgressView* bar = horizontalBar();
    bar->setPercentage(-5);
    EXPECT_EQ(bar->getPercentage(), 0);
    bar->setPercentage(150);
    EXPECT_EQ(bar->getPercentage(), 100);
    // NaN compares false with both limits, so an ordinary range check can let it through. It has
    // to end up as 0.
    bar->setPercentage(NAN);
    EXPECT_EQ(bar->getPercentage(), 0);
    EXPECT_EQ(ProgressView::create(nullptr), nullptr);
}

TEST_F(ProgressTest, ProgressToMovesFromTheCurrentPercentage) {
    ProgressView* bar = horizontalBar();
    bar->setPercentage(20);
    ProgressTo* to = ProgressTo::create(2, 80);
    // The action is stepped by hand with no manager to own it, so the test holds its own reference
    // until it is done.
    to->retain();
    to->startWithTarget(bar);
    to->step(0);
    to->step(1);
    // Half of the 2 s has passed: 20 + (80 - 20) * 0.5 = 50.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    // 2.5 s in all overshoots the duration. The value must stop at 80, where plain extrapolation
    // would give 95.
    to->step(1.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
    EXPECT_TRUE(to->isDone());
    to->release();

    // Starts from its own 100, not from the 80 left on the bar, so a quarter of the way down is
    // 75.
    ProgressFromTo* fromTo = ProgressFromTo::create(1, 100, 0);
    fromTo->retain();
    fromTo->startWithTarget(bar);
    fromTo->step(0);
    fromTo->step(0.25f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 75);
    fromTo->release();
}

TEST_F(ProgressTest, RotatedSheetFramesClipAlongThePicture) {
    // A 40 x 20 picture stored turned in a 100 x 200 sheet: 20 wide and 40 high at the origin.
    Texture* sheet = Texture::createWithPixels(100, 200, std::vector<uint8_t>(100 * 200 * 4, 255));
    // The rectangle gives the upright size, 40 x 20, and the flag says that the picture is stored
    // turned.
    ProgressView* bar = ProgressView::create(Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 40, 20), true)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(40, 20));
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    std::optional<Quad> q = bar->makeQuad(AffineTransform::identity());
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->br.position.x, 20, 1e-4);
    // Across the picture runs down the stored region: half way is v = 20 / 200.
    EXPECT_NEAR(q->tr.v, 0.1f, 1e-5);
    EXPECT_NEAR(q->br.v, 0.1f, 1e-5);
    EXPECT_NEAR(q->tl.v, 0, 1e-5);
    // The picture's height runs along u: its top edge is at 20 / 100 = 0.2 and its bottom edge at
    // 0.
    EXPECT_NEAR(q->tr.u, 0.2f, 1e-5);
    EXPECT_NEAR(q->br.u, 0, 1e-5);
}

TEST_F(ProgressTest, TrimmedFramesClipAgainstWhatTheyCover) {
    // 60 x 20 of a 100 x 20 picture kept (20 transparent points trimmed off each side).
    Texture* sheet = Texture::createWithPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    // The kept 60 points are centred in the original 100, so they cover x from 20 to 80.
    SpriteFrame* frame = SpriteFrame::create(sheet, Rect(2, 4, 60, 20), false, Vec2(0, 0), Size(100, 20));
    ProgressView* bar = ProgressView::create(Sprite::createWithSpriteFrame(frame));
    ASSERT_NE(bar, nullptr);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    // Percentages count over the untrimmed width: 10 percent reaches x = 10, short of the
    // picture's start at 20.
    bar->setPercentage(10);
    EXPECT_FALSE(bar->makeQuad(AffineTransform::identity())) << "only the trimmed-off margin shows";
    // The cut is at x = 50, which shows 30 of the 60 kept points. In the sheet that runs from 2 to
    // 2 + 30 = 32.
    bar->setPercentage(50);
    std::optional<Quad> q = bar->makeQuad(AffineTransform::identity());
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->bl.position.x, 20, 1e-4);
    EXPECT_NEAR(q->br.position.x, 50, 1e-4);
    EXPECT_NEAR(q->bl.u, 2 / 64.0f, 1e-5);
    EXPECT_NEAR(q->br.u, 32 / 64.0f, 1e-5);
}

TEST_F(ProgressTest, RadialSweepsClockwiseFromTwelve) {
    ProgressView* dial = ProgressView::create(barSprite());  // 100 x 20, radial by default
    ASSERT_EQ(dial->getType(), ProgressView::Type::Radial);
    EXPECT_TRUE(dial->makeQuads(AffineTransform::identity()).empty());

    // Centre (50, 10). A quarter sweeps from the top middle to the right middle via the
    // top-right corner: two triangles.
    auto rimOf = [&](float percent) {
        dial->setPercentage(percent);
        std::vector<Vec2> rim;
        for (const Quad& q : dial->makeQuads(AffineTransform::identity())) {
            EXPECT_EQ(q.tl.position, Vec2(50, 10)) << "every triangle starts at the centre";
            // Two corners on the same spot turn the quad into a triangle, so the sweep can be
            // drawn as ordinary quads.
            EXPECT_EQ(q.tr.position, q.br.position);
            // The first triangle adds both its outer points and later ones add just their far end,
            // so n triangles give n + 1 rim points.
            if (rim.empty()) rim.push_back(q.bl.position);
            rim.push_back(q.tr.position);
        }
        return rim;
    };
    std::vector<Vec2> quarter = rimOf(25);
    ASSERT_EQ(quarter.size(), 3u);
    EXPECT_EQ(quarter[0], Vec2(50, 20));
    EXPECT_EQ(quarter[1], Vec2(100, 20));
    // Compared with a tolerance because the end of the sweep comes from an angle, whereas the
    // corners before it are exact.
    EXPECT_NEAR(quarter[2].x, 100, 1e-3);
    EXPECT_NEAR(quarter[2].y, 10, 1e-3);

    // Just past half: the bottom corners' turn; 3/4 reaches the left middle past bottom-left.
    std::vector<Vec2> threeQuarters = rimOf(75);
    // Top middle, top right, bottom right, bottom left and left middle: four triangles.
    ASSERT_EQ(threeQuarters.size(), 5u);
    EXPECT_EQ(threeQuarters[2], Vec2(100, 0));
    EXPECT_EQ(threeQuarters[3], Vec2(0, 0));
    EXPECT_NEAR(threeQuarters[4].x, 0, 1e-3);
    EXPECT_NEAR(threeQuarters[4].y, 10, 1e-3);

    // Texture coordinates follow the positions: the top-right corner is the region's corner.
    dial->setPercentage(25);
    std::vector<Quad> q = dial->makeQuads(AffineTransform::identity());
    // The corner is 100 points into the region: (50 + 100) / 200 = 0.75, on the region's top row.
    EXPECT_NEAR(q[0].tr.u, 150 / 200.0f, 1e-5);
    EXPECT_NEAR(q[0].tr.v, 10 / 40.0f, 1e-5);

    dial->setPercentage(100);
    ASSERT_EQ(dial->makeQuads(AffineTransform::identity()).size(), 1u) << "a full sweep is the whole picture";
}

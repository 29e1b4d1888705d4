// The paged slide view and the modal layers it builds on, with buttons made from a tiny
// texture so that no assets are needed.
#include <gtest/gtest.h>

#include <cmath>

#include "PlainModal.h"
#include "Slide.h"
#include "engine/asset/SpriteFrame.h"
#include "engine/asset/Texture.h"
#include "engine/scene/Layer.h"
#include "extension/advance/SpriteButton.h"
#include "extension/advance/TouchDisableLayer.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Vec2;

// Receiver for button presses and for the end of a slide. It counts calls instead of setting a
// flag, so a test can tell one call from two.
class Clicks : public engine::Ref {
public:
    // The object comes back autoreleased, so a caller that needs it across frames must retain it
    // and release it later, as both fixtures do.
    static Clicks* create() {
        auto* c = new Clicks();
        c->autorelease();
        return c;
    }
    void onClick(engine::Ref*) { ++clicks; }
    void onMoveDone(engine::Ref*) { ++moveDone; }
    int clicks = 0;
    int moveDone = 0;
};

// Builds the pixels in memory, four bytes each and all 255. The cast to size_t comes first so that
// the product is not computed in int; side 100 gives 40000 bytes.
engine::SpriteFrame* squareFrame(int side) {
    auto* texture = engine::Texture::createWithPixels(side, side, std::vector<uint8_t>(size_t(side) * side * 4, 255));
    return engine::SpriteFrame::createWithTexture(texture);
}

SpriteButton* makeButton(Clicks* clicks, const Vec2& position) {
    SpriteButton* button = SpriteButton::createWithFrame(squareFrame(100));
    button->setPosition(position);
    button->setPressedUpHandler(clicks, &Clicks::onClick);
    return button;
}

// The button is both a node of the sliding content and a delegate of the slide: the first makes it
// move with the pages, the second lets it receive touches through the slide.
class SlideTest : public testsupport::HeadlessFixture {
protected:
    // The level choice's settings: four 480-point pages side by side.
    void SetUp() override {
        HeadlessFixture::SetUp();
        clicks_ = Clicks::create();
        clicks_->retain();
        root_ = engine::Layer::create();
        runNode(root_);
        slide_ = Slide::create();
        slide_->setTouchRect(engine::Rect(70, 100, 345, 552));
        // The type goes first because setting it puts the maximum length back to 480. Setting 1920
        // before it would leave a single page.
        slide_->setSlideType(SLIDE_HORIZONTAL);
        slide_->setMaxSlideLength(1920);
        slide_->setTileLength(480);
        slide_->setSlideMoveDownListener(clicks_, &Clicks::onMoveDone);
        pageButton_ = makeButton(clicks_, Vec2(240, 400));
        slide_->addNode(pageButton_);
        slide_->addDelegate({pageButton_});
        root_->addChild(slide_);
        advanceFrames(1);
    }
    void TearDown() override {
        clicks_->release();
        HeadlessFixture::TearDown();
    }
    // The content moves left as the pages advance, so page n rests at -480 * n: 0, -480, -960 and
    // -1440 here.
    float contentX() const { return slide_->getScrollBg()->getPositionX(); }
    // A straight horizontal drag from x0 to x1 at y 400 lasting `seconds`, then release.
    void drag(float x0, float x1, float seconds) {
        // All the time passes between the press and one single move, so the drag's speed is its
        // length over `seconds`: 200 points in 0.1 s is 2000 points a second.
        press(x0, 400);
        advanceSeconds(seconds);
        move(x1, 400);
        release(x1, 400);
    }

    Clicks* clicks_ = nullptr;
    engine::Layer* root_ = nullptr;
    Slide* slide_ = nullptr;
    SpriteButton* pageButton_ = nullptr;
};

TEST_F(SlideTest, ReleaseSnapsToPagesAsTheExampleTableSays) {
    struct Row {
        float startX, dragLeft, seconds, finalX, duration;
    };
    // Slow drags go by the half page, 240 points: 230 returns, 250 goes on. Speed carries a fast
    // one further: 200 points, under half a page, end at the last page. The durations fit
    // sqrt(distance left / 500): 230 and 250 both leave 230 points, so 0.68 s, and from -200 to
    // -1440 is 1240 points, so 1.57 s.
    const Row rows[] = {
        {0, 230, 2.0f, 0, 0.68f},        {0, 250, 2.0f, -480, 0.68f},  {0, 50, 0.1f, 0, 0.32f},
        {0, 200, 0.1f, -1440, 1.57f},    {-480, 100, 0.1f, -960, 0.87f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("drag " + std::to_string(row.dragLeft) + " in " + std::to_string(row.seconds) + " s from " +
                     std::to_string(row.startX));
        slide_->getScrollBg()->setPositionX(row.startX);
        // The counter runs on through all rows, so each row compares with its own starting value.
        const int doneBefore = clicks_->moveDone;
        drag(400, 400 - row.dragLeft, row.seconds);
        // Not there a little before the duration, there (and reported) a little after it.
        advanceSeconds(row.duration - 0.05f);
        if (row.duration > 0.1f) {
            EXPECT_NE(contentX(), row.finalX);
        }
        EXPECT_EQ(clicks_->moveDone, doneBefore);
        // With the wait above, this brackets the arrival to within 0.05 s on either side of the
        // row's duration.
        advanceSeconds(0.1f);
        EXPECT_FLOAT_EQ(contentX(), row.finalX);
        EXPECT_EQ(clicks_->moveDone, doneBefore + 1);
    }
    EXPECT_EQ(clicks_->clicks, 0) << "drags are not presses";
}

// A finger (or a script) far off the screen, fast: the content still ends on a page, and the
// arithmetic on the way (checked by the sanitizer build) does not overflow.
TEST_F(SlideTest, FarAndFastDragsEndOnAPage) {
    // 3e9 is beyond a 32-bit int, and the square of 1e35 is beyond a float. Both signs are tried,
    // so the content is thrown towards either end.
    for (float far : {1e35f, -1e35f, 3e9f, -3e9f}) {
        SCOPED_TRACE(far);
        press(400, 400);
        advanceSeconds(0.001f);
        move(far, 400);
        release(far, 400);
        advanceSeconds(150);  // the glide back from ten million points is long
        // A throw this strong can end only on the first or the last page, never on one between.
        EXPECT_TRUE(contentX() == 0 || contentX() == -1440) << contentX();
    }
}

TEST_F(SlideTest, TapPressesThePageButtonAndADragDoesNot) {
    tap(240, 400);
    EXPECT_EQ(clicks_->clicks, 1);
    press(240, 400);
    advanceFrames(2);
    move(236, 400);  // within the tap slop
    release(236, 400);
    advanceFrames(1);
    EXPECT_EQ(clicks_->clicks, 2);
    press(240, 400);
    advanceSeconds(1);
    // 40 points is beyond the tap slop, so the release is no click, though it may still lie over
    // the button.
    move(200, 400);
    release(200, 400);
    advanceSeconds(1);
    EXPECT_EQ(clicks_->clicks, 2);
    EXPECT_FLOAT_EQ(contentX(), 0) << "a slow short drag settles back on the page";
}

TEST_F(SlideTest, TouchDuringTheGlideFreezesTheContent) {
    drag(400, 200, 0.1f);
    // This drag glides for about 1.57 s, so 0.2 s later the content is still on its way. The two
    // asserts below make sure of that, or the freeze would prove nothing.
    advanceSeconds(0.2f);
    const float frozen = contentX();
    ASSERT_LT(frozen, 0);
    ASSERT_GT(frozen, -1440);
    press(300, 400);
    advanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(contentX(), frozen);
    move(320, 400);
    EXPECT_FLOAT_EQ(contentX(), frozen + 20) << "the new touch drags from where it stopped";
    // Unlike a release, a cancel starts no snap, so the content may rest between two pages.
    cancel();
    advanceSeconds(1);
    EXPECT_FLOAT_EQ(contentX(), frozen + 20) << "a cancelled touch leaves the content where it is";
}

TEST_F(SlideTest, TouchOutsideTheRectangleReachesButtonsDirectly) {
    Clicks* other = Clicks::create();
    other->retain();
    // The slide's rectangle covers y 100 to 652, so a touch at y 60 begins below it.
    SpriteButton* outside = makeButton(other, Vec2(240, 60));
    root_->addChild(outside);
    advanceFrames(1);
    press(240, 60);
    advanceFrames(1);
    // The finger leaves by 140 points and comes back before the release: enough to drag the
    // content if the slide had taken the touch, while the button still counts one click.
    move(100, 60);
    move(240, 60);
    release(240, 60);
    advanceSeconds(1);
    EXPECT_EQ(other->clicks, 1);
    EXPECT_FLOAT_EQ(contentX(), 0) << "the content ignores touches that begin outside its rectangle";
    other->release();
}

TEST_F(SlideTest, TypeResetsLengthAndZeroTileLengthChangesNothing) {
    slide_->setSlideType(SLIDE_HORIZONTAL);
    EXPECT_EQ(slide_->getMaxSlideLength(), 480);
    // A zero page length is ignored and the earlier 480 stays, as does snapping to pages.
    slide_->setTileLength(0);
    EXPECT_EQ(slide_->getTileLength(), 480);
    EXPECT_TRUE(slide_->getIsTileAbsorb());
}

class ModalLayerTest : public testsupport::HeadlessFixture {
protected:
    using Modal = PlainModal;
    void SetUp() override {
        HeadlessFixture::SetUp();
        clicks_ = Clicks::create();
        clicks_->retain();
        root_ = engine::Layer::create();
        runNode(root_);
        below_ = makeButton(clicks_, Vec2(100, 100));
        root_->addChild(below_);
        // The modal layer hangs under a node of its own, so a test can hide its parent without
        // hiding the button below.
        holder_ = engine::Node::create();
        root_->addChild(holder_);
        modal_ = Modal::create();
        holder_->addChild(modal_);
        own_ = makeButton(clicks_, Vec2(300, 300));
        modal_->addChild(own_);
        // The same button is passed twice on purpose: a double registration would show in the
        // delegate count.
        modal_->addDelegate({own_, own_});
        advanceFrames(1);
    }
    void TearDown() override {
        clicks_->release();
        HeadlessFixture::TearDown();
    }
    Clicks* clicks_ = nullptr;
    engine::Layer* root_ = nullptr;
    engine::Node* holder_ = nullptr;
    Modal* modal_ = nullptr;
    SpriteButton* below_ = nullptr;
    SpriteButton* own_ = nullptr;
};

TEST_F(ModalLayerTest, BlocksWhatLiesBelowAndPassesOnlyToItsDelegates) {
    EXPECT_EQ(modal_->getDelegateCount(), 1u) << "the same button registers once";
    tap(100, 100);
    EXPECT_EQ(clicks_->clicks, 0) << "the button below is dead";
    tap(300, 300);
    EXPECT_EQ(clicks_->clicks, 1) << "its own button works, once";
}

TEST_F(ModalLayerTest, TransparentWhenDisabledOrUnderAHiddenParent) {
    struct Case {
        bool enabled, parentVisible, selfVisible;
        int belowClicks;
    };
    // Hiding only the layer itself does not open it: it still blocks the button below. Disabling
    // it or hiding its parent does.
    const Case cases[] = {{true, true, false, 0}, {false, true, true, 1}, {true, false, true, 1}};
    for (const Case& c : cases) {
        // All three settings are written in each turn, so nothing carries over from the case
        // before.
        modal_->setEnable(c.enabled);
        holder_->setVisible(c.parentVisible);
        modal_->setVisible(c.selfVisible);
        clicks_->clicks = 0;
        tap(100, 100);
        EXPECT_EQ(clicks_->clicks, c.belowClicks)
            << "enabled " << c.enabled << " parent visible " << c.parentVisible << " self visible " << c.selfVisible;
    }
    // Disabled: its own buttons get nothing through it either; the button itself lies under a
    // hidden layer only in the hidden-parent case.
    modal_->setEnable(false);
    // The last case left the parent hidden, so it must be shown again before the layer's own
    // button can be tapped.
    holder_->setVisible(true);
    modal_->setVisible(true);
    clicks_->clicks = 0;
    tap(300, 300);
    EXPECT_EQ(clicks_->clicks, 1) << "with the layer transparent the button takes the touch itself";
}

}  // namespace

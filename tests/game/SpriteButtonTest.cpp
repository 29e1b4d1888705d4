/*
 * Drives a SpriteButton with simulated touches in a headless scene and checks what it reports and
 * what it shows. Before each test the fixture makes three frames, a listener and a running root
 * node; makeButton then joins them into a button with all four handlers set and lets one frame
 * pass. From there a test presses, moves, releases or cancels at screen points and reads the
 * listener's counters, the displayed frame, the scale or the colour. Frames are compared by
 * pointer, so a picture counts as swapped only if the button really uses the other object.
 */
#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/base/FailedCheck.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::SpriteFrame;
using engine::Vec2;

// Fills all four bytes of each pixel with the same shade, alpha included. Casting w first makes
// the whole product size_t: a 100 x 40 frame takes 16000 bytes.
SpriteFrame* solidFrame(int w, int h, uint8_t shade) {
    auto* texture = engine::Texture::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, shade));
    return SpriteFrame::createWithTexture(texture);
}

// Counts what the button reports.
class Listener : public engine::Ref {
public:
    // The new object is left to the autorelease pool, so a caller that needs it past the next
    // drain must hold a reference, as the fixture does with listenerRef_.
    static Listener* create() {
        auto* l = new Listener();
        l->autorelease();
        return l;
    }
    void onDown(engine::Ref*) { ++downs; }
    void onUp(engine::Ref* sender) { ++ups; lastSender = sender; }
    void onInside(engine::Ref*) { ++insides; }
    void onOutside(engine::Ref*) { ++outsides; }
    int downs = 0, ups = 0, insides = 0, outsides = 0;
    // Set by onUp alone, and only ever compared with the button's address, so a raw pointer is
    // enough.
    engine::Ref* lastSender = nullptr;
};

// A handler below or above the button's priority that claims whatever reaches it.
struct Catcher : engine::TouchDelegate {
    // Returning true claims the touch. A count still at 0 after a tap therefore shows that an
    // earlier handler kept the touch.
    bool onTouchBegan(engine::Touch*) override { ++began; return true; }
    int began = 0;
};

// Tests use the raw pointers, while the RefPtr twins exist only to keep the same objects alive.
// Any object added here that must outlive a frame needs both, along with a reset in TearDown.
class SpriteButtonTest : public testsupport::HeadlessFixture {
protected:
    // Lets go of the frames and the listener before the base class tears down, mirroring SetUp,
    // which creates them after the base is ready.
    void TearDown() override {
        normalRef_ = highlightRef_ = disableRef_ = nullptr;
        listenerRef_ = nullptr;
        HeadlessFixture::TearDown();
    }
    void SetUp() override {
        HeadlessFixture::SetUp();
        normal_ = solidFrame(100, 40, 200);
        highlight_ = solidFrame(100, 40, 255);
        disable_ = solidFrame(100, 40, 90);
        listener_ = Listener::create();
        // The references are taken before any frame is run here, since until now only the pool
        // holds these objects and a drain would free them.
        normalRef_ = normal_;
        highlightRef_ = highlight_;
        disableRef_ = disable_;
        listenerRef_ = listener_;
        root_ = engine::Node::create();
        runNode(root_);
    }
    // A 100 x 40 button centred on (240, 400): it spans x 190..290, y 380..420.
    SpriteButton* makeButton(SpriteFrame* highlight, SpriteFrame* disable = nullptr) {
        // The highlight may be null, which gives a button without a pressed picture; a null
        // disable frame makes the disabled state a tint instead.
        SpriteButton* b = SpriteButton::createWithFrame(normal_, highlight, disable);
        b->setPosition(240, 400);
        b->setPressedDownHandler(listener_, &Listener::onDown);
        b->setPressedUpHandler(listener_, &Listener::onUp);
        b->setPressedMoveInsideHandler(listener_, &Listener::onInside);
        b->setPressedMoveOutsideHandler(listener_, &Listener::onOutside);
        root_->addChild(b);
        // One frame passes with the button in the scene before the caller sends its first touch.
        advanceFrames(1);
        return b;
    }
    // Reads the frame from the button's inner sprite, which is where a picture swap becomes
    // visible.
    static SpriteFrame* shown(SpriteButton* b) { return b->getDisplaySprite()->displayFrame(); }

    // Held here: the pool is drained every frame, and buttons do not own their handlers' targets.
    engine::RefPtr<SpriteFrame> normalRef_, highlightRef_, disableRef_;
    engine::RefPtr<Listener> listenerRef_;
    SpriteFrame* normal_ = nullptr;
    SpriteFrame* highlight_ = nullptr;
    SpriteFrame* disable_ = nullptr;
    Listener* listener_ = nullptr;
    engine::Node* root_ = nullptr;
};

TEST_F(SpriteButtonTest, PressAndReleaseInsideClicksOnce) {
    SpriteButton* b = makeButton(highlight_);
    EXPECT_EQ(b->getContentSize(), engine::Size(100, 40));
    // The inner sprite sits at half the content size, 100 / 2 and 40 / 2, so picture and touch box
    // share a centre.
    EXPECT_EQ(b->getDisplaySprite()->getPosition(), Vec2(50, 20));
    // Close to the top right corner but still within 190..290 and 380..420, so this also probes
    // the extent of the box.
    press(280, 415);
    EXPECT_EQ(shown(b), highlight_);
    EXPECT_EQ(listener_->downs, 1);
    move(200, 390);
    release(200, 390);
    EXPECT_EQ(shown(b), normal_);
    // The single move accounts for this count; the release at the same point adds to ups and not
    // to insides.
    EXPECT_EQ(listener_->insides, 1);
    EXPECT_EQ(listener_->ups, 1);
    EXPECT_EQ(listener_->lastSender, b);
}

TEST_F(SpriteButtonTest, TouchesThatDoNotStartAndEndOnTheButtonMakeNoClick) {
    SpriteButton* b = makeButton(highlight_);
    press(100, 400);  // outside, then slides in
    move(240, 400);
    release(240, 400);
    // The counters only ever go up, so a sum of zero proves that each of the three is zero.
    EXPECT_EQ(listener_->downs + listener_->insides + listener_->ups, 0);

    press(240, 400);  // inside, then slides out
    // The first move leaves through the top (500 is above 420) and the next through the right (300
    // is past 290). Each is reported as outside, giving 2, and the pressed picture stays until the
    // release.
    move(240, 500);
    move(300, 400);
    EXPECT_EQ(shown(b), highlight_);
    release(300, 400);
    EXPECT_EQ(shown(b), normal_);
    EXPECT_EQ(listener_->outsides, 2);
    EXPECT_EQ(listener_->ups, 0);
}

TEST_F(SpriteButtonTest, HiddenButtonsOrAncestorsIgnoreTouches) {
    // The extra node puts the button two levels below root_, so hiding root_ tests the whole chain
    // of ancestors and not just the direct parent. makeButton can't be used because it adds
    // straight to root_.
    engine::Node* middle = engine::Node::create();
    root_->addChild(middle);
    SpriteButton* b = SpriteButton::createWithFrame(normal_);
    b->setPosition(240, 400);
    b->setPressedUpHandler(listener_, &Listener::onUp);
    middle->addChild(b);
    advanceFrames(1);

    root_->setVisible(false);  // a grandparent is enough
    tap(240, 400);
    root_->setVisible(true);
    b->setVisible(false);
    tap(240, 400);
    // Covers both earlier taps, one with the grandparent hidden and one with the button itself
    // hidden. The tap after it shows that the button was able to click all along.
    EXPECT_EQ(listener_->ups, 0);
    b->setVisible(true);
    tap(240, 400);
    EXPECT_EQ(listener_->ups, 1);
}

TEST_F(SpriteButtonTest, ZoomGrowsWhilePressedAndCancelResetsAtOnce) {
    SpriteButton* b = makeButton(nullptr);
    b->setZoomInOnHighlight(true);
    press(240, 400);
    EXPECT_EQ(shown(b), normal_);  // no pressed picture set
    // Stops partway through the zoom, so the scale must lie strictly between its two ends. The
    // next 0.1 s brings the total to 0.15 s, by which time it has reached 1.1.
    advanceSeconds(0.05f);
    EXPECT_GT(b->getScale(), 1.0f);
    EXPECT_LT(b->getScale(), 1.1f);
    advanceSeconds(0.1f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
    // The zoomed box counts: 290 is outside at rest, inside at 1.1 (box reaches 295).
    release(293, 400);
    EXPECT_EQ(listener_->ups, 1);
    advanceSeconds(0.2f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);

    press(240, 400);
    // Cancels while the zoom is still running. The scale is read with no time in between, so it
    // must be reset directly and not by a shrinking animation.
    advanceSeconds(0.05f);
    cancel();
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    EXPECT_FALSE(b->isPressed());
    advanceSeconds(0.2f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);  // the zoom that was running does not come back
    // Still the one click from the release further up: a cancelled press is not a click.
    EXPECT_EQ(listener_->ups, 1);
}

TEST_F(SpriteButtonTest, DisabledLookAndItsUndoing) {
    SpriteButton* tinted = makeButton(highlight_);
    tinted->setEnable(false);
    // Without a disable frame the button greys its sprite, using 128 per channel until another
    // colour is set.
    EXPECT_EQ(tinted->getDisplaySprite()->getColor(), (engine::RgbColor{128, 128, 128}));
    tap(240, 400);
    EXPECT_EQ(listener_->downs, 0);
    tinted->setNormalFrame(highlight_);  // shown at once even while disabled
    EXPECT_EQ(shown(tinted), highlight_);
    tinted->setNormalFrame(normal_);
    tinted->setEnable(true);
    EXPECT_EQ(tinted->getDisplaySprite()->getColor(), engine::RgbColor::WHITE);
    EXPECT_EQ(shown(tinted), normal_);
    // Set while the button is enabled, so the colour must be remembered and applied by the next
    // setEnable(false).
    tinted->setUnableColor({10, 20, 30});
    tinted->setEnable(false);
    EXPECT_EQ(tinted->getColor(), (engine::RgbColor{10, 20, 30}));
    // Takes the first button away, because the next one is placed at the same spot.
    tinted->removeFromParent();

    SpriteButton* framed = makeButton(highlight_, disable_);
    framed->setEnable(false);
    EXPECT_EQ(shown(framed), disable_);
    EXPECT_EQ(framed->getDisplaySprite()->getColor(), engine::RgbColor::WHITE);  // no tint
    framed->setEnable(true);
    EXPECT_EQ(shown(framed), normal_);
}

TEST_F(SpriteButtonTest, NewNormalFrameShowsAtOnceWhilePressed) {
    SpriteButton* b = makeButton(highlight_);
    press(240, 400);
    // Held by a reference for the length of the test, since the fixture keeps only its own three
    // frames alive.
    engine::RefPtr<SpriteFrame> other(solidFrame(100, 40, 10));
    b->setNormalFrame(other.get());
    EXPECT_EQ(shown(b), other.get());
    release(240, 400);
    // The release goes back to the new normal frame, not to the one the button had when the press
    // began.
    EXPECT_EQ(shown(b), other.get());
}

TEST_F(SpriteButtonTest, SpriteModeNeverSwapsThePicture) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(normal_);
    SpriteButton* b = SpriteButton::createWithSprite(sprite);
    ASSERT_TRUE(b->isSpriteMode());
    // A highlight frame is supplied on purpose: the press below must still show normal_. Zoom,
    // clicks and the disabled tint keep working in this mode.
    b->setHighlightFrame(highlight_);
    b->setDisableFrame(nullptr);
    b->setZoomInOnHighlight(true);
    b->setPressedUpHandler(listener_, &Listener::onUp);
    b->setPosition(240, 400);
    root_->addChild(b);
    advanceFrames(1);
    press(240, 400);
    EXPECT_EQ(sprite->displayFrame(), normal_);
    advanceSeconds(0.2f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
    release(240, 400);
    EXPECT_EQ(listener_->ups, 1);
    b->setEnable(false);
    EXPECT_EQ(sprite->getColor(), (engine::RgbColor{128, 128, 128}));
    EXPECT_EQ(sprite->displayFrame(), normal_);
}

// Lower numbers are served first. The button is bracketed by a handler at 3, which gets only what
// the button leaves, and one at 1, which takes the touch before the button.
TEST_F(SpriteButtonTest, ClaimsOnlyTouchesOnItAtPriorityTwo) {
    makeButton(highlight_);
    auto* dispatcher = director()->getTouchDispatcher();
    Catcher under, over;
    dispatcher->addTargetedDelegate(&under, 3, true);
    tap(240, 400);  // the button swallows it
    EXPECT_EQ(under.began, 0);
    tap(20, 20);    // not on the button: passed on
    EXPECT_EQ(under.began, 1);
    EXPECT_EQ(listener_->ups, 1);

    dispatcher->addTargetedDelegate(&over, 1, true);
    tap(240, 400);  // a modal handler below 2 sees it first
    EXPECT_EQ(over.began, 1);
    EXPECT_EQ(listener_->ups, 1);
    // Both catchers live on the stack, so they must leave the dispatcher before the test returns.
    dispatcher->removeDelegate(&under);
    dispatcher->removeDelegate(&over);
}

TEST_F(SpriteButtonTest, ButtonsWithoutParentOrPictureClaimNothing) {
    // Never added to a node. The methods are called directly, so the refusal comes from the button
    // itself and not from the dispatcher.
    SpriteButton* loose = SpriteButton::createWithFrame(normal_);
    engine::Touch* touch = engine::Touch::create(0, Vec2(0, 0));
    EXPECT_FALSE(loose->isTouchInside(touch));
    EXPECT_FALSE(loose->onTouchBegan(touch));

    // The count is global and may already be above zero, so only the difference is tested: one
    // failed check for each null argument.
    int reports = engine::failedCheckCount();
    EXPECT_EQ(SpriteButton::createWithFrame(nullptr), nullptr);
    EXPECT_EQ(SpriteButton::createWithSprite(nullptr), nullptr);
    EXPECT_EQ(engine::failedCheckCount(), reports + 2);
}

}  // namespace

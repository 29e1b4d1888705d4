/*
 * Checks a toast's layout, its timed life and its replaceable background. Layout is read straight
 * after creation, while the timing tests add the toast to a bare screen node and step the clock.
 * The toast removes itself when it is done, so the number of children on that node tells whether
 * it is still there.
 */
#include <gtest/gtest.h>

#include "Toast.h"
#include "support/HeadlessFixture.h"

namespace {

// Every byte is 255, so the sprite is opaque white and any lower opacity must come from the fade.
engine::Sprite* picture(int w, int h) {
    auto* texture = engine::Texture::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
    return engine::Sprite::createWithTexture(texture);
}

// screen_ is the toast's only surroundings, which is what makes a child count of 0 or 1
// conclusive.
class ToastTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        screen_ = engine::Node::create();
        runNode(screen_);
    }
    engine::Node* screen_ = nullptr;
};

TEST_F(ToastTest, BoxGrowsOnlyForTextLargerThanIt) {
    Toast* shortOne = Toast::create("Hi", engine::Vec2(240, 400), 1);
    ASSERT_NE(shortOne->getLabel(), nullptr);
    EXPECT_FLOAT_EQ(shortOne->getBox()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(shortOne->getBox()->getScaleY(), 1);
    EXPECT_EQ(shortOne->getToastPos(), engine::Vec2(240, 400));
    // The middle of a 100 x 50 container, the same size the box has at scale 1.
    EXPECT_EQ(shortOne->getLabel()->getPosition(), engine::Vec2(50, 25));

    Toast* wide = Toast::create("Not enough gold for this skill!", engine::Vec2(240, 400), 1);
    engine::Size text = wide->getLabel()->getContentSize();
    ASSERT_GT(text.width, 100);
    // The scale is the text's share of the box plus a margin of 0.1: text 250 wide would give 2.6.
    // Each axis is decided alone, so a wide single line leaves the height at 1.
    EXPECT_FLOAT_EQ(wide->getBox()->getScaleX(), text.width / 100 + 0.1f);
    EXPECT_FLOAT_EQ(wide->getBox()->getScaleY(), 1);

    Toast* tall = Toast::create("One\nTwo\nThree", engine::Vec2(240, 400), 1);
    text = tall->getLabel()->getContentSize();
    ASSERT_GT(text.height, 50);
    EXPECT_FLOAT_EQ(tall->getBox()->getScaleY(), text.height / 50 + 0.1f);
    // It grows about its centre: the box's middle stays on the container's middle.
    engine::Rect box = tall->getBox()->boundingBox();
    EXPECT_FLOAT_EQ(box.getMidX(), 50);
    EXPECT_FLOAT_EQ(box.getMidY(), 25);
}

TEST_F(ToastTest, FadesInFromNothingStaysThenRemovesItself) {
    Toast* toast = Toast::create("Paused", engine::Vec2(240, 400), 1.5f);
    screen_->addChild(toast);
    EXPECT_EQ(toast->getBox()->getOpacity(), 0);
    advanceSeconds(Toast::kFadeSeconds);
    EXPECT_EQ(toast->getBox()->getOpacity(), 255);  // fully opaque, not its own 180
    EXPECT_EQ(toast->getLabel()->getOpacity(), 255);
    advanceSeconds(1.5f);
    EXPECT_EQ(toast->getLabel()->getOpacity(), 255);
    EXPECT_EQ(screen_->getChildrenCount(), 1u);
    // Fading out begins once the 1.5 s are over. After 0.1 s it is past the halfway mark, and
    // after 0.2 s the toast has left its parent.
    advanceSeconds(0.1f);
    EXPECT_LT(toast->getLabel()->getOpacity(), 128);
    advanceSeconds(0.1f);
    EXPECT_EQ(screen_->getChildrenCount(), 0u);
}

TEST_F(ToastTest, PictureReplacesTheBoxAndFadesWithItsChildren) {
    Toast* toast = Toast::create("", engine::Vec2(240, 500), 1.5f);
    engine::Sprite* notice = picture(180, 60);
    engine::Sprite* extra = picture(20, 20);
    // The child is attached before setBackground, and must reach full opacity along with its
    // parent.
    notice->addChild(extra);
    toast->setBackground(notice);
    screen_->addChild(toast, 5);
    EXPECT_EQ(toast->getBox(), nullptr);
    EXPECT_EQ(toast->getBackground(), notice);
    EXPECT_EQ(notice->getPosition(), engine::Vec2(50, 25));

    advanceSeconds(0.5f);
    EXPECT_EQ(notice->getOpacity(), 255);
    EXPECT_EQ(extra->getOpacity(), 255);
    advanceSeconds(1.25f);  // 1.75 s after creation: still there
    EXPECT_EQ(screen_->getChildrenCount(), 1u);
    // Brings the total to 1.85 s, just past the end.
    advanceSeconds(0.1f);   // gone by 1.8 s (duration + 0.3)
    EXPECT_EQ(screen_->getChildrenCount(), 0u);

    Toast* again = Toast::create("", engine::Vec2(0, 0), 1);
    again->setBackground(picture(4, 4));
    engine::Sprite* second = picture(4, 4);
    again->setBackground(second);  // the earlier picture leaves the container
    // Counting the container's children catches a first picture, or the original box, that was
    // left behind.
    EXPECT_EQ(again->getContainer()->getChildrenCount(), 2u);  // the label and the new picture
    EXPECT_EQ(second->getParent(), again->getContainer());
}

}  // namespace

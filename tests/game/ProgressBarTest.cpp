/*
 * Checks a gauge made of a frame picture and a fill picture: where the two lie, how a value
 * becomes a percentage of the maximum, and how both readings follow a running progress action. The
 * pictures are plain textures made in memory, and the expected positions follow from the sizes
 * passed to the factory method. Every test builds its own gauge, so no value carries over from one
 * to the next.
 */
#include <gtest/gtest.h>

#include "ProgressBar.h"
#include "engine/action/ProgressTo.h"
#include "support/HeadlessFixture.h"

namespace {

// All bytes are 255, at four bytes a pixel, so the picture is plain opaque white and only its size
// matters to the tests.
engine::SpriteFrame* solidFrame(int w, int h) {
    auto* texture = engine::Texture::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
    return engine::SpriteFrame::createWithTexture(texture);
}

class ProgressBarTest : public testsupport::HeadlessFixture {
protected:
    ProgressBar* makeGauge(float maxValue) {
        return ProgressBar::create(maxValue, solidFrame(300, 24), solidFrame(290, 16), engine::Vec2(0, 2));
    }
};

TEST_F(ProgressBarTest, LaysTheBarOverTheFrame) {
    ProgressBar* gauge = makeGauge(240);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getContentSize(), engine::Size(300, 24));
    EXPECT_EQ(gauge->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    ASSERT_EQ(gauge->getChildrenCount(), 2u);
    EXPECT_EQ(gauge->getChildren()[0], gauge->getBackgound());
    EXPECT_EQ(gauge->getChildren()[1], gauge->getProgressBg());
    EXPECT_EQ(gauge->getBackgound()->getPosition(), engine::Vec2(150, 12));
    // The middle of the 300 by 24 frame is (150, 12); the offset (0, 2) given at creation lifts
    // the bar to y 14.
    EXPECT_EQ(gauge->getProgressBg()->getPosition(), engine::Vec2(150, 14));
    EXPECT_EQ(gauge->getProgressBg()->getType(), engine::ProgressView::Type::Bar);
    EXPECT_EQ(gauge->getProgressBg()->getMidpoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(gauge->getProgressBg()->getBarChangeRate(), engine::Vec2(1, 0));

    EXPECT_EQ(ProgressBar::create(10, nullptr, solidFrame(2, 2)), nullptr);
    EXPECT_EQ(ProgressBar::create(10, solidFrame(2, 2), nullptr), nullptr);
}

TEST_F(ProgressBarTest, ValuesAreClampedToTheMaximum) {
    ProgressBar* gauge = makeGauge(200);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 0);  // a new gauge is empty, whatever it stores
    EXPECT_FLOAT_EQ(gauge->getValue(), 0);
    const std::pair<float, float> cases[] = {{-5, 0}, {50, 25}, {200, 100}, {1e9f, 100}, {0, 0}};
    for (auto [value, percent] : cases) {
        gauge->setValue(value);
        EXPECT_FLOAT_EQ(gauge->getPercentage(), percent) << value;
    }
}

TEST_F(ProgressBarTest, ChangingTheMaximum) {
    ProgressBar* gauge = makeGauge(100);
    gauge->setValue(50);
    // The value is read back from the percentage, so 50 % of the new maximum 200 reads as 100.
    gauge->setMaxValue(200);  // the bar stays as it was until the next value
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 50);
    EXPECT_FLOAT_EQ(gauge->getValue(), 100);
    gauge->setValue(50);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 25);

    for (float bad : {0.0f, -30.0f}) {
        // Filled again for each bad maximum, so the drop to 0 can only come from that maximum.
        gauge->setMaxValue(200);
        gauge->setValue(200);
        gauge->setMaxValue(bad);
        EXPECT_FLOAT_EQ(gauge->getMaxValue(), 0);
        EXPECT_FLOAT_EQ(gauge->getPercentage(), 0);
        gauge->setValue(10);  // nothing can fill an empty maximum
        EXPECT_FLOAT_EQ(gauge->getPercentage(), 0);
    }
}

TEST_F(ProgressBarTest, ValueFollowsARunningProgressAction) {
    ProgressBar* gauge = makeGauge(240);
    gauge->setPosition(211, 770);
    runNode(gauge);
    gauge->setValue(240);
    gauge->runActionForProgress(engine::ProgressTo::create(1.0f, 0));
    // A quarter of the one-second run from 100 % to 0 leaves 75 %, which is 180 of 240.
    advanceSeconds(0.25f);
    EXPECT_NEAR(gauge->getValue(), 180, 0.5);
    EXPECT_NEAR(gauge->getPercentage(), 75, 0.2);
    advanceSeconds(1.0f);
    EXPECT_FLOAT_EQ(gauge->getValue(), 0);
}

}  // namespace

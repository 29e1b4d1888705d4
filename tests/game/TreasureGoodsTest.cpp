/*
 * Checks how a treasure collects fragments, when it counts as complete, and what it draws. The
 * type sets the maximum number of fragments, addFragment fills the list up to it, and
 * isCompleteItem compares the two. The list can also be reached directly, which bypasses that
 * limit, and the tests use this to tell an exact match from a mere minimum.
 */
#include <gtest/gtest.h>

#include "TreasureGoods.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/base/Integer.h"
#include "engine/scene/Sprite.h"

namespace {

class TreasureGoodsTest : public ::testing::Test {
protected:
    // Clears the shared frame cache and then drains the pool, so neither pictures nor treasures
    // carry over into the next test.
    void TearDown() override {
        engine::SpriteFrameCache::shared().removeSpriteFrames();
        engine::AutoreleasePool::shared().drain();
    }
};

TEST_F(TreasureGoodsTest, CompleteExactlyAtItsFragmentCount) {
    // The first and last type of each group of three, so a group boundary that moves by one is
    // noticed.
    const std::pair<int, int> counts[] = {{0, 3}, {2, 3}, {3, 5}, {5, 5}, {6, 6}, {8, 6}, {9, 9}, {11, 9}};
    for (auto [type, count] : counts) {
        TreasureGoods* goods = TreasureGoods::createWithType(type);
        ASSERT_NE(goods, nullptr);
        EXPECT_EQ(goods->getGoodsType(), type);
        EXPECT_EQ(goods->getMaxFragmentsNum(), count);
        // Adds the indices from high to low, for a count of 3 first 2 and then 1, leaving 0 for
        // the final step. The first entry must still be count - 1 at the end, which shows that the
        // list is not sorted.
        for (int i = 0; i < count - 1; ++i) goods->addFragment(count - 1 - i);
        EXPECT_FALSE(goods->isCompleteItem()) << type;
        goods->addFragment(0);
        EXPECT_TRUE(goods->isCompleteItem()) << type;
        goods->addFragment(0);  // full: refused
        EXPECT_EQ(goods->getFragmentsNum(), count);
        EXPECT_EQ(goods->getFragments()->at<engine::Integer>(0)->getValue(), count - 1);  // order kept
    }
}

TEST_F(TreasureGoodsTest, UnknownTypeLeavesTheMaximumAndCountsAsComplete) {
    TreasureGoods* goods = TreasureGoods::create();
    EXPECT_EQ(goods->getGoodsType(), -1);
    goods->setDefaultMaxFragsNum(12);
    EXPECT_EQ(goods->getMaxFragmentsNum(), 0);
    // With a maximum of 0 and no fragments the two numbers match. For the same reason the next
    // addFragment is refused as if the treasure were full.
    EXPECT_TRUE(goods->isCompleteItem());
    goods->addFragment(1);
    EXPECT_EQ(goods->getFragmentsNum(), 0);

    // Type 4 sets the maximum to 5, and the unknown type after it must leave that alone.
    goods->setDefaultMaxFragsNum(4);
    goods->setDefaultMaxFragsNum(-1);
    EXPECT_EQ(goods->getMaxFragmentsNum(), 5);
}

TEST_F(TreasureGoodsTest, FragmentsPastTheMaximumMakeItIncomplete) {
    TreasureGoods* goods = TreasureGoods::createWithType(0);
    // Goes around addFragment to put 4 entries where 3 are allowed. Completeness needs equality,
    // so one too many is not complete.
    for (int i : {0, 1, 2, 2}) goods->getFragments()->addObject(engine::Integer::create(i));
    EXPECT_EQ(goods->getFragmentsNum(), 4);
    EXPECT_FALSE(goods->isCompleteItem());
    // A null list counts as 0 fragments, and the next addFragment must work without one having
    // been set.
    goods->setFragments(nullptr);
    EXPECT_EQ(goods->getFragmentsNum(), 0);
    goods->addFragment(1);
    EXPECT_EQ(goods->getFragmentsNum(), 1);
}

TEST_F(TreasureGoodsTest, ShowsItsPictureWhenTheFrameIsLoaded) {
    auto* texture = engine::Texture::createWithPixels(4, 4, std::vector<uint8_t>(64, 200));
    // Type 3 looks for number 04, as the names count from one.
    engine::SpriteFrameCache::shared().addSpriteFrame(engine::SpriteFrame::createWithTexture(texture),
                                                      "mibao_04.png");
    TreasureGoods* shown = TreasureGoods::createWithType(3);
    EXPECT_EQ(shown->getContentSize(), engine::Size(65, 65));
    EXPECT_EQ(shown->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    ASSERT_EQ(shown->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<engine::Sprite*>(shown->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    // Half of 65 is 32.5; the expected place is the whole number below it.
    EXPECT_EQ(picture->getPosition(), engine::Vec2(32, 32));
    EXPECT_EQ(picture->getFrameName(), "mibao_04.png");

    TreasureGoods* blank = TreasureGoods::createWithType(4);  // no picture loaded: still usable
    EXPECT_EQ(blank->getChildrenCount(), 0u);
    EXPECT_EQ(blank->getMaxFragmentsNum(), 5);
}

}  // namespace

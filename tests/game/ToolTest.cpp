/*
 * Checks the static lookups and text helpers of Tool, mostly at the first and last valid index and
 * one step beyond. Lookups by name return an empty string or list for an unknown type, lookups of
 * a frame return null, and positions return (0, 0). The frame cache and the engine clock are
 * shared by the whole process, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include "Tool.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/Texture.h"
#include "engine/base/Clock.h"

namespace {

// Minutes are not carried into hours: 7265 is 121 * 60 + 5, hence 121:05. A negative time has a
// text only when it is a whole number of minutes, so -60 gives -1:00 while -1 and -61, with
// seconds left over, give an empty text.
TEST(Tool, TimeTexts) {
    const std::pair<int, const char*> cases[] = {
        {65, "1:05"}, {600, "10:00"}, {59, "0:59"}, {0, "0:00"},  {9, "0:09"},
        {10, "0:10"}, {-60, "-1:00"}, {-1, ""},     {-61, ""},    {7265, "121:05"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(Tool::createStringTime(seconds), text) << seconds;
    EXPECT_EQ(Tool::createString(-12), "-12");
    EXPECT_EQ(Tool::createString(2147483647), "2147483647");
}

TEST(Tool, FragmentNamesAndPositionsFollowEachArtifactsCount) {
    // Indices start at 0 but names at 1, and the type is padded to two digits: type 9, fragment 8
    // becomes 10_9, and type 0, fragment 0 becomes 01_1.
    EXPECT_EQ(Tool::getGoodsFragmentFrameNameForType(9, 8), "mibao_10_9.png");
    EXPECT_EQ(Tool::getGoodsFragmentFrameNameForType(0, 0), "mibao_01_1.png");
    // Type 0 has three fragments, so index 3 is the first one past its end.
    EXPECT_EQ(Tool::getGoodsFragmentFrameNameForType(0, 3), "");
    EXPECT_EQ(Tool::getGoodsFragmentFrameNameForType(0, -1), "");
    EXPECT_EQ(Tool::getGoodsFragmentFrameNameForType(12, 0), "");
    EXPECT_EQ(Tool::getGoodsFragmentFrameForType(0, 3), nullptr);

    EXPECT_EQ(Tool::getGoodsFragmentPositionForType(0, 3), engine::Vec2(0, 0));
    EXPECT_EQ(Tool::getGoodsFragmentPositionForType(12, 0), engine::Vec2(0, 0));
    EXPECT_EQ(Tool::getGoodsFragmentPositionForType(11, 8), engine::Vec2(257, 247));
    EXPECT_EQ(Tool::getGoodsFragmentPositionForType(3, 4), engine::Vec2(211, 286));
    // Every fragment that has a name has a real place, and no two share one.
    for (int type = 0; type < 12; ++type) {
        int count = Tool::getGoodsFragmentCountForType(type);
        for (int i = 0; i < count; ++i) {
            engine::Vec2 p = Tool::getGoodsFragmentPositionForType(type, i);
            // Also rules out the (0, 0) that stands for no place.
            EXPECT_GT(p.x, 100) << type << "/" << i;
            // Comparing with the earlier fragments only is enough to visit each pair once.
            for (int j = 0; j < i; ++j) EXPECT_NE(p, Tool::getGoodsFragmentPositionForType(type, j));
        }
        // The index equal to the count must have no name, which ties the name table to the count
        // table.
        EXPECT_EQ(Tool::getGoodsFragmentFrameNameForType(type, count), "");
    }
}

TEST(Tool, NameTablesAtTheirEdges) {
    EXPECT_EQ(Tool::getFrameNameForDiamondType(5, true), "qizi_cheng02.png");
    EXPECT_EQ(Tool::getFrameNameForDiamondType(6, false), "");
    EXPECT_EQ(Tool::getGoodsFrameNameForType(11), "mibao_12.png");
    EXPECT_EQ(Tool::getGoodsInfoFrameNameForType(10), "zi_flwqz02.png");
    EXPECT_EQ(Tool::getGoodsTitleInfoFrameNameForType(-1), "");
    EXPECT_EQ(Tool::getSkillFrameNameForType(2, false), "jinengS_huang2.png");
    EXPECT_EQ(Tool::getSkillFrameNameForType(2, true), "jinengS_huang2_01.png");
    EXPECT_EQ(Tool::getSkillInfoNameForType(1), "zi_jnsm_huang.png");
    EXPECT_EQ(Tool::getSkillInfoNameForType(5), "");
    EXPECT_EQ(Tool::getBackgroundFrameNameByType(3), "background4.png");
    EXPECT_EQ(Tool::getBackgroundFrameNameByType(0, true), "bg_xuanguan_01.png");
    EXPECT_EQ(Tool::getBackgroundFrameNameByType(4), "");
    EXPECT_EQ(Tool::getPlaceTitleFrameNameForType(2), "zi_bt_xila.png");

    using Names = std::vector<std::string>;
    const Names stone = {"dikuai_shitou01.png", "dikuai_shitou02.png", "dikuai_shitou03.png"};
    // Tile type 1 gives the same three names whatever skill type is passed; for tile type 3 the
    // skill type selects them.
    EXPECT_EQ(Tool::getFrameNamesForTypeOfSpecialTile(1, 4), stone);  // skill type ignored
    EXPECT_EQ(Tool::getFrameNamesForTypeOfSpecialTile(3, 5),
              (Names{"jinengsuo_zhadan.png", "zhadan.png", "zhadan02.png"}));
    // Three tile types without pictures, then the skill types on either side of the valid range
    // for tile 3.
    for (auto [tile, skill] : {std::pair{0, 0}, {5, 0}, {8, 0}, {3, 6}, {3, -1}})
        EXPECT_TRUE(Tool::getFrameNamesForTypeOfSpecialTile(tile, skill).empty()) << tile << "/" << skill;
    EXPECT_TRUE(Tool::getFrameForTypeOfSpecialTile(5, 0).empty());
}

TEST(Tool, FramesComeFromTheCacheOrNotAtAll) {
    auto* texture = engine::Texture::createWithPixels(2, 2, std::vector<uint8_t>(16, 255));
    auto* frame = engine::SpriteFrame::createWithTexture(texture);
    auto& cache = engine::SpriteFrameCache::shared();
    // Only the middle one of the three stone names is registered, so the result must show a gap on
    // both sides of it.
    cache.addSpriteFrame(frame, "dikuai_shitou02.png");

    auto frames = Tool::getFrameForTypeOfSpecialTile(1, 0);
    ASSERT_EQ(frames.size(), 3u);  // missing looks keep their slot
    EXPECT_EQ(frames[0], nullptr);
    EXPECT_EQ(frames[1], frame);
    EXPECT_EQ(frames[2], nullptr);
    EXPECT_EQ(Tool::getFrameByName("dikuai_shitou02.png"), frame);
    EXPECT_EQ(Tool::getFrameForDiamondType(0, false), nullptr);
    // Empties the shared cache first and then the pool, so later tests don't find this frame.
    cache.removeSpriteFrames();
    engine::AutoreleasePool::shared().drain();
}

TEST(Tool, CalendarSecondsMoveWithTheEngineClock) {
    double real = Tool::millisecondNow2();
    // 31536000 is 365 * 86400, the seconds in a year, so the reading must exceed 2000 years: it
    // counts from about year zero, and in seconds despite the method's name.
    EXPECT_GT(real, 2000 * 31536000.0);
    // Equality is allowed because two readings may fall on the same instant.
    EXPECT_GE(Tool::millisecondNow2(), real);

    // Virtual time stands still between calls, which makes exact differences testable.
    engine::Clock::useVirtual(0);
    double a = Tool::millisecondNow2();
    engine::Clock::advance(2.5);
    EXPECT_DOUBLE_EQ(Tool::millisecondNow2() - a, 2.5);
    engine::Clock::useVirtual(0);
    EXPECT_DOUBLE_EQ(Tool::millisecondNow2(), a);  // the same virtual time reads the same
    // The clock mode is global, so real time is restored for whatever runs next.
    engine::Clock::useReal();
}

}  // namespace

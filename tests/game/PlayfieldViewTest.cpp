// The playfield as a player sees it, drawn offscreen with the real art: what shows, what is
// hidden, and what lies over what.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayfieldFixture.h"
#include "engine/scene/DigitLabel.h"

namespace {

class PlayfieldViewTest : public PlayfieldFixture {
protected:
    std::vector<uint8_t> picture() {
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(saveScreenshot((mapsDir_ / "view.png").string(), 480, 800, &pixels));
        return pixels;
    }
    // Whether two pictures differ anywhere in the pixel rows [top, bottom), counted from the top.
    static bool differIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int top, int bottom) {
        const auto from = std::ptrdiff_t(top) * 480 * 4, to = std::ptrdiff_t(bottom) * 480 * 4;
        return !std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
    }
};

TEST_F(PlayfieldViewTest, GemsUnderTheTopBarAreHiddenAndTheFirstVisibleRowShowsWhole) {
    UIGaming2* field = start(0, {1, 2, 4});
    ASSERT_NE(field, nullptr);
    settle(field);
    const int u = field->getMapLayerUpRow();
    for (int col : {0, 3, 7}) {
        Diamond* gem = field->getDiamondByRowCol(u + 3, col, false);
        ASSERT_NE(gem, nullptr) << col;
        const engine::Vec2 home = gem->getPosition();
        gem->setVisible(false);
        const std::vector<uint8_t> without = picture();
        gem->setVisible(true);
        // As a gem falling in from above passes through them.
        for (int row = u; row <= u + 2; ++row) {
            gem->setPosition(field->mapPointOfCell(row, col));
            EXPECT_FALSE(differIn(picture(), without, 0, 800)) << "a gem shows at row " << row << ", col " << col;
        }
        for (float y : {30.0f, 55.0f}) {
            gem->setPosition(field->mapPointOfCell(u + 2, col) + engine::Vec2(0, -y));
            EXPECT_TRUE(differIn(picture(), without, 181, 240)) << "the part below the bar shows, col " << col;
        }
        gem->setPosition(home);
        const std::vector<uint8_t> with = picture();
        EXPECT_FALSE(differIn(with, without, 0, 180)) << "the first visible row stays below the bar, col " << col;
        EXPECT_TRUE(differIn(with, without, 181, 186)) << "the top of the first visible row shows, col " << col;
        EXPECT_TRUE(differIn(with, without, 234, 240)) << "the bottom of the first visible row shows, col " << col;
    }
    // The bar's own pieces lie over its backdrop.
    const std::vector<uint8_t> before = picture();
    field->getScoreLabel()->setString("98765");
    field->getSelSkill()->at<engine::Node>(1)->setScaleX(1);
    const std::vector<uint8_t> after = picture();
    EXPECT_TRUE(differIn(before, after, 62, 98)) << "the score shows";
    EXPECT_TRUE(differIn(before, after, 118, 132)) << "the skill gauge shows";
}

}  // namespace

// Pictures of a round drawn with the real art: each skill halfway through its release, the bonus
// clock, the combo badge and the pause layer. They are saved under the build tree for a person to
// look at; the checks below hold for any art.
#include <gtest/gtest.h>

#include <filesystem>

#include "DiamondManager.h"
#include "PlayfieldFixture.h"
#include "Skill.h"
#include "SkillRules.h"
#include "UIPause.h"
#include "extension/advance/SpriteButton.h"

namespace {


constexpr int kSkills = 13;  // tile114

class RoundScreenshotTest : public PlayfieldFixture {
protected:
    // Saves the frame as screenshots/round_<name>.png and hands its pixels back.
    std::vector<uint8_t> shot(const std::string& name) { return screenshot("round_" + name); }
    static int brightness(const std::vector<uint8_t>& pixels, int x, int y) {
        const uint8_t* p = &pixels[(std::size_t(799 - y) * 480 + std::size_t(x)) * 4];
        return p[0] + p[1] + p[2];
    }
};

TEST_F(RoundScreenshotTest, EachSkillHalfwayThroughItsRelease) {
    using Cells = std::vector<board::Cell>;
    auto row = [](int r, int except) {
        Cells out;
        for (int c = 0; c < 8; ++c)
            if (c != except) out.push_back({r, c});
        return out;
    };
    auto join = [](Cells a, const Cells& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The skill stands at (3, 3) of tile114: rows 0-5 hold gems, and column 3 also row 6 over
    // plain ground; the band ends at row 9.
    const Cells column = {{2, 3}, {1, 3}, {0, 3}, {4, 3}, {5, 3}, {6, 3}};
    const Cells columnGround = {{7, 3}, {8, 3}, {9, 3}};
    const Cells around = {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 4}, {4, 2}, {4, 3}, {4, 4}};
    struct Case {
        const char* name;
        int type;
        float after;
        Cells taken;   // the gems the release removes
        Cells opened;  // the ground it breaks
    };
    const Case cases[] = {
        {"laser_h", board::kLaserH, 0.1f, row(3, 3), {}},
        {"laser_v", board::kLaserV, 0.1f, column, columnGround},
        {"cross", board::kCrossLaser, 0.1f, join(row(3, 3), column), columnGround},
        {"bomb", board::kBomb, 0.1f, around, {}},
        {"triple_bomb", board::kTripleBomb, 0.4f, around, {}},
        {"recolour", board::kRecolour, 0.05f, {}, {}},
    };
    for (const Case& c : cases) {
        UIGaming2* field = start(kSkills, {board::kLaserV, board::kLaserH, board::kCrossLaser});
        ASSERT_NE(field, nullptr);
        settle(field);
        ASSERT_NE(placeSkill(field, 3, 3, c.type), nullptr) << c.name;
        advanceSeconds(1.0f);
        shot(std::string(c.name) + "_waiting");
        std::vector<Diamond*> gems;
        for (const board::Cell& cell : c.taken) {
            gems.push_back(field->getDiamondByRowCol(cell.row, cell.col, false));
            ASSERT_NE(gems.back(), nullptr) << c.name << " (" << cell.row << "," << cell.col << ")";
        }
        for (const board::Cell& cell : c.opened) ASSERT_TRUE(ground(field, cell.row, cell.col)) << c.name;
        const std::size_t onBoard = DiamondManager::shared()->getArrDiamonds()->count();
        tapCell(field, 3, 3);
        advanceSeconds(c.after);
        shot(c.name);
        // At the moment of the picture: each gem it takes is going or gone, and nothing else.
        for (std::size_t i = 0; i < gems.size(); ++i) {
            const bool going = !DiamondManager::shared()->getArrDiamonds()->containsObject(gems[i]) || gems[i]->getRow() == -1;
            EXPECT_TRUE(going) << c.name << " (" << c.taken[i].row << "," << c.taken[i].col << ")";
        }
        if (c.type != board::kTripleBomb && c.type != board::kRecolour)
            EXPECT_EQ(field->getRemovingCount(), int(c.taken.size())) << c.name;
        for (const board::Cell& cell : c.opened) EXPECT_FALSE(ground(field, cell.row, cell.col)) << c.name;
        EXPECT_TRUE(ground(field, 10, 3)) << c.name << ": below the band";
        EXPECT_TRUE(ground(field, 6, 6)) << c.name << ": out of reach";
        if (c.type == board::kTripleBomb) {
            EXPECT_GT(field->getTriBombCount(), 0) << "still blasting";
            EXPECT_LT(field->getTriBombCount(), 3);
        }
        if (c.type == board::kRecolour) {
            EXPECT_EQ(DiamondManager::shared()->getArrDiamonds()->count(), onBoard + 1) << "a gem in its own cell";
            const Diamond* own = field->getDiamondByRowCol(3, 3, true);
            ASSERT_NE(own, nullptr);
            for (int r = 0; r <= 5; ++r)
                for (int col = 0; col < 8; ++col) {
                    const Diamond* gem = field->getDiamondByRowCol(r, col, true);
                    ASSERT_NE(gem, nullptr) << r << "," << col;
                    EXPECT_EQ(gem->getType(), own->getType()) << r << "," << col;
                }
        }
        expectConsistent(field);
        settle(field);
        field->removeFromParent();
        advanceFrames(1);
    }
}

TEST_F(RoundScreenshotTest, BonusClockComboBadgeAndPauseLayer) {
    UIGaming2* field = start(kSkills, {board::kLaserV, board::kLaserH});
    ASSERT_NE(field, nullptr);
    settle(field);
    advanceSeconds(1.5f);
    const std::vector<uint8_t> play = shot("play");

    // Two quick removals: the second shows the x2 badge.
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> rows;
        for (int r = 0; r < 6; ++r) {
            std::string line;
            for (int col = 0; col < 8; ++col) line += char('3' + (r + col) % 2);
            rows.push_back(line);
        }
        paint(field, rows);
        paint(field, {"000"});
        tapCell(field, 0, 1);
        advanceSeconds(0.15f);
        settle(field);
    }
    ASSERT_EQ(field->getComboMultiplier(), 2);
    field->updateDoubleHitData(engine::Vec2(), 2);
    advanceSeconds(0.15f);
    shot("combo_badge");

    GameData::shared()->setPassStatus(5);
    field->setIsUpdateTime(true);
    field->createClock(15);
    advanceSeconds(0.5f);
    const std::vector<uint8_t> clock = shot("bonus_clock");
    // The board behind the clock is dimmed.
    const engine::Vec2 gem = field->screenPointOfCell(5, 0);
    EXPECT_LT(brightness(clock, int(gem.x), int(gem.y)), brightness(play, int(gem.x), int(gem.y)));
    advanceSeconds(1.2f);
    settle(field);

    ASSERT_TRUE(tapNode(field->getPauseButton()));
    advanceSeconds(0.3f);
    const std::vector<uint8_t> paused = shot("pause");
    ASSERT_NE(findFirst<UIPause>(), nullptr);
    EXPECT_LT(brightness(paused, int(gem.x), int(gem.y)), brightness(play, int(gem.x), int(gem.y)));
}

}  // namespace

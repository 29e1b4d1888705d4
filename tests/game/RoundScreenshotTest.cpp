// Pictures of a round drawn with the real art: each skill halfway through its release, the bonus
// clock, the combo badge and the pause layer. They are saved under the build tree for a person to
// look at; the checks below hold for any art.
#include <gtest/gtest.h>

#include <filesystem>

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
    struct Case {
        const char* name;
        int type, row, col;
        float after;
    };
    const Case cases[] = {
        {"laser_h", board::kLaserH, 3, 3, 0.1f},   {"laser_v", board::kLaserV, 3, 3, 0.1f},
        {"cross", board::kCrossLaser, 3, 3, 0.1f}, {"bomb", board::kBomb, 3, 3, 0.1f},
        {"triple_bomb", board::kTripleBomb, 3, 3, 0.4f}, {"recolour", board::kRecolour, 3, 3, 0.05f},
    };
    for (const Case& c : cases) {
        UIGaming2* field = start(kSkills, {board::kLaserV, board::kLaserH, board::kCrossLaser});
        ASSERT_NE(field, nullptr);
        settle(field);
        ASSERT_NE(placeSkill(field, c.row, c.col, c.type), nullptr) << c.name;
        advanceSeconds(1.0f);
        shot(std::string(c.name) + "_waiting");
        tapCell(field, c.row, c.col);
        advanceSeconds(c.after);
        shot(c.name);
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

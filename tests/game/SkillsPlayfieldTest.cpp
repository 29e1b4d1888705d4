// Skills on the playfield, on fixture maps: charging a slot and dropping the charged skill, every
// release through the removal chain (lasers and their stops, the floor, the bomb, the triple
// bomb's blasts with taps between them, the recolour at the top rows). The invariant check runs
// after every step.
#include <gtest/gtest.h>

#include "PlayfieldFixture.h"
#include "Skill.h"
#include "SkillRules.h"
#include "SpecialTile.h"

namespace {

enum FixtureLayer {
    kOpenOverGround = 0,  // tile101: open rows 0-6 over ground; digging row 7 scrolls the map
    kFloor = 5,    // tile106: 13 rows, the floor rows 10-12 right under the band
    kSpecials = 2, // tile103: a star over rows 7-8, columns 3-4, its own cell (8, 3)
    kSkills = 13,
    kFloorInsideBand = 18,  // tile119: 10 rows, rows 0-6 open right over the floor (7-9)  // tile114: row 6 holds an unbreakable stone (1), iron (4), a fragment (5), ground (6)
};

class SkillsPlayfieldTest : public PlayfieldFixture {
protected:
    static int gemCount() { return int(DiamondManager::shared()->getArrDiamonds()->count()); }
    // Red and purple in turn, so nothing joins and no blue or yellow slot is charged.
    static std::vector<std::string> redPurple(int rows) {
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r) {
            std::string line;
            for (int c = 0; c < 8; ++c) line += char('3' + (r + c) % 2);
            out.push_back(line);
        }
        return out;
    }
    static float gauge(UIGaming2* field, int slot) {
        return field->getSelSkill()->at<engine::Node>(std::size_t(3 * slot + 1))->getScaleX();
    }
};

TEST_F(SkillsPlayfieldTest, HorizontalLaserStopsAtStoneBreaksIronAndPassesAwakeSkills) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    Skill* laser = placeSkill(field, 6, 3, board::kLaserH);
    Skill* other = placeSkill(field, 6, 7, board::kBomb);
    ASSERT_TRUE(laser && other);
    SpecialTile* iron = field->getSpecialTileByRowCol(6, 4);
    SpecialTile* bedrock = field->getSpecialTileByRowCol(6, 1);
    ASSERT_TRUE(iron && bedrock);
    EXPECT_EQ(bedrock->getShowSprite()->getFrameName(), "dikuai_shitou04.png");
    expectConsistent(field);

    tapCell(field, 6, 3);
    // Left: the gem at (6, 2), then the unbreakable stone stops the beam short of (6, 0).
    // Right: iron breaks under a skill, the fragment is dug up, plain ground goes, the awake bomb stays.
    EXPECT_EQ(field->getRemovingCount(), 1);
    EXPECT_NE(field->getDiamondByRowCol(6, 0, false), nullptr);
    EXPECT_FALSE(field->getSpecialTiles()->containsObject(laser));
    EXPECT_FALSE(field->getSpecialTiles()->containsObject(iron));
    EXPECT_TRUE(field->getSpecialTiles()->containsObject(bedrock));
    // The unbreakable stone takes the hit as it is: its hit points, its look and its ground.
    EXPECT_EQ(bedrock->getHP(), board::kUnbreakableHp);
    EXPECT_EQ(bedrock->getShowSprite()->getFrameName(), "dikuai_shitou04.png");
    EXPECT_TRUE(ground(field, 6, 1));
    EXPECT_TRUE(field->getActivatedSkills()->containsObject(other));
    EXPECT_FALSE(ground(field, 6, 4));
    EXPECT_FALSE(ground(field, 6, 5));
    EXPECT_FALSE(ground(field, 6, 6));
    EXPECT_TRUE(GameData::shared()->getIsDigUnknowGoods());
    expectConsistent(field);
    run(field, 1.5f);
    settle(field);
    EXPECT_EQ(GameData::shared()->getTotalScore(), 1) << "a skill's removal scores, with no combo yet";
    EXPECT_EQ(field->getRemovingCount(), 0);
    EXPECT_EQ(field->getMovingCount(), 0);
}

TEST_F(SkillsPlayfieldTest, VerticalLaserTakesTheColumnUntilGoldStopsIt) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    ASSERT_NE(placeSkill(field, 3, 2, board::kLaserV), nullptr);
    SpecialTile* gold = field->getSpecialTileByRowCol(8, 2);
    ASSERT_NE(gold, nullptr);
    tapCell(field, 3, 2);
    // Rows 0-2 and 4-6 of the column, the ground at (7, 2), then gold of 3 worn to nothing stops it.
    EXPECT_EQ(field->getRemovingCount(), 6);
    EXPECT_FALSE(ground(field, 7, 2));
    EXPECT_FALSE(field->getSpecialTiles()->containsObject(gold));
    EXPECT_TRUE(ground(field, 8, 2)) << "worn exactly to 0: its ground stays";
    EXPECT_TRUE(ground(field, 9, 2));
    EXPECT_EQ(GameData::shared()->getTotalDigGold(), 3 * 60);
    run(field, 1.0f);
    settle(field);
    EXPECT_EQ(GameData::shared()->getTotalScore(), 6);
}

TEST_F(SkillsPlayfieldTest, ABigStarStopsALaserAtAnyCellOfItsArea) {
    UIGaming2* field = start(kSpecials);
    ASSERT_NE(field, nullptr);
    settle(field);
    ASSERT_EQ(field->getStarTiles()->count(), 1u);
    ASSERT_NE(placeSkill(field, 6, 4, board::kLaserV), nullptr);
    tapCell(field, 6, 4);
    // Rows 0-5 of the column go; the beam meets the star's area at (7, 4), collects the star,
    // clears its whole area and stops there.
    EXPECT_EQ(field->getRemovingCount(), 6);
    EXPECT_EQ(field->getStarIndex(), 0);
    EXPECT_TRUE(field->getStarTiles()->empty());
    for (int r : {7, 8})
        for (int c : {3, 4}) EXPECT_FALSE(ground(field, r, c)) << r << "," << c;
    EXPECT_TRUE(ground(field, 9, 4)) << "the beam ends at the star";
    run(field, 4.0f);
    settle(field);
}

TEST_F(SkillsPlayfieldTest, FloorRowsAreNeverHitByLaserOrBomb) {
    UIGaming2* field = start(kFloor);
    ASSERT_NE(field, nullptr);
    settle(field);
    ASSERT_NE(placeSkill(field, 9, 3, board::kLaserV), nullptr);
    ASSERT_NE(placeSkill(field, 9, 6, board::kBomb), nullptr);
    tapCell(field, 9, 3);
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(ground(field, 10, c)) << c;
    EXPECT_EQ(field->getRemovingCount(), 9) << "rows 0-8 of the column";
    run(field, 0.3f);
    settle(field);  // the bottom row is open: the map scrolls two rows
    ASSERT_NE(field->getActivateSkillByRowCol(9, 6, false), nullptr);
    tapCell(field, 9, 6);
    EXPECT_EQ(field->getRemovingCount(), 5) << "the bomb's rows 8 and 9; row 10 is floor";
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(ground(field, 10, c)) << c;
    run(field, 0.5f);
    settle(field);
}

TEST_F(SkillsPlayfieldTest, AFloorInsideTheBandIsNeverHitByLaserOrBomb) {
    // The band's bottom row is floor here: only the floor rule keeps the skills out of it.
    UIGaming2* field = start(kFloorInsideBand);
    ASSERT_NE(field, nullptr);
    settle(field);
    ASSERT_NE(placeSkill(field, 6, 3, board::kLaserV), nullptr);
    ASSERT_NE(placeSkill(field, 6, 6, board::kBomb), nullptr);
    tapCell(field, 6, 3);
    EXPECT_EQ(field->getRemovingCount(), 6) << "rows 0-5 of the column";
    for (int r = 7; r <= 9; ++r) EXPECT_TRUE(ground(field, r, 3)) << r;
    run(field, 0.3f);
    settle(field);
    tapCell(field, 6, 6);
    EXPECT_EQ(field->getRemovingCount(), 5) << "the bomb's rows 5 and 6; row 7 is floor";
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(ground(field, 7, c)) << c;
    run(field, 0.5f);
    settle(field);
}

TEST_F(SkillsPlayfieldTest, TripleBombBlastsThreeTimesAndWaitsForATapBetweenBlasts) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    paint(field, checker(6));
    paint(field, {"333"});
    Skill* bomb = placeSkill(field, 3, 4, board::kTripleBomb);
    Skill* laser = placeSkill(field, 5, 7, board::kLaserH);
    ASSERT_TRUE(bomb && laser);

    tapCell(field, 3, 4);
    EXPECT_EQ(field->getTriBombCount(), 2) << "the first blast at once";
    EXPECT_EQ(field->getRemovingCount(), 8);
    EXPECT_TRUE(field->getActivatedSkills()->containsObject(bomb));
    run(field, 0.15f);
    EXPECT_EQ(field->getRemovingCount(), 0);
    // Another skill is not released while the bomb counts.
    tapCell(field, 5, 7);
    EXPECT_TRUE(field->getActivatedSkills()->containsObject(laser));
    // A gem tap between blasts: the next blast waits until its removal is over, so the tap's
    // points and ground damage stay its own.
    const int before = GameData::shared()->getTotalScore();
    tapCell(field, 0, 0);
    ASSERT_EQ(field->getRemovingCount(), 3);
    for (int i = 0; i < 30 && GameData::shared()->getTotalScore() == before; ++i) {
        EXPECT_EQ(field->getTriBombCount(), 2) << "no blast during the tap's removal";
        advanceFrames(1);
        expectConsistent(field);
    }
    EXPECT_EQ(GameData::shared()->getTotalScore(), before + 3);
    run(field, 0.05f);
    EXPECT_EQ(field->getTriBombCount(), 1) << "the second blast right after the tap's removal";
    run(field, 0.4f);
    EXPECT_EQ(field->getTriBombCount(), 0);
    EXPECT_FALSE(field->getSpecialTiles()->containsObject(bomb)) << "gone after its third blast";
    settle(field);
    tapCell(field, 5, 7);
    EXPECT_FALSE(field->getActivatedSkills()->containsObject(laser)) << "skills answer again";
    settle(field);
}

TEST_F(SkillsPlayfieldTest, TripleBombWaitsForTheScrollBetweenBlasts) {
    UIGaming2* field = start(kOpenOverGround);
    ASSERT_NE(field, nullptr);
    settle(field);
    paint(field, checker(6));
    paint(field, {"", "", "", "", "", "", "33333333"});
    ASSERT_NE(placeSkill(field, 3, 4, board::kTripleBomb), nullptr);
    tapCell(field, 3, 4);
    ASSERT_EQ(field->getTriBombCount(), 2);
    run(field, 0.15f);
    // The bottom row's group digs out row 7 between two blasts: the map scrolls.
    tapCell(field, 6, 0);
    for (int i = 0; i < 30 && !field->isMapMoving(); ++i) {
        advanceFrames(1);
        expectConsistent(field);
    }
    ASSERT_TRUE(field->isMapMoving());
    const int upRow = field->getMapLayerUpRow();
    while (field->isMapMoving()) {
        EXPECT_EQ(field->getTriBombCount(), 2) << "no blast while the map scrolls";
        EXPECT_EQ(field->getMapLayerUpRow(), upRow);
        advanceFrames(1);
        expectConsistent(field);
    }
    run(field, 1.0f);
    EXPECT_EQ(field->getTriBombCount(), 0) << "the blasts go on after the scroll";
    settle(field);
}

TEST_F(SkillsPlayfieldTest, TripleBombAmongGemsSentDeeperMidFallLeavesNothingFalling) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    paint(field, checker(6));
    paint(field, {"", "0", "0", "0", "0", "0"});
    // Its beam is stopped at once by the unbreakable stone at (6, 1): it only leaves a hole.
    ASSERT_NE(placeSkill(field, 6, 0, board::kLaserH), nullptr);
    ASSERT_NE(placeSkill(field, 5, 1, board::kTripleBomb), nullptr);

    // Column 0's green rows 1-5 go: the gem above and the new ones fall five rows.
    tapCell(field, 5, 0);
    ASSERT_EQ(field->getRemovingCount(), 5);
    for (int i = 0; i < 30 && field->getRemovingCount() > 0; ++i) {
        advanceFrames(1);
        expectConsistent(field);
    }
    ASSERT_EQ(field->getMovingCount(), 6);
    // The laser's hole sends all of them one row deeper while they fall.
    tapCell(field, 6, 0);
    ASSERT_EQ(field->getActivateSkillByRowCol(6, 0, false), nullptr);
    EXPECT_EQ(field->getMovingCount(), 7) << "the six on their way and one new gem; none counted twice";
    // The first blast as soon as the column's bottom gem has landed takes it.
    int frames = 0;
    for (; frames < 60 && !field->getDiamondByRowCol(6, 0, false); ++frames) {
        advanceFrames(1);
        expectConsistent(field);
    }
    Diamond* bottom = field->getDiamondByRowCol(6, 0, false);
    ASSERT_NE(bottom, nullptr);
    EXPECT_GE(frames, 12) << "the six rows left at a fall's pace, no jump to the new cell";
    EXPECT_FLOAT_EQ(bottom->getPositionY(), field->mapPointOfCell(6, 0).y) << "resting where it landed";
    tapCell(field, 5, 1);
    ASSERT_EQ(field->getTriBombCount(), 2);
    for (int i = 0; i < 240 && field->getTriBombCount() > 0; ++i) {
        advanceFrames(1);
        expectConsistent(field);
    }
    EXPECT_EQ(field->getTriBombCount(), 0);
    settle(field);
    EXPECT_EQ(field->getMovingCount(), 0) << "every fall started has landed";
    EXPECT_EQ(field->getRemovingCount(), 0);
    for (int r = 0; r <= 6; ++r) {
        Diamond* gem = field->getDiamondByRowCol(r, 0, true);
        ASSERT_NE(gem, nullptr) << r;
        EXPECT_EQ(gem->getRow(), r) << "landed where it is bound";
        EXPECT_FLOAT_EQ(gem->getPositionY(), field->mapPointOfCell(r, 0).y) << r;
    }
}

TEST_F(SkillsPlayfieldTest, RecolourInTheTopRowChangesOnlyTheRowsThatExist) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    paint(field, checker(6));
    ASSERT_NE(placeSkill(field, 0, 4, board::kRecolour), nullptr);
    const int gems = gemCount();
    tapCell(field, 0, 4);
    EXPECT_EQ(gemCount(), gems + 1) << "a new gem in the skill's own cell";
    EXPECT_TRUE(field->getActivatedSkills()->empty());
    int colour = -1;
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c < 8; ++c) {
            Diamond* gem = field->getDiamondByRowCol(r, c, true);
            ASSERT_NE(gem, nullptr) << r << "," << c;
            if (colour < 0) colour = gem->getType();
            EXPECT_EQ(gem->getType(), colour) << r << "," << c;
        }
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(field->getDiamondByRowCol(3, c, false)->getType(), 1 + (3 + c) % 2) << "row 3 keeps its colours";
    EXPECT_EQ(GameData::shared()->getTotalScore(), 0) << "nothing is removed";
    run(field, 0.3f);
    settle(field);
}

TEST_F(SkillsPlayfieldTest, RemovalsChargeTheirSlotAndAFullChargeDropsOntoAGem) {
    UIGaming2* field = start(kSkills, {board::kLaserV, board::kLaserH});
    ASSERT_NE(field, nullptr);
    settle(field);
    // A green group: no green slot, nothing flies.
    paint(field, redPurple(6));
    paint(field, {"000"});
    tapCell(field, 0, 1);
    run(field, 0.2f);
    EXPECT_EQ(field->getChargeFlights(), 0);
    settle(field);
    // Yellow charges only the horizontal laser's slot (need 50): three gems, 0.06.
    paint(field, redPurple(6));
    paint(field, {"222"});
    tapCell(field, 0, 1);
    run(field, 0.2f);
    EXPECT_EQ(field->getChargeFlights(), 1);
    run(field, 1.0f);
    EXPECT_EQ(field->getChargeFlights(), 0);
    EXPECT_NEAR(gauge(field, 1), 3.0f / 50, 1e-4);
    EXPECT_FLOAT_EQ(gauge(field, 0), 0);
    settle(field);
    // Every blue gem at once (more than 50): the vertical laser is charged, queued and dropped.
    paint(field, {"11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "1.11...1"});
    tapCell(field, 2, 2);
    run(field, 0.2f);
    EXPECT_EQ(field->getChargeFlights(), 1);
    for (int i = 0; i < 120 && field->getChargeFlights() > 0; ++i) {
        advanceFrames(1);
        expectConsistent(field);
    }
    EXPECT_EQ(field->getPendingSkills()->count(), 1u) << "queued when the energy arrives";
    EXPECT_TRUE(field->getActivatedSkills()->empty());
    settle(field);
    const int gems = gemCount();
    advanceFrames(1);
    expectConsistent(field);
    EXPECT_TRUE(field->getPendingSkills()->empty()) << "dropped once the board is still";
    ASSERT_EQ(field->getActivatedSkills()->count(), 1u);
    auto* dropped = field->getActivatedSkills()->at<Skill>(0);
    EXPECT_EQ(dropped->getSkillType(), board::kLaserV);
    EXPECT_TRUE(dropped->getActivate());
    EXPECT_EQ(field->getDiamondByRowCol(dropped->getRow(), dropped->getCol(), true), nullptr) << "its gem is gone";
    EXPECT_EQ(gemCount(), gems - 1);
    EXPECT_GT(gauge(field, 0), 0.0f) << "the gauge fills";
    run(field, 1.0f);
    EXPECT_FLOAT_EQ(gauge(field, 0), 0) << "a full gauge empties";
    EXPECT_NEAR(gauge(field, 1), 3.0f / 50, 1e-4);
}

}  // namespace

// What a released skill reaches on boards written as text (lasers and their stops, the floor and
// the band, the bomb, the recolour band) and the charging of the skill slots.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardText.h"
#include "SkillRules.h"

namespace {

using board::BoardView;
using board::Cell;
using boardtext::parse;
using boardtext::sorted;

// A beam removes gems and strikes harder things, which reachOf() returns as two separate lists.
// The one-row boards also show that the floor of the last three rows limits vertical beams and not
// horizontal ones.
TEST(SkillRules, LasersStopWhereTheHitStopsAndNeverReachTheFloor) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        // The band ends twelve rows below upRow: 0 lets a vertical beam reach row 12, -3 would end
        // it at row 9.
        int upRow;
        Cell from;
        int type, damage;
        std::vector<Cell> gems, hits;  // in the order the beam meets them
    };
    // Strength against damage decides whether a beam goes on. With damage 2, stone c survives, b
    // is worn down exactly and still stops the beam, and a breaks with one to spare and lets it
    // pass. Gold follows the same rule.
    const Case cases[] = {
        {"horizontal passes open cells, iron, fragments, ground and awake skills",
         {"0.KIf#.1"}, -3, {0, 1}, board::kLaserH, 3, {{0, 0}, {0, 7}}, {{0, 3}, {0, 4}, {0, 5}}},
        {"a surviving stone stops the beam", {"10c0K2"}, -3, {0, 4}, board::kLaserH, 2, {{0, 3}, {0, 5}}, {{0, 2}}},
        {"a stone worn to nothing still stops it", {"1b.K.2"}, -3, {0, 3}, board::kLaserH, 2, {{0, 5}}, {{0, 1}}},
        {"a stone broken with damage to spare lets it through", {"1a.K"}, -3, {0, 3}, board::kLaserH, 2, {{0, 0}}, {{0, 1}}},
        {"unbreakable stone and surviving gold stop it", {"X0Kh0"}, -3, {0, 2}, board::kLaserH, 1, {{0, 1}},
         {{0, 0}, {0, 3}}},
        {"gold broken with damage to spare lets it through", {"KgI0"}, -3, {0, 0}, board::kLaserH, 3, {{0, 3}},
         {{0, 1}, {0, 2}}},
        {"vertical stops at a waking lock and at a star", {"0", "k", "K", "*", "0", "#", "#", "#"}, -3, {2, 0},
         board::kLaserV, 3, {}, {{1, 0}, {3, 0}}},
        {"a big star stops it at any cell of its area", {"0*sK"}, -3, {0, 3}, board::kLaserH, 3, {}, {{0, 2}}},
        {"and a vertical beam too", {"K", "s", "*", "0", "#", "#", "#"}, -3, {0, 0}, board::kLaserV, 3, {}, {{1, 0}}},
        {"vertical never into the three floor rows", {"0", "K", "0", "#", "#", "#"}, -3, {1, 0}, board::kLaserV, 3,
         {{0, 0}, {2, 0}}, {}},
        {"vertical stays within the band", {"0", "0", "0", "K", "0", "0", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#"},
         0, {3, 0}, board::kLaserV, 3, {{2, 0}, {1, 0}, {0, 0}, {4, 0}, {5, 0}}, {{6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}}},
        {"vertical does not reach above the band's top", {"0", "0", "K", "0", "#", "#", "#"}, 1, {2, 0}, board::kLaserV, 3,
         {{1, 0}, {3, 0}}, {}},
        {"cross: the row first, then the column", {"000", "0K0", "#.0", "###", "###", "###"}, -3, {1, 1}, board::kCrossLaser, 2,
         {{1, 0}, {1, 2}, {0, 1}}, {}},
    };
    for (const Case& c : cases) {
        const board::SkillReach reach = board::reachOf(parse(c.board, c.upRow), c.from, c.type, c.damage);
        // The lists are compared unsorted, so the order counts too: left before right, up before
        // down, and each side outward from the skill.
        EXPECT_EQ(reach.gems, c.gems) << c.name;
        EXPECT_EQ(reach.hits, c.hits) << c.name;
    }
}

TEST(SkillRules, BombReachesTheEightNeighboursAboveTheFloorAndWithinTheBand) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int upRow;
        Cell from;
        std::vector<Cell> cells;
    };
    // The last three rows are the floor, so in the third case row 2 of five is left out. In the
    // last case the band ends at row -10 + 12 = 2, and the gem in row 3 is not reached.
    const Case cases[] = {
        {"middle", {"000", "0K0", "000", "###", "###", "###"}, -3, {1, 1},
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
        {"corner of the map", {"K0", "00", "##", "##", "##"}, -3, {0, 0}, {{0, 1}, {1, 0}, {1, 1}}},
        {"next to the floor: nothing in it", {"000", "0K0", "###", "###", "###"}, -3, {1, 1}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}}},
        {"at the band's bottom row", {"0", "0", "K", "0", "#", "#", "#"}, -10, {2, 0}, {{1, 0}}},
    };
    // The order of a blast's cells is not part of the rule, so they are sorted before comparing.
    for (const Case& c : cases) EXPECT_EQ(sorted(board::bombCells(parse(c.board, c.upRow), c.from)), c.cells) << c.name;

    // The triple bomb reaches what one blast does, each time.
    const BoardView view = parse({"0a0", "0K#", "000", "###", "###", "###"});
    // The eight neighbours split into six gems and two hits, the stone above and the ground to the
    // right. A triple bomb's reach describes one blast and not the sum of three.
    const board::SkillReach bomb = board::reachOf(view, {1, 1}, board::kBomb, 2);
    const board::SkillReach triple = board::reachOf(view, {1, 1}, board::kTripleBomb, 2);
    EXPECT_EQ(bomb.gems, triple.gems);
    EXPECT_EQ(bomb.hits, triple.hits);
    EXPECT_EQ(sorted(bomb.hits), (std::vector<Cell>{{0, 1}, {1, 2}}));
    EXPECT_EQ(bomb.gems.size(), 6u);
}

TEST(SkillRules, RecolourTakesTheSixRowsThatExistInTheBand) {
    // newGems counts the cells that had no gem and receive one, the skill's own among them;
    // recoloured counts the gems that were already there.
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int upRow;
        Cell from;
        int newGems, recoloured;
        int firstRow, lastRow;
    };
    // In the first case rows -3 to 2 shrink to 0 to 2. The skill's cell and the open cell get new
    // gems, five gems change colour and the two ground cells are skipped. In the second case six
    // full rows make 18 cells: one new, 17 recoloured.
    const Case cases[] = {
        // rows 0..2 of a map whose top row is the skill's: only the rows that exist
        {"top row", {"K0#", "00.", "0#0", "000", "000", "###", "###", "###"}, -3, {0, 0}, 2, 5, 0, 2},
        {"middle: rows from - 3 to + 2", {"000", "000", "000", "0K0", "000", "000", "000", "###", "###", "###"}, -3, {3, 1}, 1, 17, 0, 5},
        {"past the band's bottom: the map's rows still count", {"00", "00", "K0", "00", "00", "##", "##", "##"}, -9, {2, 0}, 1, 9, 0, 4},
        {"at the map's end: no rows past it", {"000", "0K0", "000"}, -9, {1, 1}, 1, 8, 0, 2},
        // the rows above the first visible one were emptied by the scroll and go with the next:
        // gems there would stand outside the band once it moves
        {"scrolled: nothing above the first visible row",
         {"...", "...", "...", "...", "0K0", "000", "000", "000", "###", "###", "###"}, 1, {4, 1}, 1, 8, 4, 6},
    };
    for (const Case& c : cases) {
        const auto cells = board::recolourCells(parse(c.board, c.upRow), c.from);
        // The starting values lie outside every board used here, so an empty result cannot pass
        // for a real range of rows.
        int fresh = 0, changed = 0, first = 99, last = -1;
        for (const auto& rc : cells) {
            (rc.newGem ? fresh : changed) += 1;
            first = std::min(first, rc.cell.row);
            last = std::max(last, rc.cell.row);
        }
        EXPECT_EQ(fresh, c.newGems) << c.name;
        EXPECT_EQ(changed, c.recoloured) << c.name;
        EXPECT_EQ(first, c.firstRow) << c.name;
        EXPECT_EQ(last, c.lastRow) << c.name;
    }
    // Another awake skill keeps its cell; the skill's own cell gets a gem.
    const auto cells = board::recolourCells(parse({"K.K", "###", "###", "###"}), {0, 0});
    // Three cells in the row give two results because the second skill is left out. The size is
    // asserted first, since the checks below index into the list.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].cell, (Cell{0, 0}));
    EXPECT_TRUE(cells[0].newGem);
    EXPECT_EQ(cells[1].cell, (Cell{0, 1}));
}

TEST(SkillRules, ChargingNeedsFillsAndSlots) {
    struct Need {
        int max;
        bool first, second;
        int need;
    };
    // One flag takes a tenth off the need and both together a fifth: 80 becomes 72 and then 64, 50
    // becomes 45 and then 40.
    const Need needs[] = {{80, false, false, 80}, {50, false, false, 50}, {80, true, false, 72},
                          {50, false, true, 45}, {80, true, true, 64}, {50, true, true, 40}};
    for (const Need& n : needs) EXPECT_EQ(board::chargeNeed(n.max, n.first, n.second), n.need) << n.max;

    struct Fill {
        float gauge;
        int energy, need;
        float fill;
    };
    // The gauge grows by energy / need: 0.9 + 5 / 50 is exactly full, and 0.5 + 80 / 80 is held at
    // 1. A need of 0 counts as full at once instead of dividing by it.
    const Fill fills[] = {{0.9f, 5, 50, 1.0f}, {0.0f, 5, 50, 0.1f}, {0.5f, 80, 80, 1.0f},
                          {1.0f, 5, 50, 0.1f} /* a gauge standing full starts afresh */, {0.2f, 3, 0, 1.0f}};
    for (const Fill& f : fills) EXPECT_FLOAT_EQ(board::chargeFill(f.gauge, f.energy, f.need), f.fill) << f.gauge;

    // Type 1 sits in slots 0 and 2 and the lower index is returned. A type without a slot gives
    // -1, and so does an empty list, so a caller must check before indexing.
    EXPECT_EQ(board::slotForSkillType({1, 2, 1}, 1), 0) << "the first matching slot";
    EXPECT_EQ(board::slotForSkillType({1, 2, 4}, 4), 2);
    EXPECT_EQ(board::slotForSkillType({1, 2}, 3), -1);
    EXPECT_EQ(board::slotForSkillType({}, 0), -1);
}

}  // namespace

// The board's rules on boards written as text: group search, the selection table, where damage
// goes, the dug-out and win tests, tile hits and a column's gravity plan.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardRules.h"
#include "BoardText.h"

namespace {

using board::BoardView;
using board::Cell;

using boardtext::parse;
using boardtext::sorted;

TEST(BoardRules, ParseAndDescribeAgreeAndRejectBadText) {
    const std::vector<std::string> text = {"01.K", "#abc", "XghI", "k*fs"};
    EXPECT_EQ(parse(text).describe(), text);
    std::string error;
    EXPECT_EQ(BoardView::parse({"01", "0"}, -3, &error).rows(), 0);
    EXPECT_NE(error.find("row 1"), std::string::npos);
    EXPECT_EQ(BoardView::parse({"0?"}, -3, &error).rows(), 0);
    EXPECT_NE(error.find("'?'"), std::string::npos);
}

TEST(BoardRules, GroupSearchFindsConnectedShapesOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        Cell tap;
        std::vector<Cell> group;  // in any order
    };
    // In "other colours cut" the gem at (0,2) still belongs to the group: the search gets round
    // the 1 through the bottom row. Touching only at a corner does not connect, and a tap on
    // ground, on an open cell or outside the board gives an empty group.
    const Case cases[] = {
        {"L", {"0...", "0...", "000.", "...."}, {0, 0}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"ring", {"000", "0.0", "000"}, {1, 2}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
        {"diagonal", {"0.", ".0"}, {0, 0}, {{0, 0}}},
        {"other colours cut", {"010", "000"}, {0, 0}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}}},
        {"ground cuts", {"0#0"}, {0, 2}, {{0, 2}}},
        {"no gem", {"0.", "##"}, {0, 1}, {}},
        {"ground", {"0.", "##"}, {1, 0}, {}},
        {"outside", {"00"}, {0, 5}, {}},
    };
    for (const Case& c : cases) {
        const auto found = board::findGroup(parse(c.board), c.tap.row, c.tap.col);
        // Both sides are sorted here because only membership matters; the order is checked
        // separately on the unsorted result.
        EXPECT_EQ(sorted(found), sorted(c.group)) << c.name;
        if (!found.empty()) {
            EXPECT_EQ(found.back(), c.tap) << c.name << ": the tapped gem comes last";
        }
    }
    // The closing order of the search: from (0,1) left first, so (0,0) closes first.
    EXPECT_EQ(board::findGroup(parse({"000"}), 0, 1), (std::vector<Cell>{{0, 0}, {0, 2}, {0, 1}}));
}

// The rule behind the table: a selection of the same colour that lies outside the tapped group is
// added to it, and three gems or more are removed. Anything smaller is only highlighted, unless a
// skill asks for the removal.
TEST(BoardRules, SelectionTable) {
    using board::GemAt;
    using board::SelectionOutcome;
    // Each GemAt is a cell and its colour, here 3 for red and 1 for blue. The "far" gems touch
    // neither the pair nor the five, so they can join only through the selection.
    const GemAt red1{{0, 0}, 3}, red2{{0, 1}, 3}, redFar{{5, 5}, 3}, redFar2{{5, 6}, 3}, blueFar{{5, 5}, 1};
    const std::vector<GemAt> pair = {red1, red2}, five = {red1, red2, {{1, 0}, 3}, {{1, 1}, 3}, {{2, 0}, 3}};
    struct Case {
        const char* name;
        std::vector<GemAt> group, selection;
        bool fromSkill;
        SelectionOutcome::Kind kind;
        bool withSelection;
    };
    // Overlap decides two of these cases. Tapping redFar and redFar2 with redFar selected is still
    // two gems, not three, so it highlights. When the five already hold red1, they are removed
    // without the selection, so that red1 is not counted twice.
    const Case cases[] = {
        {"pair, nothing selected", pair, {}, false, SelectionOutcome::Highlight, false},
        {"single, nothing selected", {red1}, {}, false, SelectionOutcome::Highlight, false},
        {"pair + selected of its colour = 3", pair, {redFar}, false, SelectionOutcome::Remove, true},
        {"single + selected single moves the highlight", {red1}, {redFar}, false, SelectionOutcome::Highlight, false},
        {"pair + selected of another colour", pair, {blueFar}, false, SelectionOutcome::Highlight, false},
        {"tap on the selection again", {redFar, redFar2}, {redFar}, false, SelectionOutcome::Highlight, false},
        {"five + selected of its colour", five, {redFar}, false, SelectionOutcome::Remove, true},
        {"five + selected of another colour", five, {blueFar}, false, SelectionOutcome::Remove, false},
        {"five holding the selection", five, {red1}, false, SelectionOutcome::Remove, false},
        {"skill removal of two", pair, {}, true, SelectionOutcome::Remove, false},
        {"no group", {}, {redFar}, false, SelectionOutcome::Nothing, false},
    };
    for (const Case& c : cases) {
        const SelectionOutcome out = board::applySelection(c.group, c.selection, c.fromSkill);
        EXPECT_EQ(out.kind, c.kind) << c.name;
        EXPECT_EQ(out.withSelection, c.withSelection) << c.name;
    }
}

// A removed gem passes its damage to the cells beside and below it. The floor and an opened column
// limit the downward part.
TEST(BoardRules, DamageGoesLeftRightAndDownNeverUp) {
    // upRow -3: the band is rows -3..9, its bottom row 9; rows 9..11 are the floor of 12 rows.
    std::vector<std::string> rows(12, "########");
    rows[4] = "###0####";
    BoardView v = parse(rows);
    // The cell above, (3,3), is ground as well but is not in the list.
    EXPECT_EQ(board::damageTargets(v, 4, 3), (std::vector<Cell>{{4, 2}, {4, 4}, {5, 3}}));
    // Into the floor nothing goes down.
    EXPECT_EQ(board::damageTargets(v, 8, 3), (std::vector<Cell>{{8, 2}, {8, 4}}));
    // Once the column is open at the band's bottom, gems no longer dig down in it...
    rows = std::vector<std::string>(16, "########");
    rows[9] = "###.####";
    v = parse(rows);
    // The question is asked per column: row 9 is open in column 3 only, so column 2 still lets
    // damage go down.
    EXPECT_TRUE(board::damageStopsAbove(v, 5, 3));
    EXPECT_FALSE(board::damageStopsAbove(v, 5, 2));
    // ... unless a special tile still sits there.
    rows[9] = "###K####";
    EXPECT_FALSE(board::damageStopsAbove(parse(rows), 5, 3));
}

TEST(BoardRules, DugOutRowsAndTheWinParity) {
    std::vector<std::string> rows(14, "########");
    rows[7] = "..X.I...";
    BoardView v = parse(rows);
    EXPECT_TRUE(board::isRowDugOut(v, 7));
    EXPECT_FALSE(board::isRowDugOut(v, 6));
    rows[11] = "....I...";  // iron in the floor still counts as something to dig
    EXPECT_FALSE(board::isRowDugOut(parse(rows), 11));
    rows[7] = "..a.....";
    EXPECT_FALSE(board::isRowDugOut(parse(rows), 7));

    struct Case {
        const char* name;
        int rows, upRow, openRow;
        board::DigProgress expect;
    };
    using P = board::DigProgress;
    // The band's bottom row is upRow + 12, and the row that scrolls lies two above it: for upRow
    // -3 that is 9 - 2 = 7. With 20 rows the floor starts at 17, so from upRow 5 row 15 gives
    // nothing and row 16 wins. With 21 rows the floor starts at 18, and row 17 wins. In the last
    // case the bottom would be row 17 of a map with 10 rows, so the open row 9 has no effect.
    const Case cases[] = {
        {"even: bottom row dug early scrolls", 20, -3, 7, P::Scroll},
        {"even: nothing dug", 20, -3, -1, P::None},
        {"even, near the floor: a dug does not scroll", 20, 5, 15, P::None},
        {"even, near the floor: a + 1 wins", 20, 5, 16, P::Won},
        {"odd: last row above the floor wins", 21, 7, 17, P::Won},
        {"odd: two rows higher scrolls", 21, 5, 15, P::Scroll},
        {"band bottom below the map", 10, 5, 9, P::None},
    };
    for (const Case& c : cases) {
        std::vector<std::string> b(std::size_t(c.rows), "########");
        // An openRow of -1 leaves the board solid, which is the case where nothing has been dug.
        if (c.openRow >= 0) b[std::size_t(c.openRow)] = "........";
        EXPECT_EQ(board::digProgress(parse(b, c.upRow)), c.expect) << c.name;
    }
}

TEST(BoardRules, ScrollsToTheBottomAreTheScrollsThatDiggingEveryRowMakes) {
    // Each band of a map dug out row by row, as a round goes down: the count of scrolls still
    // to come falls by one each time, and reaches 0 in the band whose digging wins.
    for (int rows = 9; rows <= 41; ++rows) {
        SCOPED_TRACE(rows);
        std::vector<std::string> b(std::size_t(rows), "########");
        const int total = board::scrollsToBottom(rows, -3);
        int left = total;
        for (int u = -3; u + board::kBottomPlayable < rows; u += 2) {
            EXPECT_EQ(board::scrollsToBottom(rows, u), left) << "upRow " << u;
            const int a = u + board::kBottomPlayable;
            std::vector<std::string> dug = b;
            for (int r = 0; r <= std::min(a + 1, rows - 1); ++r) dug[std::size_t(r)] = "........";
            const board::DigProgress p = board::digProgress(parse(dug, u));
            EXPECT_EQ(board::isLastBand(rows, u), left == 0) << "upRow " << u;
            if (left == 0) {
                EXPECT_EQ(p, board::DigProgress::Won) << "upRow " << u;
                break;
            }
            EXPECT_EQ(p, board::DigProgress::Scroll) << "upRow " << u;
            --left;
        }
        EXPECT_EQ(left, 0) << "the bottom is never reached";
    }
    // The fixture maps' 16 rows: the bottom playable row goes 7, 9, then 11 holds the last row
    // to dig (12, above the floor). A map of 13 rows: 7, then 9, the last above its floor; one
    // of 9 rows is dug out in its first band.
    EXPECT_EQ(board::scrollsToBottom(16, -3), 2);
    EXPECT_EQ(board::scrollsToBottom(13, -3), 1);
    EXPECT_EQ(board::scrollsToBottom(9, -3), 0);
}

// One hit can do up to three things: stop there, remove the tile and remove the ground under it.
// The cases fix each combination by tile type, hit points and whether a skill struck.
TEST(BoardRules, TileHits) {
    struct Case {
        const char* name;
        int type, hp;
        bool activated;
        int damage;
        bool fromSkill;
        bool stops, tileGoes, groundGoes;
        int hpAfter, gold;
    };
    // Damage is taken from the hit points, and only a surplus reaches the ground. Two points hit
    // by 2 leave 0: the tile goes, the ground stays and the hit stops. Hit by 3 they leave -1, and
    // the ground goes too. Gold pays for each point really taken, so a hit of 3 on two points pays
    // 2 * 60 = 120, not 180. Stone with 100 points loses none, even to a skill.
    const Case cases[] = {
        {"stone 2 hit 1", board::kStone, 2, false, 1, false, true, false, false, 1, 0},
        {"stone 2 hit 2: stone goes, ground stays", board::kStone, 2, false, 2, false, true, true, false, 0, 0},
        {"stone 2 hit 3: both go, hit passes", board::kStone, 2, false, 3, false, false, true, true, -1, 0},
        {"unbreakable", board::kStone, 100, false, 3, true, true, false, false, 100, 0},
        {"gold 2 hit 1 pays 60", board::kGold, 2, false, 1, false, true, false, false, 1, 60},
        {"gold 2 hit 3 pays 120, clears", board::kGold, 2, false, 3, false, false, true, true, -1, 120},
        {"gold 2 hit 2 pays 120, ground stays", board::kGold, 2, false, 2, false, true, true, false, 0, 120},
        {"skill lock wakes", board::kSkillLock, 0, false, 1, false, true, false, true, 0, 0},
        {"awake skill ignores a hit", board::kSkillLock, 0, true, 1, false, false, false, false, 0, 0},
        {"star by a gem keeps its ground", board::kStar, 0, false, 1, false, true, true, false, 0, 0},
        {"star by a skill clears it", board::kStar, 0, false, 3, true, true, true, true, 0, 0},
        {"iron by a gem stays", board::kIron, 0, false, 1, false, false, false, false, 0, 0},
        {"iron by a skill breaks", board::kIron, 0, false, 3, true, false, true, true, 0, 0},
        {"fragment by a gem", board::kFragment, 0, false, 1, false, false, true, false, 0, 0},
        {"type 5", board::kNoPiece, 0, false, 1, false, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The last argument is the gold paid per hit point. It is passed in, so the rule itself
        // does not depend on the player's treasures.
        const board::TileHit h = board::hitSpecialTile(c.type, c.hp, c.activated, c.damage, c.fromSkill, 60);
        EXPECT_EQ(h.stops, c.stops) << c.name;
        EXPECT_EQ(h.tileGoes, c.tileGoes) << c.name;
        EXPECT_EQ(h.groundGoes, c.groundGoes) << c.name;
        EXPECT_EQ(h.hpAfter, c.hpAfter) << c.name;
        EXPECT_EQ(h.goldPaid, c.gold) << c.name;
    }
    // One point taken at the raised rate of 90 pays 90; the two points left pay nothing yet.
    EXPECT_EQ(board::hitSpecialTile(board::kGold, 3, false, 1, false, 90).goldPaid, 90);
}

// The band of upRow -3 is rows -3..9; rows 0..9 exist.
std::vector<std::string> column(const std::string& top_to_bottom) {
    // Every character becomes a row of one cell, so the string reads as a single column from top
    // to bottom.
    std::vector<std::string> rows;
    for (char ch : top_to_bottom) rows.push_back(std::string(1, ch));
    return rows;
}

TEST(BoardRules, ColumnOverAHoleFallsAndRefillsDownToTheFirstVisibleRow) {
    // A gem over two holes, ground over it, the rest open.
    const BoardView v = parse(column("..#0..1...."));
    const board::ColumnPlan plan = board::planColumn(v, 0);
    ASSERT_EQ(plan.moves.size(), 3u);
    // From the bottom: the gem at 6 falls to 9, the gem at 3 to 8, the ground at 2 to 7.
    EXPECT_EQ(plan.moves[0].kind, board::ColumnMove::Gem);
    EXPECT_EQ(plan.moves[0].fromRow, 6);
    EXPECT_EQ(plan.moves[0].toRow, 9) << "the band ends at row 9";
    EXPECT_NEAR(plan.moves[0].duration, 3 * 0.04f + 0.01f, 1e-5);
    EXPECT_EQ(plan.moves[1].fromRow, 3);
    EXPECT_EQ(plan.moves[1].toRow, 8);
    EXPECT_NEAR(plan.moves[1].duration, 5 * 0.04f + 0.03f, 1e-5);
    EXPECT_EQ(plan.moves[2].kind, board::ColumnMove::Ground);
    EXPECT_EQ(plan.moves[2].toRow, 7);
    // The hole is at 6 after that; new gems fill 6..0 (upRow + 3 = 0), bottom first, each
    // starting stacked above the top row, 0.02 s apart.
    ASSERT_EQ(plan.refill.size(), 7u);
    EXPECT_EQ(plan.refill.front().row, 6);
    EXPECT_EQ(plan.refill.front().startRow, -1);
    EXPECT_EQ(plan.refill.back().row, 0);
    EXPECT_EQ(plan.refill.back().startRow, -7);
    EXPECT_NEAR(plan.refill[1].duration - plan.refill[0].duration, 0.02f, 1e-5);
    // Each new gem falls the seven rows from its start to its cell, after the two falls' stagger,
    // less the column's first 0.01 s.
    EXPECT_NEAR(plan.refill.front().duration, 7 * 0.04f + 0.05f - 0.01f, 1e-5);
    EXPECT_NEAR(plan.refill.back().duration, 7 * 0.04f + 0.05f + 6 * 0.02f - 0.01f, 1e-5);
}

TEST(BoardRules, RefillNeverReachesTheRowsUnderTheTopBar) {
    // upRow 1: the band is rows 1..13, new gems go no higher than row 4.
    const BoardView v = parse(column("###.............."), 1);
    // Row 0 holds ground as well, but it is above the band and does not move, so two moves are
    // expected and not three. The refill then covers rows 11 down to 4, eight gems.
    const board::ColumnPlan plan = board::planColumn(v, 0);
    ASSERT_FALSE(plan.refill.empty());
    // The ground at rows 2 and 1 fell to 13 and 12 first.
    EXPECT_EQ(plan.moves.size(), 2u);
    EXPECT_EQ(plan.refill.front().row, 11);
    EXPECT_EQ(plan.refill.back().row, 4);
    EXPECT_EQ(plan.refill.size(), 8u);
}

TEST(BoardRules, UnbreakableStoneHoldsItsColumnAndOtherTilesFallWithTheirGround) {
    const BoardView held = parse(column("0#X.........."));
    const board::ColumnPlan plan = board::planColumn(held, 0);
    EXPECT_TRUE(plan.moves.empty());
    EXPECT_TRUE(plan.refill.empty()) << "no hole above the stone, so nothing new";

    const BoardView loose = parse(column("0#a.........."));
    const board::ColumnPlan p2 = board::planColumn(loose, 0);
    ASSERT_EQ(p2.moves.size(), 3u);
    EXPECT_EQ(p2.moves[0].kind, board::ColumnMove::GroundWithTile);
    EXPECT_EQ(p2.moves[0].toRow, 9);
    EXPECT_EQ(p2.moves[1].kind, board::ColumnMove::Ground);
    EXPECT_EQ(p2.moves[2].kind, board::ColumnMove::Gem);
    EXPECT_EQ(p2.moves[2].toRow, 7);
    EXPECT_NEAR(p2.moves[2].duration, 7 * 0.04f + 0.01f, 1e-5) << "falling ground adds no stagger";
    EXPECT_EQ(p2.moves[0].duration, 0.0f) << "ground falls at once";

    const BoardView skill = parse(column("K.."));
    const board::ColumnPlan p3 = board::planColumn(skill, 0);
    ASSERT_EQ(p3.moves.size(), 1u);
    EXPECT_EQ(p3.moves[0].kind, board::ColumnMove::Skill);
    EXPECT_EQ(p3.moves[0].toRow, 2);
    EXPECT_NEAR(p3.moves[0].duration, 2 * 0.04f + 0.01f, 1e-5);
    // The two new gems above it fall from stacked starts over the top row, two rows each.
    ASSERT_EQ(p3.refill.size(), 2u);
    EXPECT_EQ(p3.refill[0].startRow, -1);
    EXPECT_NEAR(p3.refill[0].duration, 2 * 0.04f + 0.03f - 0.01f, 1e-5);
    EXPECT_NEAR(p3.refill[1].duration, 2 * 0.04f + 0.05f - 0.01f, 1e-5);
}

// The y of a map point grows upwards while rows count from the top, so the map height is needed to
// turn one into the other: 61 below the top edge is row 1, and x 125 is column 2.
TEST(BoardRules, TouchPointToCell) {
    Cell c;
    ASSERT_TRUE(board::cellAtMapPoint(125, 1000 - 61, 1000, &c));
    EXPECT_EQ(c, (Cell{1, 2}));
    EXPECT_FALSE(board::cellAtMapPoint(10, 1001, 1000, &c)) << "above the map";
    EXPECT_FALSE(board::cellAtMapPoint(-1, 500, 1000, &c)) << "left of the map";
}

}  // namespace

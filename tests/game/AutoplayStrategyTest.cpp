// The autoplay's strategies on small boards written as text: what each one taps, and that the
// taps they are offered are the ones the playfield would act on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "autoplay/LookAheadStrategy.h"
#include "autoplay/Strategy.h"

namespace {

using autoplay::BoardSight;
using autoplay::Move;
using board::Cell;

BoardSight sightOf(const std::vector<std::string>& lines) {
    std::string error;
    BoardSight s;
    s.view = board::BoardView::parse(lines, -3, &error);
    EXPECT_TRUE(error.empty()) << error;
    return s;
}

std::optional<Move> choose(const char* strategy, const BoardSight& sight, uint32_t seed = 1) {
    engine::Random random(seed);
    return autoplay::makeStrategy(strategy)->choose(sight, random);
}

std::set<std::pair<int, int>> cellsOf(const std::vector<Cell>& cells) {
    std::set<std::pair<int, int>> out;
    for (const Cell& c : cells) out.insert({c.row, c.col});
    return out;
}

std::set<std::pair<int, int>> groupAt(const BoardSight& s, Cell c) { return cellsOf(board::findGroup(s.view, c.row, c.col)); }

// Ten rows: the band's bottom playable row is row 7.
const std::vector<std::string> kTwoGroups = {
    "........",  //
    "........",  //
    "000.....",  // a group of three high up
    "1.......",  //
    "1.......",  //
    "11..222.",  // three of colour 2 low down, and four of colour 1
    "########",  //
    "########",  //
    "########",  //
    "########",
};

TEST(AutoplayStrategy, GreedyTakesTheLargestGroupThenTheLowest) {
    const BoardSight s = sightOf(kTwoGroups);
    const auto m = choose("greedy", s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, Move::Remove);
    EXPECT_EQ(groupAt(s, m->tap), (std::set<std::pair<int, int>>{{3, 0}, {4, 0}, {5, 0}, {5, 1}}));

    // Equal sizes: the lower group goes first, whatever its column.
    BoardSight even = sightOf({"........", "......00", "......0.", "........", "........", "111.....", "########",
                               "########", "########", "########"});
    const auto low = choose("greedy", even);
    ASSERT_TRUE(low);
    EXPECT_EQ(groupAt(even, low->tap), (std::set<std::pair<int, int>>{{5, 0}, {5, 1}, {5, 2}}));
}

TEST(AutoplayStrategy, LookAheadPrefersDiggingTowardTheBottom) {
    // The larger group hangs in open space; the smaller one rests on ground it can break.
    const BoardSight s = sightOf({"........", "........", "2222....", "........", "........", "........",
                                  "........", ".....111", "########", "########", "########", "########",
                                  "########", "########", "########", "########"});
    const auto m = choose("lookahead", s);
    ASSERT_TRUE(m);
    EXPECT_EQ(groupAt(s, m->tap), (std::set<std::pair<int, int>>{{7, 5}, {7, 6}, {7, 7}}));
    // Greedy, on the same board, takes the four.
    const auto g = choose("greedy", s);
    ASSERT_TRUE(g);
    EXPECT_EQ(groupAt(s, g->tap).size(), 4u);

    double value = 0, idle = 0;
    const board::BoardView after = autoplay::LookAheadStrategy::afterRemoval(s.view, {{7, 5}, {7, 6}, {7, 7}}, &value);
    for (int c = 5; c < 8; ++c) EXPECT_FALSE(after.at(8, c).ground) << "the ground under gem " << c << " breaks";
    EXPECT_TRUE(after.at(8, 4).ground);
    autoplay::LookAheadStrategy::afterRemoval(s.view, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, &idle);
    EXPECT_GT(value, idle);
}

TEST(AutoplayStrategy, AHighlightedGemCompletesAPairAndIsRemovedWithIt) {
    BoardSight s = sightOf({"........", "0.......", "........", "00......", "########", "########"});
    // No group of three: a highlight on the single, to be completed by the pair.
    auto first = autoplay::legalMoves(s);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](const Move& m) { return m.kind == Move::Highlight; }));
    s.selection = Cell{1, 0};
    const auto m = choose("greedy", s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, Move::Remove);
    EXPECT_EQ(cellsOf(m->removed), (std::set<std::pair<int, int>>{{1, 0}, {3, 0}, {3, 1}}));
}

TEST(AutoplayStrategy, RandomTapsOnlyWhatDoesSomething) {
    const BoardSight s = sightOf({"01201201", "12012012", "000.1...", "2..33.3.", "########"});
    std::set<std::pair<int, int>> tapped;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        const auto m = choose("random", s, seed);
        ASSERT_TRUE(m);
        if (m->kind == Move::Remove) {
            EXPECT_GE(m->removed.size(), 3u);
            EXPECT_EQ(groupAt(s, m->tap), cellsOf(m->removed));
        } else {
            ASSERT_EQ(m->kind, Move::Highlight);
            EXPECT_LT(groupAt(s, m->tap).size(), 3u);
        }
        tapped.insert({m->tap.row, m->tap.col});
    }
    // Every group of three or more comes up, not just one.
    EXPECT_GE(tapped.size(), 2u);
    // A board with nothing to tap gets no tap.
    EXPECT_FALSE(choose("random", sightOf({"0.1.2.3.", "########"})));
}

TEST(AutoplayStrategy, ActivatedSkillsAreTappedFirstAndUnknownNamesAreRefused) {
    BoardSight s = sightOf(kTwoGroups);
    s.activatedSkills.push_back({1, 5});
    for (const char* name : {"greedy", "lookahead"}) {
        const auto m = choose(name, s);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(m->kind, Move::Release) << name;
        EXPECT_EQ(m->tap, (Cell{1, 5})) << name;
    }
    EXPECT_EQ(autoplay::makeStrategy("best"), nullptr);
    for (const std::string& n : autoplay::strategyNames()) EXPECT_NE(autoplay::makeStrategy(n), nullptr) << n;
}

}  // namespace

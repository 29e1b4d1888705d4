// The autoplay's strategies on small boards written as text: what each one taps, and that the
// taps they are offered are the ones the playfield would act on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "autoplay/HumanStrategy.h"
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

TEST(AutoplayStrategy, LookAheadWeighsWhatAMoveLeavesToDoNext) {
    const BoardSight s = sightOf({"........", "........", "........", "........", "........", "22201131",
                                  "30222012", "10221313", "########", "########", "########", "########"});
    // By its own value the best move takes the eight twos with the lone two at (6, 7) along; the
    // lone one at (7, 0) with the pair of ones is worth less by itself, and leaves more to do.
    const std::vector<Cell> twos = {{6, 4}, {7, 2}, {7, 3}, {6, 3}, {6, 2}, {5, 2}, {5, 1}, {5, 0}, {6, 7}};
    const std::vector<Cell> ones = {{7, 6}, {6, 6}, {7, 0}};
    double twosValue = 0, onesValue = 0;
    autoplay::LookAheadStrategy::afterRemoval(s.view, twos, &twosValue);
    autoplay::LookAheadStrategy::afterRemoval(s.view, ones, &onesValue);
    ASSERT_GT(twosValue, onesValue + 5);
    const auto m = choose("lookahead", s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, Move::Highlight);
    EXPECT_EQ(m->tap, (Cell{7, 0}));
    EXPECT_EQ(cellsOf(m->removed), cellsOf(ones));
}

TEST(AutoplayStrategy, WhileAGemIsHighlightedItsColourTakesItAlong) {
    using Offer = std::pair<int, std::set<std::pair<int, int>>>;  // kind, and what goes (or the group tapped)
    const BoardSight board = sightOf({"0......1", "........", "000.....", "........", "....00..", "11.....0", "########"});
    struct Case {
        const char* what;
        Cell selection;
        std::set<Offer> want;
    };
    const Case cases[] = {
        {"a lone gem highlighted: the three and the pair of its colour take it along",
         {0, 0},
         {{int(Move::Remove), {{2, 0}, {2, 1}, {2, 2}, {0, 0}}},
          {int(Move::Remove), {{4, 4}, {4, 5}, {0, 0}}},
          {int(Move::Highlight), {{5, 7}}},
          {int(Move::Highlight), {{0, 7}}}}},
        {"a gem of a pair highlighted: its own pair does not take it again",
         {4, 4},
         {{int(Move::Remove), {{2, 0}, {2, 1}, {2, 2}, {4, 4}}},
          {int(Move::Highlight), {{0, 0}}},
          {int(Move::Highlight), {{5, 7}}},
          {int(Move::Highlight), {{0, 7}}}}},
    };
    for (const Case& c : cases) {
        BoardSight s = board;
        s.selection = c.selection;
        std::set<Offer> offered;
        for (const Move& m : autoplay::legalMoves(s))
            offered.insert({int(m.kind), m.kind == Move::Remove ? cellsOf(m.removed) : groupAt(s, m.tap)});
        EXPECT_EQ(offered, c.want) << c.what;
    }
}

// A lone gem that sits on the ground to be dug can only go with a group of its colour: a
// highlight first, then the group. Each case: the board, the gem highlighted before (if any),
// and what the strategy must tap.
struct TapCase {
    const char* what;
    const char* strategy;
    std::vector<std::string> board;
    std::optional<Cell> selection;
    Move::Kind kind;
    Cell tap;
    std::set<std::pair<int, int>> removed;  // the removal, or the one the highlight plans
};

const std::vector<std::string> kLoneGemOnGround = {
    "........",  //
    "........",  //
    "........",  //
    "111.....",  // a group of its colour high up
    "........",  //
    "........",  //
    "........",  //
    "......1.",  // the lone gem, on the ground
    "########",  //
    "########",  //
    "########",  //
    "########",
};

const std::vector<TapCase> kTapCases = {
    {"lookahead takes the lone gem along", "lookahead", kLoneGemOnGround, std::nullopt, Move::Highlight, {7, 6},
     {{3, 0}, {3, 1}, {3, 2}, {7, 6}}},
    {"greedy too: the group with it is the largest removal", "greedy", kLoneGemOnGround, std::nullopt, Move::Highlight,
     {7, 6}, {{3, 0}, {3, 1}, {3, 2}, {7, 6}}},
    {"the second tap of the plan", "lookahead", kLoneGemOnGround, Cell{7, 6}, Move::Remove, {3, 0},
     {{3, 0}, {3, 1}, {3, 2}, {7, 6}}},
    {"greedy: the lowest lone gem of the colour", "greedy",
     {"........", "........", "..1.....", "222.....", "........", "....1...", "........", "2.....2.", "########",
      "########", "########", "########"},
     std::nullopt, Move::Highlight, {7, 0}, {{3, 0}, {3, 1}, {3, 2}, {7, 0}}},
    {"greedy keeps the highlight it has instead of moving it to the other gem of the pair", "greedy",
     {"........", "........", "........", "000.....", "........", "........", "........", "00......", "########",
      "########", "########", "########"},
     Cell{7, 0}, Move::Remove, {3, 0}, {{3, 0}, {3, 1}, {3, 2}, {7, 0}}},
    {"lookahead: a lone gem on the ground before a larger group in the open", "lookahead",
     {"........", "........", "3333....", "........", "........", "........", "........", ".3....4.", "########",
      "########", "########", "########"},
     std::nullopt, Move::Highlight, {7, 1}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {7, 1}}},
};

TEST(AutoplayStrategy, TapsOnSmallBoards) {
    for (const TapCase& c : kTapCases) {
        BoardSight s = sightOf(c.board);
        s.selection = c.selection;
        const auto m = choose(c.strategy, s);
        ASSERT_TRUE(m) << c.what;
        EXPECT_EQ(m->kind, c.kind) << c.what;
        if (c.kind == Move::Remove) {
            EXPECT_EQ(groupAt(s, m->tap), groupAt(s, c.tap)) << c.what;
        } else {
            EXPECT_EQ(m->tap, c.tap) << c.what;
            ASSERT_TRUE(m->then) << c.what;
            EXPECT_EQ(m->removed.size(), groupAt(s, *m->then).size() + 1) << c.what;
        }
        EXPECT_EQ(cellsOf(m->removed), c.removed) << c.what;
    }
}

TEST(AutoplayStrategy, HighlightsAreOfferedWhereALaterTapCanTakeTheGemAlong) {
    // Colour 1: a lone gem and a group of three (the group can take it). Colour 2: a lone gem and
    // nothing else of its colour. Colour 3: two pairs, each the other's partner.
    const BoardSight s = sightOf({"1...2...", "........", "111.....", "33...33.", "########"});
    std::set<std::set<std::pair<int, int>>> highlighted;
    for (const Move& m : autoplay::legalMoves(s))
        if (m.kind == Move::Highlight) highlighted.insert(groupAt(s, m.tap));
    EXPECT_EQ(highlighted, (std::set<std::set<std::pair<int, int>>>{{{0, 0}}, {{3, 0}, {3, 1}}, {{3, 5}, {3, 6}}}));
    // The two-tap removals: the lone 1 with the three; each gem of a 3-pair with the other pair.
    std::set<std::pair<int, int>> joined;
    for (const Move& m : autoplay::joinMoves(s)) {
        ASSERT_TRUE(m.then);
        EXPECT_EQ(m.removed.size(), groupAt(s, *m.then).size() + 1);
        EXPECT_FALSE(groupAt(s, *m.then).count({m.tap.row, m.tap.col})) << "a group does not take its own gem along";
        joined.insert({m.tap.row, m.tap.col});
    }
    EXPECT_EQ(joined, (std::set<std::pair<int, int>>{{0, 0}, {3, 0}, {3, 1}, {3, 5}, {3, 6}}));
}

// On busy boards: a strategy that plans two taps makes the second one when the board is as it
// left it, instead of dropping the plan for another highlight.
TEST(AutoplayStrategy, ATwoTapPlanIsCarriedOut) {
    engine::Random dice(7);
    int plans = 0;
    for (int board = 0; board < 400; ++board) {
        std::vector<std::string> lines;
        for (int r = 0; r < 8; ++r) {
            std::string line;
            for (int c = 0; c < 8; ++c) line += char('0' + dice.next() % 5);
            lines.push_back(line);
        }
        for (int r = 0; r < 4; ++r) lines.push_back("##a#b###");
        // Half the boards start with a gem already highlighted, as a plan dropped for a better one
        // leaves it.
        std::optional<Cell> before;
        if (board % 2) {
            const BoardSight plain = sightOf(lines);
            const std::vector<Move> joins = autoplay::joinMoves(plain);
            if (!joins.empty()) before = joins[dice.next() % joins.size()].tap;
        }
        for (const char* name : {"greedy", "human", "lookahead"}) {
            BoardSight s = sightOf(lines);
            s.selection = before;
            // One player for both taps, as in a round.
            const std::unique_ptr<autoplay::Strategy> player = autoplay::makeStrategy(name);
            engine::Random random(1);
            const auto first = player->choose(s, random);
            ASSERT_TRUE(first) << name << " board " << board;
            if (first->kind != Move::Highlight) continue;
            plans += 1;
            s.selection = first->tap;
            const auto second = player->choose(s, random);
            ASSERT_TRUE(second) << name << " board " << board;
            EXPECT_EQ(second->kind, Move::Remove) << name << " board " << board;
            EXPECT_EQ(cellsOf(second->removed), cellsOf(first->removed)) << name << " board " << board;
        }
    }
    EXPECT_GT(plans, 20);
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
    EXPECT_NE(autoplay::makeStrategy("human"), nullptr);
    for (const std::string& n : autoplay::strategyNames()) EXPECT_NE(autoplay::makeStrategy(n), nullptr) << n;
}

// The human strategy: what it sees and when it looks.

TEST(AutoplayStrategy, HumanTakesOneOfTheBestFewNotAlwaysTheBest) {
    // Three groups: one in the open, one resting on a cell of ground, one on three.
    const BoardSight s = sightOf({"........", "00......", "0.......", "....11..", "....1...", "222.#...", "###.....",
                                  "########", "########", "########"});
    // The removals by their worth to a digger, as the look-ahead weighs them one tap deep.
    std::vector<std::pair<double, std::set<std::pair<int, int>>>> worth;
    for (const Move& m : autoplay::legalMoves(s)) {
        ASSERT_EQ(m.kind, Move::Remove);
        double v = 0;
        autoplay::LookAheadStrategy::afterRemoval(s.view, m.removed, &v);
        worth.push_back({v, cellsOf(m.removed)});
    }
    ASSERT_EQ(worth.size(), 3u);
    std::sort(worth.rbegin(), worth.rend());
    ASSERT_GT(worth[0].first, worth[1].first);
    std::map<std::set<std::pair<int, int>>, int> taken;
    const int looks = 600;
    for (uint32_t seed = 1; seed <= uint32_t(looks); ++seed) {
        const auto m = choose("human", s, seed);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->kind, Move::Remove);
        taken[cellsOf(m->removed)] += 1;
    }
    // The best most of the time, as often as the model says, and the others now and then.
    const double best = double(taken[worth[0].second]) / looks;
    EXPECT_NEAR(best, autoplay::HumanStrategy::kPickWeights[0], 0.06);
    EXPECT_GT(taken[worth[1].second], taken[worth[2].second]);
    EXPECT_GT(taken[worth[2].second], 0);
}

TEST(AutoplayStrategy, HumanReleasesASkillOnceItIsWorthIt) {
    // A horizontal laser in a row of ground breaks the whole row; in the open it breaks nothing.
    const std::vector<std::string> board = {"........", "........", "000.....", "........", "........",
                                            "........", "........", "........", "########", "########",
                                            "########", "########"};
    BoardSight rich = sightOf(board);
    rich.activatedSkills.push_back({8, 3});
    rich.activatedSkillTypes.push_back(2);
    rich.view.cell(8, 3).ground = false;
    EXPECT_GE(autoplay::HumanStrategy::skillWorth(rich, 0), 7);
    const auto now = choose("human", rich);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->kind, Move::Release);

    BoardSight poor = sightOf(board);
    poor.activatedSkills.push_back({4, 3});
    poor.activatedSkillTypes.push_back(2);
    EXPECT_LT(autoplay::HumanStrategy::skillWorth(poor, 0), autoplay::HumanStrategy::kSkillWorth);
    // It digs on while the skill waits, and lets the skill go once it has waited long enough.
    autoplay::HumanStrategy player;
    engine::Random random(3);
    int looks = 0;
    for (; looks < 20; ++looks) {
        const auto m = player.choose(poor, random);
        ASSERT_TRUE(m);
        if (m->kind == Move::Release) break;
    }
    EXPECT_EQ(looks, autoplay::HumanStrategy::kSkillPatience);

    // Each kind reaches as the playfield releases it: a bomb its eight neighbours, below the band never.
    BoardSight bomb = sightOf({"........", "........", "........", "........", "........", "........", "........",
                               "...#....", "..###...", "..#*#...", "########", "########", "########"});
    bomb.view.cell(8, 3).ground = false;
    bomb.activatedSkills.push_back({8, 3});
    bomb.activatedSkillTypes.push_back(5);
    EXPECT_DOUBLE_EQ(autoplay::HumanStrategy::skillWorth(bomb, 0), 5 + 3);  // five ground cells, one star
    // ... a bomb never into the floor; a laser stops at an unbreakable stone.
    const std::vector<std::string> low = {"........", "........", "........", "........", "...#....", "...#....",
                                          "...X....", "..####..", "..#.#...", "########", "########", "########"};
    BoardSight floor = sightOf(low);
    floor.activatedSkills = {{8, 3}, {3, 3}};
    floor.activatedSkillTypes = {5, 1};
    EXPECT_DOUBLE_EQ(autoplay::HumanStrategy::skillWorth(floor, 0), 5) << "the floor rows are not hit";
    EXPECT_DOUBLE_EQ(autoplay::HumanStrategy::skillWorth(floor, 1), 2) << "the beam ends at the wall";
}

TEST(AutoplayStrategy, HumanLooksAReactionAfterTheBoardRestsAndKeepsAPersonsPace) {
    autoplay::HumanStrategy a, b;
    engine::Random ra(11), rb(11);
    double sum = 0, paced = 0;
    for (int k = 0; k < 300; ++k) {
        // Long after the last tap: only the reaction counts.
        const double t = a.tapTime(100, 10, ra);
        EXPECT_EQ(t, b.tapTime(100, 10, rb)) << "the same stream, the same times";
        EXPECT_GE(t - 100, autoplay::HumanStrategy::kReactionMin);
        EXPECT_LE(t - 100, autoplay::HumanStrategy::kReactionMax);
        sum += t - 100;
        // Right after a tap, on a board that came to rest at once: the pace holds the next tap back.
        const double next = a.tapTime(50.1, 50, ra) - 50;
        EXPECT_GE(next, 0.1 + autoplay::HumanStrategy::kReactionMin);
        paced += next;
        b.tapTime(50.1, 50, rb);
    }
    EXPECT_NEAR(sum / 300, autoplay::HumanStrategy::kReactionMedian, 0.08);
    // The pace's own mean; the quick second taps of two-tap moves bring a round's average down to
    // about 1.5 s (measured from a recording in the program's tests).
    const double paceMean = autoplay::HumanStrategy::kPaceMedian *
                            std::exp(autoplay::HumanStrategy::kPaceSpread * autoplay::HumanStrategy::kPaceSpread / 2);
    EXPECT_NEAR(paced / 300, paceMean, 0.12);
}

}  // namespace

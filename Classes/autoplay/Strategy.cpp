/*
 * Lists the taps open to a player on a given board and builds a playing strategy from its name.
 * Both move lists start from groupsOf, which gives the gem groups a finger can reach, each with
 * the cell to tap. legalMoves turns them into single taps, while joinMoves pairs small groups with
 * partners of their colour for plans of two taps. No board state is kept between calls.
 */
#include "autoplay/Strategy.h"

#include <algorithm>
#include <map>

#include "autoplay/GreedyStrategy.h"
#include "autoplay/HumanStrategy.h"
#include "autoplay/LookAheadStrategy.h"
#include "autoplay/RandomStrategy.h"

namespace autoplay {

namespace {

struct Group {
    board::Cell tap;
    std::vector<board::Cell> cells;
    int colour = -1;
    bool contains(const board::Cell& c) const { return std::find(cells.begin(), cells.end(), c) != cells.end(); }
};

// The window follows upRow(): with upRow() at 10, rows from 10 + kFirstVisible up to but not
// including 10 + kBandRows count.
bool onScreen(const board::BoardView& view, const board::Cell& c) {
    return c.row >= view.upRow() + board::kFirstVisible && c.row < view.upRow() + board::kBandRows;
}

std::vector<Group> groupsOf(const board::BoardView& view) {
    std::vector<Group> groups;
    // One slot per cell, at row * cols + col: on a board 8 wide, row 2, column 3 is slot 19.
    // Marking a whole group when its first cell is met keeps it from being listed again.
    std::vector<char> seen(std::size_t(view.rows() * view.cols()), 0);
    for (int r = 0; r < view.rows(); ++r)
        for (int c = 0; c < view.cols(); ++c) {
            if (seen[std::size_t(r * view.cols() + c)] || view.at(r, c).gem < 0) continue;
            Group g;
            g.colour = view.at(r, c).gem;
            g.cells = board::findGroup(view, r, c);
            for (const board::Cell& k : g.cells) seen[std::size_t(k.row * view.cols() + k.col)] = 1;
            // A finger can reach only the rows below the top bar: the group is tapped at its lowest
            // cell there, or not at all.
            bool reachable = false;
            for (const board::Cell& k : g.cells)
                if (onScreen(view, k) && (!reachable || k.row > g.tap.row)) {
                    g.tap = k;
                    reachable = true;
                }
            if (reachable) groups.push_back(std::move(g));
        }
    return groups;
}

}  // namespace

std::vector<Move> legalMoves(const BoardSight& sight) {
    std::vector<Move> moves;
    for (const board::Cell& s : sight.activatedSkills) moves.push_back({Move::Release, s, {}, {}});
    const std::vector<Group> groups = groupsOf(sight.view);
    int selColour = -1;
    // Without a selection this stays -1, so the dereference of the selection further down is
    // reached only when there is one.
    if (sight.selection) selColour = sight.view.at(sight.selection->row, sight.selection->col).gem;
    // Groups of two or more per colour: the partners that can take a highlighted gem along.
    std::map<int, int> partners;
    for (const Group& g : groups)
        if (g.cells.size() >= 2) partners[g.colour] += 1;
    for (const Group& g : groups) {
        // The highlighted gem's own group is ruled out, since the gem cannot complete the group it
        // already belongs to.
        const bool withSelection = selColour >= 0 && g.colour == selColour && !g.contains(*sight.selection);
        if (g.cells.size() >= 3 || (withSelection && g.cells.size() == 2)) {
            Move m{Move::Remove, g.tap, g.cells, {}};
            if (withSelection) m.removed.push_back(*sight.selection);
            moves.push_back(std::move(m));
            continue;
        }
        // Only groups of one or two get here, and a pair must not count itself as its partner. Two
        // blue pairs give 2 - 1 = 1, so each may be highlighted; a single blue pair gives 0 and is
        // left out.
        const int others = partners[g.colour] - (g.cells.size() == 2 ? 1 : 0);
        const bool alreadyHighlighted = sight.selection && g.contains(*sight.selection);
        if (others > 0 && !alreadyHighlighted) moves.push_back({Move::Highlight, g.tap, {}, {}});
    }
    return moves;
}

std::vector<Move> joinMoves(const BoardSight& sight) {
    std::vector<Move> moves;
    const std::vector<Group> groups = groupsOf(sight.view);
    for (const Group& small : groups) {
        if (small.cells.size() > 2) continue;
        for (const board::Cell& gem : small.cells) {
            if (!onScreen(sight.view, gem) || (sight.selection && *sight.selection == gem)) continue;
            for (const Group& partner : groups) {
                // The address tells the small group from another of the same colour. A lone gem
                // with partners of 2 and 4 gives two moves, removing 3 and 5 gems.
                if (&partner == &small || partner.colour != small.colour || partner.cells.size() < 2) continue;
                Move m{Move::Highlight, gem, partner.cells, partner.tap};
                m.removed.push_back(gem);
                moves.push_back(std::move(m));
            }
        }
    }
    return moves;
}

std::unique_ptr<Strategy> makeStrategy(const std::string& name) {
    if (name == "random") return std::make_unique<RandomStrategy>();
    if (name == "greedy") return std::make_unique<GreedyStrategy>();
    if (name == "human") return std::make_unique<HumanStrategy>();
    if (name == "lookahead") return std::make_unique<LookAheadStrategy>();
    return nullptr;
}

// Keep in step with the names makeStrategy compares against; a name listed only here would get a
// null strategy.
const std::vector<std::string>& strategyNames() {
    static const std::vector<std::string> names{"random", "greedy", "human", "lookahead"};
    return names;
}

}  // namespace autoplay

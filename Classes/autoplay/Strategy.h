// Strategy: how the autoplay chooses its next tap on the board. A strategy sees the board as a
// player does (the board view: ground, resting gems, tiles; the activated skills; the gem left
// highlighted by the last tap) and answers with a cell to tap, or nothing when it sees no tap
// worth making. It never touches the playfield: the autoplay taps the cell through the screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoardRules.h"
#include "engine/base/Random.h"

namespace autoplay {

struct BoardSight {
    board::BoardView view;
    std::vector<board::Cell> activatedSkills;  // resting, awake, ready to be tapped
    std::vector<int> activatedSkillTypes;      // the skill type of each, as its icon shows it
    std::optional<board::Cell> selection;      // the highlighted gem
    int secondsLeft = 0;
};

// A tap and what it would do.
struct Move {
    enum Kind {
        Remove,     // a group of three or more, or a small group completed by the highlighted gem
        Release,    // an activated skill
        Highlight,  // a gem of a small group: stays highlighted for the next tap
    } kind = Remove;
    board::Cell tap;
    // Remove: every gem that goes, the highlighted one too. Highlight made by joinMoves: what
    // the planned next tap (then) removes, the highlighted gem with it.
    std::vector<board::Cell> removed;
    std::optional<board::Cell> then;
};

// Every tap that does something, each group once, tapped at its lowest cell below the top bar
// (groups wholly under the bar cannot be reached). A highlight is listed for a small group only
// when a later tap can take its gem along: its colour has a group of two or more elsewhere.
std::vector<Move> legalMoves(const BoardSight& sight);

// The removals two taps make: highlight one gem of a small group, then tap another group of
// its colour (a pair, or three or more), which takes the gem along. So a lone gem anywhere on
// the screen can be removed; each comes once per partner group.
std::vector<Move> joinMoves(const BoardSight& sight);

class Strategy {
public:
    virtual ~Strategy() = default;
    virtual const char* name() const = 0;
    // The next tap, or nothing. random: the autoplay's own stream (never the game's, so that a
    // recorded round replays without the autoplay).
    virtual std::optional<Move> choose(const BoardSight& sight, engine::Random& random) = 0;
    // When to look at a board that came to rest at restedAt (game seconds; lastTap: the last tap
    // on the board, negative before the first): choose is asked from then on. Asked once per
    // rest. The machine strategies look at once.
    virtual double tapTime(double restedAt, double lastTap, engine::Random& random) {
        (void)lastTap, (void)random;
        return restedAt;
    }
};

// "random", "greedy", "human" or "lookahead"; nothing for another name.
std::unique_ptr<Strategy> makeStrategy(const std::string& name);
// The names makeStrategy knows, weakest first.
const std::vector<std::string>& strategyNames();

}  // namespace autoplay

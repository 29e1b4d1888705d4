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
    std::optional<board::Cell> selection;      // the highlighted gem
    int secondsLeft = 0;
};

// A tap and what it would do.
struct Move {
    enum Kind {
        Remove,     // a group of three or more, or a small group completed by the highlighted gem
        Release,    // an activated skill
        Highlight,  // a small group: leaves its tapped gem highlighted for the next tap
    } kind = Remove;
    board::Cell tap;
    std::vector<board::Cell> removed;  // Remove: every gem that goes, the highlighted one too
};

// Every tap that does something, each group once, tapped at its lowest cell below the top bar
// (groups wholly under the bar cannot be reached). Highlights are listed only for groups that a later tap can complete: a pair or a
// single whose colour has a partner group elsewhere adding up to three.
std::vector<Move> legalMoves(const BoardSight& sight);

class Strategy {
public:
    virtual ~Strategy() = default;
    virtual const char* name() const = 0;
    // The next tap, or nothing. random: the autoplay's own stream (never the game's, so that a
    // recorded round replays without the autoplay).
    virtual std::optional<Move> choose(const BoardSight& sight, engine::Random& random) = 0;
};

// "random", "greedy" or "lookahead"; nothing for another name.
std::unique_ptr<Strategy> makeStrategy(const std::string& name);
// The names makeStrategy knows, weakest first.
const std::vector<std::string>& strategyNames();

}  // namespace autoplay

// LookAheadStrategy: weighs each removal by what it digs, then by the best removal it leaves once
// the gems above have fallen. Digging value: ground broken (more the deeper it lies in the band),
// the open path it makes toward the bottom row, the stars, skills and gold it reaches, and a row
// dug out. Its removals include the two-tap ones (a lone gem highlighted, then taken along by a
// group of its colour), so it reaches the gems that sit alone on the ground to be dug. Activated
// skills are released first.
#pragma once

#include "autoplay/Strategy.h"

namespace autoplay {

class LookAheadStrategy : public Strategy {
public:
    const char* name() const override { return "lookahead"; }
    std::optional<Move> choose(const BoardSight& sight, engine::Random& random) override;

    // The board after a removal: the gems gone, the ground next to them hit once each, what
    // stands above fallen into the holes (no new gems: their colours are not known yet).
    // *value gets the removal's digging value.
    static board::BoardView afterRemoval(const board::BoardView& view, const std::vector<board::Cell>& removed,
                                         double* value);
    // The removal this strategy weighs best on the board, skills aside: a group of three or
    // more (with the highlighted gem when it joins), or a lone gem highlighted and then taken
    // along by a group of its colour. Nothing when no tap removes anything. The round's hint
    // shows it.
    static std::optional<Move> bestRemoval(const BoardSight& sight);

private:
    // The best of the moves (removals and highlights that plan one) with the two-tap removals
    // added, weighed by their digging value and the best removal they leave.
    static std::optional<Move> bestOf(const BoardSight& sight, std::vector<Move> moves);
    std::optional<Move> plan_;  // the highlight last chosen, waiting for its second tap
};

}  // namespace autoplay

// GreedyStrategy: the largest removal on the board, the lowest of equals first; an activated
// skill before anything else. A removal may take two taps: the lowest lone gem of the group's
// colour highlighted first, which the group then takes along.
#pragma once

#include "autoplay/Strategy.h"

namespace autoplay {

class GreedyStrategy : public Strategy {
public:
    const char* name() const override { return "greedy"; }
    std::optional<Move> choose(const BoardSight& sight, engine::Random& random) override;
};

}  // namespace autoplay

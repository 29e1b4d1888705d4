// GreedyStrategy: the largest removal on the board, the lowest of equals first; an activated
// skill before anything else; a highlight only when nothing can be removed.
#pragma once

#include "autoplay/Strategy.h"

namespace autoplay {

class GreedyStrategy : public Strategy {
public:
    const char* name() const override { return "greedy"; }
    std::optional<Move> choose(const BoardSight& sight, engine::Random& random) override;
};

}  // namespace autoplay

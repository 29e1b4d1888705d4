// RandomStrategy: any tap that does something, each equally likely; the weakest player.
#pragma once

#include "autoplay/Strategy.h"

namespace autoplay {

class RandomStrategy : public Strategy {
public:
    const char* name() const override { return "random"; }
    std::optional<Move> choose(const BoardSight& sight, engine::Random& random) override;
};

}  // namespace autoplay

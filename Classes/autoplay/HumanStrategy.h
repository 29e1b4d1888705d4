// HumanStrategy: a person at the board, for setting clocks a person can beat. It looks at the
// board only a reaction time after the pieces have come to rest and keeps a person's pace
// between taps; it weighs the removals it sees as the look-ahead does, one tap deep, and takes
// one of the few best, not always the best; it notices a two-tap move (a lone gem taken along
// by a group of its colour) only now and then; it releases an activated skill once the skill
// would break enough, or once it has waited long enough. Every draw comes from the autoplay's
// own stream, and its times are game times, so a recorded round replays exactly.
#pragma once

#include "autoplay/Strategy.h"

namespace autoplay {

class HumanStrategy : public Strategy {
public:
    // The model's figures (README and data/layer/DESIGN.md say where they come from).
    // Reaction: from the board coming to rest to the tap, lognormal, redrawn outside its range.
    static constexpr double kReactionMedian = 0.85, kReactionSpread = 0.25, kReactionMin = 0.6, kReactionMax = 1.2;
    // Pace: the least time from one tap to the next, lognormal, so taps come about each 1.5 s.
    static constexpr double kPaceMedian = 1.8, kPaceSpread = 0.3;
    // The second tap of a two-tap move: the finger goes to the partner group it already chose.
    static constexpr double kSecondTapMin = 0.35, kSecondTapMax = 0.6;
    // Of the best removals (by value), the chance of taking each in turn.
    static constexpr double kPickWeights[] = {0.7, 0.2, 0.1};
    // Looks at which a two-tap move is noticed, when a one-tap removal exists too.
    static constexpr double kJoinChance = 0.5;
    // A skill goes once it would break this much ground (cells, a star 3, a skill lock 2), or
    // after this many looks of waiting for better.
    static constexpr double kSkillWorth = 4;
    static constexpr int kSkillPatience = 5;

    const char* name() const override { return "human"; }
    double tapTime(double restedAt, double lastTap, engine::Random& random) override;
    std::optional<Move> choose(const BoardSight& sight, engine::Random& random) override;

    // What releasing activated skill k of the sight would break, in the units of kSkillWorth.
    static double skillWorth(const BoardSight& sight, std::size_t k);

private:
    std::optional<Move> plan_;  // the highlight just tapped, waiting for its second tap
    int skillWaits_ = 0;        // looks an activated skill has waited on
};

}  // namespace autoplay

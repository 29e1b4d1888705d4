#include "autoplay/GreedyStrategy.h"

#include <algorithm>
#include <tuple>

namespace autoplay {

namespace {

int lowestRow(const Move& m) {
    int low = m.tap.row;
    for (const board::Cell& c : m.removed) low = std::max(low, c.row);
    return low;
}

int rank(Move::Kind kind) { return kind == Move::Release ? 0 : kind == Move::Remove ? 1 : 2; }

}  // namespace

std::optional<Move> GreedyStrategy::choose(const BoardSight& sight, engine::Random&) {
    const std::vector<Move> moves = legalMoves(sight);
    if (moves.empty()) return std::nullopt;
    // Smaller key is better: kind, more gems, lower, further left.
    auto key = [](const Move& m) {
        return std::make_tuple(rank(m.kind), -int(m.removed.size()), -lowestRow(m), m.tap.col);
    };
    return *std::min_element(moves.begin(), moves.end(), [&](const Move& a, const Move& b) { return key(a) < key(b); });
}

}  // namespace autoplay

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

// Smaller is better: a skill, then a removal (one tap, or the first of two), then a highlight
// that plans nothing.
int rank(const Move& m) {
    if (m.kind == Move::Release) return 0;
    return m.kind == Move::Remove || m.then ? 1 : 2;
}

}  // namespace

std::optional<Move> GreedyStrategy::choose(const BoardSight& sight, engine::Random&) {
    std::vector<Move> moves = legalMoves(sight);
    for (Move& j : joinMoves(sight)) moves.push_back(std::move(j));
    if (moves.empty()) return std::nullopt;
    // Smaller key is better: kind, more gems, lower, then by the group tapped (a plan's second
    // tap), lower and further left. Ranking plans by their second tap makes that tap the group the
    // plan chose; a tie goes to the one-tap removal, listed first. A plan that only moved the
    // highlight to the other gem of its pair ties with the removal it would make, so the two
    // gems never take turns.
    auto key = [](const Move& m) {
        const board::Cell aim = m.then.value_or(m.tap);
        return std::make_tuple(rank(m), -int(m.removed.size()), -lowestRow(m), -aim.row, aim.col);
    };
    return *std::min_element(moves.begin(), moves.end(), [&](const Move& a, const Move& b) { return key(a) < key(b); });
}

}  // namespace autoplay

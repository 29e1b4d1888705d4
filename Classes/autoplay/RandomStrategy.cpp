/*
 * Draws one tap from legalMoves with a single random number; an empty list draws none.
 */
#include "autoplay/RandomStrategy.h"

namespace autoplay {

std::optional<Move> RandomStrategy::choose(const BoardSight& sight, engine::Random& random) {
    std::vector<Move> moves = legalMoves(sight);
    if (moves.empty()) return std::nullopt;
    return moves[std::size_t(random.next() % moves.size())];
}

}  // namespace autoplay

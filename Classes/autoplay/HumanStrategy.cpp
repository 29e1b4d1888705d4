#include "autoplay/HumanStrategy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "autoplay/LookAheadStrategy.h"

namespace autoplay {

namespace {

constexpr double kExtraTap = 0.5;  // a two-tap move costs a tap more, as the look-ahead counts it
constexpr double kPlanForgotten = 5;  // seconds after its first tap a two-tap plan is given up
// Skill damage and reach, as the playfield releases them.
constexpr int kLaserDamage = 3, kBombDamage = 2;
enum SkillType { kRecolour = 0, kLaserV = 1, kLaserH = 2, kTripleBomb = 3, kCross = 4, kBomb = 5 };

double uniform(engine::Random& random) { return (double(random.next()) + 0.5) / (double(engine::Random::kMax) + 1.0); }

// Lognormal with the given median and log spread (Box-Muller from two uniforms).
double lognormal(engine::Random& random, double median, double spread) {
    const double u = uniform(random), v = uniform(random);
    const double z = std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    return median * std::exp(spread * z);
}

double pickedIn(engine::Random& random, double lo, double hi) { return lo + (hi - lo) * uniform(random); }

bool contains(const std::vector<board::Cell>& cells, const board::Cell& c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

// What one skill hit on a cell is worth to a digger, and whether a beam goes on past it.
double hitWorth(const board::BoardView& view, int row, int col, int damage, bool* stops) {
    *stops = false;
    if (!view.inside(row, col)) return 0;
    const board::BoardCell& cell = view.at(row, col);
    if (!cell.ground) return 0;
    if (cell.tile == 0) return 1;
    const board::TileHit hit = board::hitSpecialTile(cell.tile, cell.hp, false, damage, true, 60);
    *stops = hit.stops;
    if (cell.tile == board::kStone && cell.hp == board::kUnbreakableHp) return 0;
    if (cell.tile == board::kStar) return 3;
    if (cell.tile == board::kSkillLock) return 2;
    return hit.groundGoes || hit.tileGoes ? 1 : 0.5;
}

double beam(const board::BoardView& view, int row, int col, int dRow, int dCol, int lastRow) {
    double worth = 0;
    for (int r = row + dRow, c = col + dCol; view.inside(r, c) && (dRow <= 0 || r <= lastRow) && r >= std::max(view.upRow(), 0);
         r += dRow, c += dCol) {
        bool stops = false;
        worth += hitWorth(view, r, c, kLaserDamage, &stops);
        if (stops) break;
    }
    return worth;
}

double blast(const board::BoardView& view, int row, int col) {
    double worth = 0;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c) {
            if ((r == row && c == col) || r >= view.rows() - board::kFloorRows || r >= view.upRow() + board::kBandRows) continue;
            bool stops = false;
            worth += hitWorth(view, r, c, kBombDamage, &stops);
        }
    return worth;
}

}  // namespace

double HumanStrategy::skillWorth(const BoardSight& sight, std::size_t k) {
    const board::Cell at = sight.activatedSkills[k];
    const int type = k < sight.activatedSkillTypes.size() ? sight.activatedSkillTypes[k] : -1;
    const board::BoardView& v = sight.view;
    // The last row a vertical beam reaches: the band's bottom, never the floor.
    const int lastRow = std::min(v.upRow() + board::kBandRows, v.rows() - board::kFloorRows) - 1;
    switch (type) {
        case kLaserV: return beam(v, at.row, at.col, -1, 0, lastRow) + beam(v, at.row, at.col, 1, 0, lastRow);
        case kLaserH: return beam(v, at.row, at.col, 0, -1, lastRow) + beam(v, at.row, at.col, 0, 1, lastRow);
        case kCross:
            return beam(v, at.row, at.col, -1, 0, lastRow) + beam(v, at.row, at.col, 1, 0, lastRow) +
                   beam(v, at.row, at.col, 0, -1, lastRow) + beam(v, at.row, at.col, 0, 1, lastRow);
        case kBomb: return blast(v, at.row, at.col);
        case kTripleBomb: return 2 * blast(v, at.row, at.col);
        default: return kSkillWorth;  // a recolour (or a skill not known): it pays at once
    }
}

double HumanStrategy::tapTime(double restedAt, double lastTap, engine::Random& random) {
    // The second tap of a two-tap move follows the first as soon as the finger gets there (a highlight
    // moves nothing, so the board soon rests again; a plan left from a round that ended is no plan).
    if (plan_ && lastTap >= 0 && restedAt - lastTap < kPlanForgotten)
        return std::max(restedAt, lastTap + pickedIn(random, kSecondTapMin, kSecondTapMax));
    double reaction = lognormal(random, kReactionMedian, kReactionSpread);
    for (int tries = 0; tries < 8 && (reaction < kReactionMin || reaction > kReactionMax); ++tries)
        reaction = lognormal(random, kReactionMedian, kReactionSpread);
    reaction = std::clamp(reaction, kReactionMin, kReactionMax);
    const double pace = lognormal(random, kPaceMedian, kPaceSpread);
    return std::max(restedAt + reaction, lastTap < 0 ? restedAt : lastTap + pace);
}

std::optional<Move> HumanStrategy::choose(const BoardSight& sight, engine::Random& random) {
    std::vector<Move> moves = legalMoves(sight);
    // A plan is carried out while its gem stays highlighted and its group can take it along.
    const std::optional<Move> plan = std::exchange(plan_, std::nullopt);
    if (plan && sight.selection == plan->tap)
        for (const Move& m : moves)
            if (m.kind == Move::Remove && contains(m.removed, *sight.selection) && contains(m.removed, *plan->then)) return m;

    if (!sight.activatedSkills.empty()) {
        std::size_t best = 0;
        double bestWorth = -1;
        for (std::size_t k = 0; k < sight.activatedSkills.size(); ++k) {
            const double w = skillWorth(sight, k);
            if (w > bestWorth) {
                bestWorth = w;
                best = k;
            }
        }
        if (bestWorth >= kSkillWorth || ++skillWaits_ > kSkillPatience) {
            skillWaits_ = 0;
            return Move{Move::Release, sight.activatedSkills[best], {}, {}};
        }
    } else {
        skillWaits_ = 0;
    }

    struct Scored {
        const Move* move;
        double value;
    };
    std::vector<Scored> scored;
    for (const Move& m : moves)
        if (m.kind == Move::Remove) {
            double v = 0;
            LookAheadStrategy::afterRemoval(sight.view, m.removed, &v);
            scored.push_back({&m, v});
        }
    // Two-tap moves are seen now and then, and always looked for when nothing else is there.
    std::vector<Move> joins;
    if (scored.empty() || uniform(random) < kJoinChance) joins = joinMoves(sight);
    for (const Move& m : joins) {
        double v = 0;
        LookAheadStrategy::afterRemoval(sight.view, m.removed, &v);
        scored.push_back({&m, v - kExtraTap});
    }
    if (scored.empty()) return std::nullopt;
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.value > b.value; });
    const std::size_t few = std::min(scored.size(), std::size(kPickWeights));
    double total = 0;
    for (std::size_t k = 0; k < few; ++k) total += kPickWeights[k];
    double draw = uniform(random) * total;
    std::size_t pick = 0;
    while (pick + 1 < few && draw >= kPickWeights[pick]) draw -= kPickWeights[pick++];
    const Move chosen = *scored[pick].move;
    if (chosen.kind == Move::Highlight) plan_ = chosen;
    return chosen;
}

}  // namespace autoplay

#include "autoplay/LookAheadStrategy.h"

#include <algorithm>
#include <utility>

namespace autoplay {

namespace {

constexpr double kGround = 10, kStar = 60, kSkill = 40, kGoldPerCoin = 0.2, kRowDugOut = 150, kPath = 6,
                 kPerGem = 0.5, kNextWeight = 0.6, kLow = 0.3, kExtraTap = 0.5;
constexpr std::size_t kSecondLook = 12;

// Open cells reached from the band's first visible row straight down, summed over columns.
int pathDepth(const board::BoardView& view) {
    int total = 0;
    const int top = view.upRow() + board::kFirstVisible, bottom = view.upRow() + board::kBottomPlayable;
    for (int c = 0; c < view.cols(); ++c)
        for (int r = std::max(top, 0); r <= bottom && r < view.rows() && !view.at(r, c).ground; ++r) total += 1;
    return total;
}

// How deep in the band a row lies: 1 at the top, 3 at the bottom playable row, whose digging out
// scrolls the map, and 4 in it.
double depthWeight(const board::BoardView& view, int row) {
    const double k = double(row - view.upRow() - board::kFirstVisible) / double(board::kBottomPlayable - board::kFirstVisible);
    return 1 + 2 * std::clamp(k, 0.0, 1.0) + (row == view.upRow() + board::kBottomPlayable ? 1 : 0);
}

void fall(board::BoardView& view) {
    for (int c = 0; c < view.cols(); ++c) {
        const board::ColumnPlan plan = board::planColumn(view, c);
        for (const board::ColumnMove& m : plan.moves) {
            if (!view.inside(m.fromRow, c) || !view.inside(m.toRow, c)) continue;
            view.cell(m.toRow, c) = view.at(m.fromRow, c);
            view.cell(m.fromRow, c) = board::BoardCell{};
        }
    }
}

bool contains(const std::vector<board::Cell>& cells, const board::Cell& c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

double bestRemovalValue(const board::BoardView& view) {
    BoardSight sight;
    sight.view = view;
    double best = 0;
    for (const Move& m : legalMoves(sight)) {
        if (m.kind != Move::Remove) continue;
        double v = 0;
        LookAheadStrategy::afterRemoval(view, m.removed, &v);
        best = std::max(best, v);
    }
    return best;
}

}  // namespace

board::BoardView LookAheadStrategy::afterRemoval(const board::BoardView& before, const std::vector<board::Cell>& removed,
                                                 double* value) {
    board::BoardView view = before;
    double v = kPerGem * double(removed.size());
    // Among taps that break nothing yet, the lower ones bring the gems down onto the ground.
    for (const board::Cell& g : removed) v += kLow * depthWeight(before, g.row);
    const int pathBefore = pathDepth(view);
    for (const board::Cell& g : removed) {
        if (!view.inside(g.row, g.col)) continue;
        view.cell(g.row, g.col).gem = -1;
        view.cell(g.row, g.col).gemBound = false;
    }
    for (const board::Cell& g : removed) {
        for (const board::Cell& t : board::damageTargets(view, g.row, g.col)) {
            if (!view.inside(t.row, t.col) || !view.at(t.row, t.col).ground) continue;
            board::BoardCell& cell = view.cell(t.row, t.col);
            const int hpBefore = cell.hp;
            if (cell.tile == 0) {
                cell.ground = false;
                v += kGround * depthWeight(view, t.row);
                continue;
            }
            const board::TileHit hit = board::hitSpecialTile(cell.tile, cell.hp, false, 1, false, 60);
            if (hit.collected || hit.activates) v += cell.tile == board::kSkillLock ? kSkill : kStar;
            v += kGoldPerCoin * double(hit.goldPaid);
            cell.hp = hit.hpAfter;
            if (hit.tileGoes) cell.tile = 0;
            if (hit.groundGoes) {
                cell.ground = false;
                v += kGround * depthWeight(view, t.row);
            } else if (hit.hpAfter < hpBefore || hit.tileGoes) {
                v += kGround * 0.5;
            }
        }
    }
    if (board::digProgress(view) != board::DigProgress::None) v += kRowDugOut;
    fall(view);
    v += kPath * double(pathDepth(view) - pathBefore);
    if (value) *value = v;
    return view;
}

std::optional<Move> LookAheadStrategy::choose(const BoardSight& sight, engine::Random&) {
    std::vector<Move> moves = legalMoves(sight);
    for (const Move& m : moves)
        if (m.kind == Move::Release) {
            plan_.reset();
            return m;
        }
    // A plan once made is carried out while its gem stays highlighted and its group can still
    // take it along: weighed again, with other plans in sight, it could lose to one of them, and
    // that one to the first, for ever.
    const std::optional<Move> plan = std::exchange(plan_, std::nullopt);
    if (plan && sight.selection == plan->tap)
        for (const Move& m : moves)
            if (m.kind == Move::Remove && contains(m.removed, *sight.selection) && contains(m.removed, *plan->then)) return m;
    std::optional<Move> best = bestOf(sight, std::move(moves));
    if (best && best->kind == Move::Highlight) plan_ = *best;
    return best;
}

std::optional<Move> LookAheadStrategy::bestRemoval(const BoardSight& sight) {
    std::vector<Move> moves = legalMoves(sight);
    moves.erase(std::remove_if(moves.begin(), moves.end(), [](const Move& m) { return m.kind == Move::Release; }),
                moves.end());
    return bestOf(sight, std::move(moves));
}

std::optional<Move> LookAheadStrategy::bestOf(const BoardSight& sight, std::vector<Move> moves) {
    for (Move& j : joinMoves(sight)) moves.push_back(std::move(j));
    struct Scored {
        const Move* move;
        double value;
        board::BoardView after;
    };
    std::vector<Scored> scored;
    for (const Move& m : moves) {
        // A highlight counts only as the first of two taps that remove something.
        if (m.kind == Move::Highlight && !m.then) continue;
        double v = 0;
        board::BoardView after = afterRemoval(sight.view, m.removed, &v);
        if (m.kind == Move::Highlight) v -= kExtraTap;
        scored.push_back({&m, v, std::move(after)});
    }
    if (scored.empty()) return std::nullopt;
    // The best few by their own value get the second look: what they leave to do next.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.value > b.value; });
    if (scored.size() > kSecondLook) scored.resize(kSecondLook);
    const Scored* best = nullptr;
    double bestValue = -1e300;
    for (const Scored& s : scored) {
        const double v = s.value + kNextWeight * bestRemovalValue(s.after);
        if (v > bestValue) {
            bestValue = v;
            best = &s;
        }
    }
    return *best->move;
}

}  // namespace autoplay

/*
 * Works out which cells a released skill touches, from a view of the board it never changes, and
 * does the sums that charge the skill slots. For a release, reachOf picks walkLaser or bombCells
 * by skill type and puts their cells through one shared hit rule, whose answer also ends a beam.
 * recolourCells stands apart, as a recolour changes gems and hits nothing. The charging functions
 * keep no state: gauge, energy and need all come in as arguments.
 */
#include "SkillRules.h"

#include <algorithm>
#include <cmath>

namespace board {

void walkLaser(const BoardView& view, Cell from, Axis axis, const std::function<bool(const Cell&)>& visit) {
    if (axis == Axis::Horizontal) {
        for (int c = from.col - 1; c >= 0; --c)
            if (visit({from.row, c})) break;
        for (int c = from.col + 1; c < view.cols(); ++c)
            if (visit({from.row, c})) break;
        return;
    }
    const int bandEnd = view.upRow() + kBandRows;
    const int floor = view.rows() - kFloorRows;
    // Testing against 0 as well keeps the beam on the map should the band's top row be negative.
    for (int r = from.row - 1; r >= view.upRow() && r >= 0; --r)
        if (visit({r, from.col})) break;
    for (int r = from.row + 1; r < bandEnd && r < floor; ++r)
        if (visit({r, from.col})) break;
}

std::vector<Cell> bombCells(const BoardView& view, Cell from) {
    std::vector<Cell> out;
    const int bandEnd = view.upRow() + kBandRows;
    const int floor = view.rows() - kFloorRows;
    for (int r = from.row - 1; r <= from.row + 1; ++r) {
        if (r >= floor || r >= bandEnd) continue;
        for (int c = from.col - 1; c <= from.col + 1; ++c) {
            if (r == from.row && c == from.col) continue;
            if (view.inside(r, c)) out.push_back({r, c});
        }
    }
    return out;
}

std::vector<RecolourCell> recolourCells(const BoardView& view, Cell from) {
    std::vector<RecolourCell> out;
    // The rows above the first visible one are the scroll's: a gem there would end up above the
    // band. Below, only the map's end bounds the rows; gems laid past the band's bottom rest
    // there until a scroll brings them in.
    const int first = std::max({from.row - 3, view.upRow() + kFirstVisible, 0});
    // With the skill in row 10, the first visible row 8 and 50 rows in all, rows 8 to 12 are
    // recoloured.
    const int last = std::min(from.row + 2, view.rows() - 1);
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < view.cols(); ++c) {
            const BoardCell& cell = view.at(r, c);
            if (cell.ground) continue;
            const Cell here{r, c};
            if (cell.skillBound) {
                if (here == from) out.push_back({here, true});
            } else {
                out.push_back({here, !cell.gemBound});
            }
        }
    return out;
}

SkillReach reachOf(const BoardView& view, Cell from, int skillType, int damage) {
    SkillReach reach;
    // One cell as a skill hits it: a resting gem is taken, ground is hit.
    auto take = [&](const Cell& c) -> bool {
        const BoardCell& cell = view.at(c.row, c.col);
        // A gem never stops a beam, so a laser takes every resting gem up to the cell that does.
        if (cell.gem >= 0) {
            reach.gems.push_back(c);
            return false;
        }
        if (!cell.ground) return false;
        reach.hits.push_back(c);
        if (cell.underStar) return true;  // the hit collects the star, which stops it
        if (cell.tile == 0) return false;
        const bool awake = cell.tile == kSkillLock && cell.skillBound;
        return hitSpecialTile(cell.tile, cell.hp, awake, damage, true, 0).stops;
    };
    switch (skillType) {
    case kLaserV: walkLaser(view, from, Axis::Vertical, take); break;
    case kLaserH: walkLaser(view, from, Axis::Horizontal, take); break;
    case kCrossLaser:
        walkLaser(view, from, Axis::Horizontal, take);
        walkLaser(view, from, Axis::Vertical, take);
        break;
    case kBomb:
    case kTripleBomb:
        // The hit's answer is ignored here: a blast has no path to block. The triple bomb is
        // listed as one blast, since the view does not change between blasts.
        for (const Cell& c : bombCells(view, from)) take(c);
        break;
    default: break;
    }
    return reach;
}

int slotForSkillType(const std::vector<int>& slotTypes, int skillType) {
    auto it = std::find(slotTypes.begin(), slotTypes.end(), skillType);
    return it == slotTypes.end() ? -1 : int(it - slotTypes.begin());
}

int chargeNeed(int maxStoreValue, bool firstCharmComplete, bool secondCharmComplete) {
    int reduction = 0;
    if (firstCharmComplete) reduction = int(std::floor(float(maxStoreValue) * 0.1f));
    // The second cut is added to the already floored first one. For 25: 2.5 gives 2, then 2 + 2.5
    // gives 4, so the need is 21.
    if (secondCharmComplete) reduction = int(std::floor(float(reduction) + float(maxStoreValue) * 0.1f));
    return maxStoreValue - reduction;
}

float chargeFill(float gauge, int energy, int need) {
    if (need <= 0) return 1.0f;
    const float add = float(energy) / float(need);
    // The exact comparison works because the cap below returns exactly 1. From 0.75, energy 10 of
    // 20 gives 1 and the excess is lost; the next 10 gives 0.5.
    const float fill = gauge == 1.0f ? add : gauge + add;
    return std::min(fill, 1.0f);
}

}  // namespace board

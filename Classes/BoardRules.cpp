/*
 * Works out what a tap, a hit, a dug row and a falling column do, from a BoardView alone; the
 * functions return outcomes and plans and leave the view as it was. A tap goes through findGroup
 * and applySelection, and damageTargets and hitSpecialTile then describe the damage of a removal.
 * planColumn gives the falls and new gems of one column, and digProgress tells whether to scroll
 * or win. Cells outside the map read as open and empty, which the neighbour searches rely on and
 * the row checks must guard against.
 */
#include "BoardRules.h"

#include <algorithm>

namespace board {

namespace {

const BoardCell kOpenCell{};

// Only a stone can be unbreakable; the same hit points on gold do not count.
bool isUnbreakable(const BoardCell& c) { return c.tile == kStone && c.hp == kUnbreakableHp; }

}  // namespace

// Negative sizes become 0 before the cell count is multiplied, so cells_ is never asked for a huge
// size.
BoardView::BoardView(int rows, int cols, int upRow)
    : rows_(std::max(rows, 0)), cols_(std::max(cols, 0)), upRow_(upRow),
      cells_(std::size_t(rows_) * std::size_t(cols_)) {}

const BoardCell& BoardView::at(int row, int col) const {
    if (!inside(row, col)) return kOpenCell;
    return cells_[std::size_t(row) * std::size_t(cols_) + std::size_t(col)];
}

// The first line sets the width that the others must match. On success *error is left untouched,
// so a caller should look at rows() or clear the string beforehand.
BoardView BoardView::parse(const std::vector<std::string>& lines, int upRow, std::string* error) {
    const int cols = lines.empty() ? 0 : int(lines.front().size());
    BoardView view(int(lines.size()), cols, upRow);
    for (int r = 0; r < int(lines.size()); ++r) {
        if (int(lines[std::size_t(r)].size()) != cols) {
            if (error) *error = "row " + std::to_string(r) + " is not " + std::to_string(cols) + " wide";
            return BoardView();
        }
        for (int c = 0; c < cols; ++c) {
            const char ch = lines[std::size_t(r)][std::size_t(c)];
            BoardCell& cell = view.cell(r, c);
            // Ground is the starting assumption; the characters for open cells take it away again
            // below.
            cell.ground = true;
            if (ch >= '0' && ch <= '5') {
                cell = BoardCell{};
                cell.gem = ch - '0';
                cell.gemBound = true;
            } else if (ch == '.') {
                cell.ground = false;
            } else if (ch == 'K') {
                cell.ground = false;
                cell.tile = kSkillLock;
                // An awake skill keeps its tile type but has no ground, and that is how it differs
                // from the lock written as k.
                cell.skillBound = true;
            } else if (ch == '#') {
            } else if (ch >= 'a' && ch <= 'c') {
                cell.tile = kStone;
                cell.hp = ch - 'a' + 1;
            } else if (ch == 'X') {
                cell.tile = kStone;
                cell.hp = kUnbreakableHp;
            } else if (ch >= 'g' && ch <= 'i') {
                cell.tile = kGold;
                cell.hp = ch - 'g' + 1;
            } else if (ch == 'k') {
                cell.tile = kSkillLock;
            } else if (ch == '*') {
                cell.tile = kStar;
            } else if (ch == 's') {
                cell.underStar = true;
            } else if (ch == 'I') {
                cell.tile = kIron;
            } else if (ch == 'f') {
                cell.tile = kFragment;
            } else {
                if (error) *error = std::string("unknown cell '") + ch + "' at row " + std::to_string(r);
                return BoardView();
            }
        }
    }
    return view;
}

std::vector<std::string> BoardView::describe() const {
    std::vector<std::string> out;
    for (int r = 0; r < rows_; ++r) {
        std::string line;
        for (int c = 0; c < cols_; ++c) {
            const BoardCell& cell = at(r, c);
            char ch = '?';
            if (!cell.ground) {
                // The order matters: a skill wins over a gem, and ~ marks a cell whose gem is
                // still falling in. parse does not accept ~, so such a board cannot be read back.
                ch = cell.skillBound ? 'K' : cell.gem >= 0 ? char('0' + cell.gem) : cell.gemBound ? '~' : '.';
            } else {
                switch (cell.tile) {
                case 0: ch = cell.underStar ? 's' : '#'; break;
                case kStone: ch = cell.hp == kUnbreakableHp ? 'X' : char('a' + std::clamp(cell.hp, 1, 3) - 1); break;
                case kGold: ch = char('g' + std::clamp(cell.hp, 1, 3) - 1); break;
                case kSkillLock: ch = 'k'; break;
                case kStar: ch = '*'; break;
                case kIron: ch = 'I'; break;
                case kFragment: ch = 'f'; break;
                default: ch = '?'; break;
                }
            }
            line += ch;
        }
        out.push_back(line);
    }
    return out;
}

bool cellAtMapPoint(float x, float y, float mapHeight, Cell* out) {
    // y grows upward while rows count downward, so the distance from the top is used. With a map
    // height of 600, the point (200, 475) gives d = 125, hence row 2 and column 3.
    const int d = int(mapHeight - y);
    if (d < 0 || x < 0) return false;
    out->row = d / 60;
    out->col = int(x / 60);
    return true;
}

std::vector<Cell> findGroup(const BoardView& view, int row, int col) {
    std::vector<Cell> result;
    if (view.at(row, col).gem < 0) return result;
    const int colour = view.at(row, col).gem;
    // The explicit path keeps each gem's next direction, as a recursive search would.
    struct Step {
        Cell cell;
        int dir;
    };
    // A gem may be waiting on the path or already closed; checking both keeps the search from
    // going round in circles and from listing a gem twice.
    auto known = [&](const Cell& c, const std::vector<Step>& path) {
        for (const Step& s : path)
            if (s.cell == c) return true;
        return std::find(result.begin(), result.end(), c) != result.end();
    };
    std::vector<Step> path;
    Step current{{row, col}, 0};
    for (;;) {
        // A gem popped back after its last direction has nothing more to look at.
        if (current.dir <= 3) {
            static constexpr int dr[4] = {0, 0, -1, 1};
            static constexpr int dc[4] = {-1, 1, 0, 0};
            const Cell next{current.cell.row + dr[current.dir], current.cell.col + dc[current.dir]};
            if (view.at(next.row, next.col).gem == colour && !known(next, path)) {
                // The direction is advanced before the gem is put aside, so it resumes with the
                // next side. A gem left while looking down is stored with 4, which the check above
                // catches before the tables are read past their end.
                current.dir += 1;
                path.push_back(current);
                current = Step{next, 0};
                continue;
            }
            if (current.dir < 3) {
                current.dir += 1;
                continue;
            }
        }
        // A gem is listed once its four sides are done. Tapping (5,3) with one match at (5,4)
        // lists (5,4) first and (5,3) last.
        result.push_back(current.cell);
        if (path.empty()) break;
        current = path.back();
        path.pop_back();
    }
    return result;
}

SelectionOutcome applySelection(const std::vector<GemAt>& group, const std::vector<GemAt>& selection, bool fromSkill) {
    SelectionOutcome out;
    if (fromSkill) {
        out.kind = SelectionOutcome::Remove;
        return out;
    }
    if (group.empty()) return out;
    const bool sameColour = !selection.empty() && selection.front().colour == group.front().colour;
    auto selectionInGroup = [&] {
        for (const GemAt& s : selection)
            for (const GemAt& g : group)
                if (s.cell == g.cell) return true;
        return false;
    };
    // A pair plus a highlighted gem of the same colour elsewhere makes 3 and is removed. If the
    // highlighted gem belongs to the pair it would be counted twice, so the pair is only
    // highlighted.
    if (group.size() < 3) {
        if (selection.size() + group.size() >= 3 && sameColour && !selectionInGroup()) {
            out.kind = SelectionOutcome::Remove;
            out.withSelection = true;
        } else {
            out.kind = SelectionOutcome::Highlight;
        }
        return out;
    }
    out.kind = SelectionOutcome::Remove;
    // A group of three or more goes in any case; a matching gem highlighted outside it is taken
    // along.
    out.withSelection = sameColour && !selectionInGroup();
    return out;
}

// Apart from the floor test, the answer depends on the column's cell at upRow + 12, not on the
// given cell. In a map of 20 rows, rows 17 to 19 are the floor.
bool damageStopsAbove(const BoardView& view, int row, int col) {
    if (row >= view.rows() - kFloorRows) return true;
    const int bottom = view.upRow() + kBandRows - 1;
    if (!view.inside(bottom, col)) return true;
    const BoardCell& c = view.at(bottom, col);
    return !c.ground && c.tile == 0;
}

std::vector<Cell> damageTargets(const BoardView& view, int row, int col) {
    // The side cells are not checked against the board's edges, so column -1 or cols() can be
    // returned.
    std::vector<Cell> out{{row, col - 1}, {row, col + 1}};
    if (!damageStopsAbove(view, row + 1, col)) out.push_back({row + 1, col});
    return out;
}

int holdableHp(int type, double mapHp) {
    if (type == kStone && mapHp == kUnbreakableHp) return kUnbreakableHp;
    // Written as a negated comparison so that a value that is not a number also gives 1. For gold,
    // 100 is cut to 3, while a stone keeps it.
    if (!(mapHp >= 1)) return 1;
    return mapHp >= kMaxHp ? kMaxHp : int(mapHp);
}

TileHit hitSpecialTile(int type, int hp, bool activated, int damage, bool fromSkill, int tileValue) {
    TileHit hit;
    hit.hpAfter = hp;
    switch (type) {
    case kStone:
        hit.stops = true;
        if (hp == kUnbreakableHp) break;
        hit.hpAfter = hp - damage;
        // The hit points left decide how deep the hit goes. A stone of 2 hit by 1 stays with 1;
        // hit by 2 it breaks but its ground holds; hit by 3 the ground goes too and the hit
        // carries on.
        if (hit.hpAfter < 1) {
            hit.tileGoes = true;
            if (hit.hpAfter < 0) {
                hit.groundGoes = true;
                hit.stops = false;
            }
        }
        break;
    case kGold:
        hit.stops = true;
        hit.hpAfter = hp - damage;
        if (hit.hpAfter < 1) {
            // Damage beyond the remaining points earns nothing. With a tile value of 10, gold of 3
            // hit by 2 pays 20, and hit by 5 pays 30.
            hit.goldPaid = hp * tileValue;
            hit.tileGoes = true;
            if (hit.hpAfter < 0) {
                hit.groundGoes = true;
                hit.stops = false;
            }
        } else {
            hit.goldPaid = tileValue * (hp - hit.hpAfter);
        }
        break;
    case kSkillLock:
        // An awake skill takes no further hit and does not stop one either.
        if (activated) break;
        hit.stops = true;
        hit.activates = true;
        hit.groundGoes = true;
        break;
    case kStar:
        hit.stops = true;
        hit.collected = true;
        hit.tileGoes = true;
        hit.groundGoes = damage > 1;
        break;
    case kIron:
        // Iron yields only to a skill; an ordinary removal leaves it and its ground in place.
        if (fromSkill) {
            hit.tileGoes = true;
            hit.groundGoes = true;
        }
        break;
    case kFragment:
        hit.collected = true;
        hit.tileGoes = true;
        hit.groundGoes = damage > 1;
        break;
    default: break;
    }
    return hit;
}

bool isRowDugOut(const BoardView& view, int row) {
    for (int c = 0; c < view.cols(); ++c) {
        const BoardCell& cell = view.at(row, c);
        if (!cell.ground) continue;
        if (isUnbreakable(cell)) continue;
        // Iron above the floor must not hold up the scroll, since ordinary damage cannot clear it.
        // On the floor rows it still counts as something to dig.
        if (cell.tile == kIron && row < view.rows() - kFloorRows) continue;
        return false;
    }
    return true;
}

DigProgress digProgress(const BoardView& view) {
    const int rows = view.rows();
    const int a = view.upRow() + kBottomPlayable;
    // A row outside the map reads as open and would pass for dug out, so it is turned away first.
    if (a < 0 || a >= rows) return DigProgress::None;
    const bool last = isLastBand(rows, view.upRow());
    // With an even row count the last band's row a + 1 is the one above the floor. For 20 rows
    // starting at upRow -3, a reaches 15 and row 16 decides the win; for 21 rows, a reaches 17 and
    // is itself that row.
    if (last && rows % 2 == 0) return isRowDugOut(view, a + 1) ? DigProgress::Won : DigProgress::None;
    if (!isRowDugOut(view, a)) return DigProgress::None;
    return last ? DigProgress::Won : DigProgress::Scroll;
}

bool isLastBand(int rows, int upRow) {
    // The scroll moves two rows at a time; this parity test makes the last check fall on the
    // last row above the floor for even and odd row counts alike.
    const int a = upRow + kBottomPlayable;
    return a >= rows - (rows % 2 == 0 ? 6 : 4);
}

// Steps upRow by two, as the scroll does. From upRow -3, a map of 20 rows needs 4 scrolls and one
// of 21 rows needs 5.
int scrollsToBottom(int rows, int upRow) {
    int scrolls = 0;
    // A band whose bottom playable row lies past the map never scrolls.
    for (int u = upRow; !isLastBand(rows, u) && u + kBottomPlayable < rows; u += 2) ++scrolls;
    return scrolls;
}

ColumnPlan planColumn(const BoardView& view, int col) {
    ColumnPlan plan;
    const int u = view.upRow();
    // The column as it stands, changed as the plan moves things.
    struct Slot {
        bool ground;
        bool gem;
        bool skill;
        bool unbreakable;
        bool tile;
    };
    std::vector<Slot> slots;
    auto slotAt = [&](int r) -> Slot& { return slots[std::size_t(r - u)]; };
    // Rows outside the map get slots too, so that r - u stays a valid index when upRow is
    // negative; the walk below skips them.
    for (int k = 0; k < kBandRows; ++k) {
        const BoardCell& c = view.at(u + k, col);
        slots.push_back({c.ground, c.gemBound, c.skillBound, isUnbreakable(c), c.tile != 0});
    }
    int hole = -1;
    bool haveHole = false;
    float delay = 0.01f;
    int topRow = u;
    // The walk goes from the bottom up. While haveHole is set, hole is the lowest free row and
    // every row between it and r is empty, so after a move the next free row is simply hole - 1.
    for (int k = kBandRows - 1; k >= 0; --k) {
        const int r = u + k;
        if (!view.inside(r, col)) continue;
        topRow = r;
        Slot& s = slotAt(r);
        if (!s.ground && !s.skill) {
            if (!s.gem) {
                if (!haveHole) {
                    haveHole = true;
                    hole = r;
                }
            } else if (haveHole) {
                // Each falling piece adds 0.02 s of stagger. With row 12 free, a first gem falling
                // from row 10 takes 2 * 0.04 + 0.01 = 0.09 s, and one from row 9 to 11 takes 0.11
                // s.
                plan.moves.push_back({ColumnMove::Gem, r, hole, float(hole - r) * kSecondsPerRow + delay});
                s.gem = false;
                slotAt(hole).gem = true;
                delay += 0.02f;
                hole -= 1;
            }
            continue;
        }
        if (!haveHole) continue;
        if (s.skill && !s.ground) {
            plan.moves.push_back({ColumnMove::Skill, r, hole, float(hole - r) * kSecondsPerRow + delay});
            s.skill = false;
            slotAt(hole).skill = true;
            delay += 0.02f;
            hole -= 1;
            continue;
        }
        // An unbreakable stone stays put and shields what lies below it: the holes there are
        // forgotten, and a new hole has to be found above it.
        if (s.unbreakable) {
            haveHole = false;
            continue;
        }
        plan.moves.push_back({s.tile ? ColumnMove::GroundWithTile : ColumnMove::Ground, r, hole, 0});
        // The slot is copied down before it is cleared; the other order would lose the ground.
        slotAt(hole) = s;
        s = Slot{false, false, false, false, false};
        hole -= 1;
    }
    if (!haveHole) return plan;
    for (int j = hole; j >= u + kFirstVisible; --j) {
        // New gems start stacked above topRow and all fall the same distance. With topRow 5 and
        // hole 9, the gem for row 9 starts in row 4 and the one for row 8 in row 3, both falling 5
        // rows; if nothing else moved they take 0.20 s and 0.22 s.
        plan.refill.push_back({j, topRow + j - hole - 1, float(hole - topRow + 1) * kSecondsPerRow + delay - 0.01f});
        delay += 0.02f;
    }
    return plan;
}

}  // namespace board

// BoardRules: the rules of the board that need no scene graph, as small functions over a
// read-only view of it. The playfield builds a BoardView from its pieces and calls these; so
// do the tests (boards written as a few lines of text) and the autoplay. Rows count from the
// top of the level map, columns from the left; the band is the 13 rows from upRow down.
#pragma once

#include <string>
#include <vector>

namespace board {

constexpr int kBandRows = 13;        // rows upRow .. upRow + 12 take part in play
// Gems may rest below the band until a scroll takes them in: the first fill lays them down to
// upRow + 13, a recolour at the band's bottom row down to upRow + 14.
constexpr int kRowsBelowBand = 2;
constexpr int kFirstVisible = 3;     // upRow + 3: new gems are created down to this row only
constexpr int kBottomPlayable = 10;  // upRow + 10: the row whose digging scrolls the map
constexpr int kFloorRows = 3;        // the map's last rows, never hit from above
constexpr int kUnbreakableHp = 100;
constexpr int kMaxHp = 3;  // stone and gold have a frame for each hit point up to this

// Tile type codes of the level map's objects.
enum TileType { kStone = 1, kGold = 2, kSkillLock = 3, kStar = 4, kNoPiece = 5, kIron = 6, kFragment = 7 };

struct Cell {
    int row = 0, col = 0;
    bool operator==(const Cell& o) const { return row == o.row && col == o.col; }
};

struct BoardCell {
    bool ground = false;
    int gem = -1;            // colour of the first gem resting here; -1 none
    bool gemBound = false;   // a gem rests here or is falling into this cell (its virtual cell)
    int tile = 0;            // type of the special tile resting here; 0 none
    int hp = 0;              // its hit points
    bool skillBound = false; // an activated skill rests here or is falling into this cell
    bool underStar = false;  // ground of a star's area other than the star's own cell
};

class BoardView {
public:
    BoardView() = default;
    BoardView(int rows, int cols, int upRow);

    // One line per map row, one character per column:
    //   .  open          0-5  open with a gem of that colour      K  open with an activated skill
    //   #  plain ground  a b c  stone of 1, 2, 3 hit points        X  unbreakable stone
    //   g h i  gold of 1, 2, 3 hit points   k  skill lock   *  star   I  iron   f  fragment
    //   s  ground of a big star's area, off the star's own cell
    // Anything else leaves the parse empty (rows() 0) and puts the fault into *error.
    static BoardView parse(const std::vector<std::string>& lines, int upRow = -3, std::string* error = nullptr);
    // The inverse of parse, for test messages.
    std::vector<std::string> describe() const;

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int upRow() const { return upRow_; }
    bool inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
    // Outside the layer: an open, empty cell.
    const BoardCell& at(int row, int col) const;
    BoardCell& cell(int row, int col) { return cells_[std::size_t(row) * std::size_t(cols_) + std::size_t(col)]; }

private:
    int rows_ = 0, cols_ = 0, upRow_ = -3;
    std::vector<BoardCell> cells_;
};

// ---- touch ----

// The cell under a point of the map's own space (y up, mapHeight its height in points); false
// above the map or left of it. The column may still be past the last one.
bool cellAtMapPoint(float x, float y, float mapHeight, Cell* out);

// The group of same-coloured resting gems connected to the cell through its four sides, in the
// order a depth-first search closes them (left, right, up, down first), so the tapped cell comes
// last. Empty when no gem rests there.
std::vector<Cell> findGroup(const BoardView& view, int row, int col);

// What a tap does with its group and the highlighted gem left by the previous tap.
struct GemAt {
    Cell cell;
    int colour = -1;
};
struct SelectionOutcome {
    enum Kind { Nothing, Highlight, Remove } kind = Nothing;
    // Remove: the selected gem goes along with the group (appended after it).
    bool withSelection = false;
};
// group: as findGroup returns it (the tapped gem last); selection: zero or one gem.
SelectionOutcome applySelection(const std::vector<GemAt>& group, const std::vector<GemAt>& selection, bool fromSkill);

// ---- digging ----

// True when no damage may go down into (row, col): the floor, or the band dug through to its
// bottom in that column.
bool damageStopsAbove(const BoardView& view, int row, int col);
// The cells a removed gem at (row, col) hits: left, right, and below unless damageStopsAbove.
// Never the cell above.
std::vector<Cell> damageTargets(const BoardView& view, int row, int col);

// What one hit does to a special tile.
struct TileHit {
    bool stops = false;       // the hit ends here (a laser stops at this cell)
    bool tileGoes = false;    // the tile leaves the board (broken or collected)
    bool groundGoes = false;  // the ground under it goes too
    int hpAfter = 0;
    int goldPaid = 0;
    bool activates = false;   // a skill lock wakes
    bool collected = false;   // a star or fragment is taken
};
// type, hp: the tile's; activated: a skill lock already awake; fromSkill: the removal in progress
// comes from a released skill; tileValue: gold per hit point.
TileHit hitSpecialTile(int type, int hp, bool activated, int damage, bool fromSkill, int tileValue);
// The hit points a stone or gold tile of a map holds for the map's "hp": 1..3, or unbreakable
// for a stone; anything else is brought to the nearest of those (not a number: 1).
int holdableHp(int type, double mapHp);
// The frame a stone or gold tile shows with hp left (its frames go by remaining hit points).
inline int frameForHp(int hp) { return hp - 1; }

// True when the row no longer holds anything to dig: every cell open, an unbreakable stone, or
// iron above the floor.
bool isRowDugOut(const BoardView& view, int row);

enum class DigProgress { None, Scroll, Won };
// After a removal: scroll two rows, the level is won, or nothing yet.
DigProgress digProgress(const BoardView& view);
// True when the band at upRow holds the map's last row to dig: digging it out wins instead
// of scrolling.
bool isLastBand(int rows, int upRow);
// The scrolls still between the band at upRow and the last band (0 in it) of a map of rows.
int scrollsToBottom(int rows, int upRow);
inline constexpr int kMetresPerScroll = 80;

// ---- falling ----

inline constexpr float kSecondsPerRow = 0.04f;  // a fall's pace

// One column's gravity: what moves where, with the stagger delays, and which new gems drop in.
struct ColumnMove {
    enum Kind { Gem, Skill, Ground, GroundWithTile } kind = Gem;
    int fromRow = 0, toRow = 0;
    float duration = 0;  // gems and skills; ground moves at once
};
struct NewGem {
    int row = 0;        // where it lands
    int startRow = 0;   // the row it starts in (above the band's top row; may be negative)
    float duration = 0;
};
struct ColumnPlan {
    std::vector<ColumnMove> moves;
    std::vector<NewGem> refill;  // bottom first
};
ColumnPlan planColumn(const BoardView& view, int col);

}  // namespace board

// SkillRules: where a released skill reaches and how the skill slots charge, as small functions
// over the read-only board view. The playfield walks the same paths with its real pieces (the
// hit of each cell is its own); tests and tools predict a release with reachOf.
#pragma once

#include <functional>
#include <vector>

#include "BoardRules.h"

namespace board {

// Skill type codes.
enum SkillType { kRecolour = 0, kLaserV = 1, kLaserH = 2, kTripleBomb = 3, kCrossLaser = 4, kBomb = 5 };

constexpr int kTripleBombBlasts = 3;

enum class Axis { Horizontal, Vertical };

// A laser from the skill's cell along one axis: left then right, or up then down. visit is
// called for each cell in turn and ends that direction by returning true. Horizontal beams
// cross the whole row; vertical ones stay within the band and above the floor.
void walkLaser(const BoardView& view, Cell from, Axis axis, const std::function<bool(const Cell&)>& visit);

// The cells one bomb blast hits: the eight around the skill inside the layer, above the floor
// and within the band.
std::vector<Cell> bombCells(const BoardView& view, Cell from);

// The recolour: the open cells of the rows from − 3 to from + 2 that lie in the band's visible
// rows. A cell bound for another activated skill keeps it; the skill's own cell and empty cells
// get a new gem, a cell with a gem (resting or on its way) changes that gem's colour.
struct RecolourCell {
    Cell cell;
    bool newGem = false;
};
std::vector<RecolourCell> recolourCells(const BoardView& view, Cell from);

// What a release reaches on the board as it stands: the resting gems it removes and the cells
// it hits (in the order it hits them). A laser stops where the hit stops it (a surviving stone
// or gold, a waking skill lock, a star); the triple bomb reaches its blast's cells.
struct SkillReach {
    std::vector<Cell> gems;
    std::vector<Cell> hits;
};
SkillReach reachOf(const BoardView& view, Cell from, int skillType, int damage);

// ---- charging ----

// The slot a removal charges: the first whose skill type is the removed colour's; -1 none.
int slotForSkillType(const std::vector<int>& slotTypes, int skillType);
// Energy that fills a slot: the colour's need, 10 % less for each of the two completed charms.
int chargeNeed(int maxStoreValue, bool firstCharmComplete, bool secondCharmComplete);
// The gauge's fill once a removal's energy arrives (a gauge that stands full starts afresh),
// at most 1; a fill of 1 queues the skill.
float chargeFill(float gauge, int energy, int need);

}  // namespace board

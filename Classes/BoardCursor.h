// BoardCursor: the cell that keys and a gamepad play on the board, a clear frame over one cell
// of the visible band. It moves with the directions and keeps its place on the screen when the
// map scrolls (the cell under it changes); the playfield taps its centre for Activate.
#pragma once

#include "BoardRules.h"
#include "engine/base/CallBack.h"
#include "engine/render/SceneDump.h"
#include "engine/scene/Node.h"

class BoardCursor : public engine::Node, public engine::DumpFields {
public:
    // Rows of the band below the map's upper row that it moves in: the ones shown on the screen.
    static constexpr int kFirstBandRow = board::kFirstVisible, kLastBandRow = board::kBottomPlayable;
    static constexpr int kStartBandRow = 6, kStartCol = 3;
    static constexpr float kLineWidth = 4;

    static BoardCursor* create(int cols);

    int getBandRow() const { return m_bandRow; }
    int getCol() const { return m_col; }
    // One step, kept inside the band; false when it already stands at that edge.
    bool move(int rows, int cols);
    // The map cell under it, as its playfield last placed it (for the scene dump).
    void setCell(const board::Cell& cell) { m_cell = cell; }
    const board::Cell& getCell() const { return m_cell; }
    // Called each frame while it is on the stage: the playfield places and shows it.
    void setRefresh(engine::CallBack<engine::Node*> refresh) { m_refresh = std::move(refresh); }

    void onEnter() override;
    void update(float dt) override;
    void draw(engine::RenderQueue& queue, const engine::AffineTransform& nodeToWorld) override;
    void addDumpFields(std::vector<std::pair<std::string, std::string>>& out) const override;

private:
    BoardCursor() = default;
    int m_cols = 8;
    int m_bandRow = kStartBandRow, m_col = kStartCol;
    board::Cell m_cell;
    engine::CallBack<engine::Node*> m_refresh;
};

/*
 * Keeps a cursor position in band rows and columns, apart from the map cell it covers. move
 * changes the band position; the refresh call-back, run each frame from update, is where the owner
 * places and shows the node and may set its cell. draw then outlines that one cell.
 */
#include "BoardCursor.h"

#include <algorithm>

#include "engine/input/KeyFocus.h"

using namespace engine;

namespace {
constexpr float kCellSize = 60;
constexpr RgbaColor kCursorColor{255, 255, 255, 255};
}  // namespace

BoardCursor* BoardCursor::create(int cols) {
    auto* cursor = new BoardCursor();
    if (!cursor->init()) {
        cursor->release();
        return nullptr;
    }
    cursor->m_cols = std::max(cols, 1);
    // A narrow board pulls the start column in: with 2 columns the cursor starts at column 1
    // instead of 3.
    cursor->m_col = std::min(kStartCol, cursor->m_cols - 1);
    cursor->setContentSize(Size(kCellSize, kCellSize));
    cursor->setAnchorPoint(Vec2(0.5f, 0.5f));
    cursor->setVisible(false);
    cursor->autorelease();
    return cursor;
}

bool BoardCursor::move(int rows, int cols) {
    const int row = std::clamp(m_bandRow + rows, int(kFirstBandRow), int(kLastBandRow));
    const int col = std::clamp(m_col + cols, 0, m_cols - 1);
    // Each axis is clamped alone, so a diagonal step at an edge can still move along the other
    // axis and return true.
    if (row == m_bandRow && col == m_col) return false;
    m_bandRow = row;
    m_col = col;
    return true;
}

void BoardCursor::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void BoardCursor::update(float) {
    if (m_refresh) m_refresh(this);
}

void BoardCursor::draw(RenderQueue& queue, const AffineTransform& m) {
    // Corners may swap under a flipping transform, so the smaller coordinates and absolute
    // differences keep the rectangle's size positive.
    const Vec2 a = m.apply({0, 0}), b = m.apply({kCellSize, kCellSize});
    drawRectOutline(queue, Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)), kLineWidth,
                    kCursorColor);
}

void BoardCursor::addDumpFields(std::vector<std::pair<std::string, std::string>>& out) const {
    out.emplace_back("row", std::to_string(m_cell.row));
    out.emplace_back("col", std::to_string(m_cell.col));
}

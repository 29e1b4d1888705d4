// Boards written as text for the rule tests, and cells that print as (row, col) when a check fails.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "BoardRules.h"

namespace board {
inline void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.row << ", " << c.col << ")"; }
}  // namespace board

namespace boardtext {

// The board of the text; a text the parser refuses fails the test that wrote it.
inline board::BoardView parse(const std::vector<std::string>& lines, int upRow = -3) {
    std::string error;
    board::BoardView v = board::BoardView::parse(lines, upRow, &error);
    EXPECT_TRUE(error.empty()) << error;
    return v;
}

// Row by row, then column by column, so cell lists compare whatever order found them.
inline std::vector<board::Cell> sorted(std::vector<board::Cell> cells) {
    std::sort(cells.begin(), cells.end(), [](const board::Cell& a, const board::Cell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return cells;
}

}  // namespace boardtext

// FragmentLayout: where the backpack puts each fragment of each treasure, and how the whole
// picture sits among them. The fragment cut and its test both follow this one table.
#pragma once

#include <array>
#include <vector>

#include "TreasureFragmentLayout.h"  // the game's table, from Classes/

namespace art {

using ::FragmentPoint;

// Positions by treasure type (0..11), in fragment index order.
inline const std::vector<FragmentPoint>& fragmentPoints(int type) {
    static const auto table = [] {
        std::array<std::vector<FragmentPoint>, kFragmentTreasureCount> rows;
        for (int t = 0; t < kFragmentTreasureCount; ++t)
            rows[t].assign(kFragmentPos[t], kFragmentPos[t] + kFragmentCount[t]);
        return rows;
    }();
    static const std::vector<FragmentPoint> none;
    return type >= 0 && type < kFragmentTreasureCount ? table[type] : none;
}

// The whole treasure picture: its size and the panel point its centre is shown at.
inline constexpr int kTreasureSize = 170;
inline constexpr int kTreasureCentreX = 211, kTreasureCentreY = 239;
// The backpack moves every fragment this far down from its table position.
inline constexpr int kFragmentShiftDown = 50;

}  // namespace art

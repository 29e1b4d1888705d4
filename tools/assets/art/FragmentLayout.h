// FragmentLayout: where the backpack puts each fragment of each treasure, and how the whole
// picture sits among them. The fragment cut and its test both follow this one table.
#pragma once

#include <vector>

namespace art {

struct FragmentPoint {
    int x, y;  // panel points, y up, before the backpack's 50-point downward shift
};

// Positions by treasure type (0..11), fragment index order.
inline const std::vector<FragmentPoint>& fragmentPoints(int type) {
    static const std::vector<FragmentPoint> table[12] = {
        {{158, 288}, {210, 298}, {252, 282}},
        {{158, 288}, {210, 298}, {252, 282}},
        {{150, 272}, {214, 332}, {242, 250}},
        {{169, 341}, {259, 342}, {168, 252}, {256, 249}, {211, 286}},
        {{157, 347}, {253, 351}, {152, 262}, {242, 254}, {201, 305}},
        {{162, 346}, {259, 343}, {154, 246}, {244, 251}, {204, 291}},
        {{172, 344}, {235, 337}, {163, 289}, {241, 285}, {167, 232}, {234, 224}},
        {{156, 350}, {219, 354}, {149, 291}, {240, 306}, {168, 244}, {237, 243}},
        {{167, 340}, {234, 354}, {163, 281}, {247, 291}, {185, 224}, {236, 234}},
        {{167, 356}, {217, 365}, {271, 353}, {155, 309}, {217, 304}, {274, 296}, {163, 261}, {212, 242}, {269, 248}},
        {{167, 335}, {211, 364}, {255, 341}, {150, 296}, {207, 291}, {276, 293}, {167, 255}, {207, 234}, {249, 248}},
        {{157, 343}, {208, 360}, {259, 339}, {143, 300}, {207, 295}, {269, 297}, {154, 243}, {213, 230}, {257, 247}},
    };
    static const std::vector<FragmentPoint> none;
    return type >= 0 && type < 12 ? table[type] : none;
}

// The whole treasure picture: its size and the panel point its centre is shown at.
inline constexpr int kTreasureSize = 170;
inline constexpr int kTreasureCentreX = 211, kTreasureCentreY = 239;
// The backpack moves every fragment this far down from its table position.
inline constexpr int kFragmentShiftDown = 50;

}  // namespace art

// TreasureFragmentLayout: how many fragments each treasure has and where each sits in the
// backpack's panel (points, y up, before the backpack's 50-point downward shift). The game
// places the fragments by it and the picture builder cuts them around the same points, so the
// two never disagree. Plain data: no engine or game dependency.
#pragma once

#include <array>

struct FragmentPoint {
    short x, y;
};

inline constexpr int kFragmentTreasureCount = 12;
inline constexpr int kMaxFragmentsPerTreasure = 9;

inline constexpr std::array<int, kFragmentTreasureCount> kFragmentCount = {3, 3, 3, 5, 5, 5, 6, 6, 6, 9, 9, 9};

// Rows padded with (0, 0) past the treasure's fragment count.
inline constexpr FragmentPoint kFragmentPos[kFragmentTreasureCount][kMaxFragmentsPerTreasure] = {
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

// SkillInfoText: what each skill does, in words, by skill index (0..4). The skill choice shows
// it as one line; the asset builder draws the unlock dialog's two-line pictures from it.
#pragma once

struct SkillInfoText {
    const char* name;
    const char* effect;
};

inline constexpr SkillInfoText kSkillInfoText[5] = {
    {"Recolour", "turns a band of rows into one colour"},
    {"Vertical laser", "clears its whole column"},
    {"Horizontal laser", "clears its whole row"},
    {"Triple bomb", "blasts the gems around it three times"},
    {"Cross laser", "clears its row and its column"},
};

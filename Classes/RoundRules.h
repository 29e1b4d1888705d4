// RoundRules: the rules of a round's time and score that need no scene graph: the combo
// window, the clock's seconds over frames of any length, the bonus clock and the record of a
// finished round with its unlocks. The playfield calls these; so do the tests.
#pragma once

class GameData;

namespace roundrules {

constexpr int kMaxCombo = 99;
constexpr double kComboWindow = 2.0;     // whole seconds between removals that keep a combo
constexpr double kScrollComboPush = 1.0; // a scroll's second does not count against the combo
constexpr double kClockComboPush = 2.4;  // nor does a bonus clock
constexpr float kTickSeconds = 1.0f;
constexpr float kEndReleaseSeconds = 0.7f;  // between the skills fired at a round's end

// The multiplier of a removal made at now after the last one at lastHit (both whole-second
// stamps; lastHit may carry the pushes above): one more, up to 99, inside the window; else 1.
int nextComboMultiplier(int multiplier, double lastHit, double now);

// A frame of dt seconds on the clock that has gathered tickTime towards its next second:
// how many seconds end in it, and what is left towards the next one. A long frame ends every
// second it holds, never more.
struct ClockStep {
    int seconds = 0;
    float carry = 0;
};
ClockStep stepClock(float tickTime, float dt);

// A round's running total (score, dug gold) after adding amount: never below 0 nor past the
// largest int, however many pieces a map holds.
int addToTotal(int total, long long amount);

// The bonus a collected star brings: 20 s with the first treasure complete, else 15 s.
int starBonusSeconds(bool firstTreasureComplete);

// Records a finished round of the place and layer: the stars (0..3) if better than the
// level's, the depth record, and, when a star was collected, the next layer and perhaps the
// next place (by its "need_star_number" over the stars of the unlocked places, once the last
// layer of the furthest unlocked place is open). Sets PassStatus 1 and saves.
void recordRound(GameData& data, int place, int layer, int stars, int depth);

// What the grade pays for a round: the gold dug plus one for every 500 points (at most the
// gold a player can hold); lightning one per star, 5 for a layer dug through (pass status 1
// or 2), none on the first layer.
int goldGain(int score, int dugGold);
int lightningReward(int stars, int passStatus, int place, int layer);

}  // namespace roundrules

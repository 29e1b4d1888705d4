/*
 * Most functions here compute from their arguments alone and change nothing. recordRound is the
 * exception: it writes a round's result into the GameData it is given, opens what the result
 * unlocks and saves. Sums that could leave the range of an int are made in a wider type and
 * clamped.
 */
#include "RoundRules.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "GameData.h"

namespace roundrules {

int nextComboMultiplier(int multiplier, double lastHit, double now) {
    // Strictly less: after a hit at 10, one at 11 raises the multiplier and one at 12 resets it to
    // 1.
    if (now - lastHit < kComboWindow) return std::min(multiplier + 1, kMaxCombo);
    return 1;
}

ClockStep stepClock(float tickTime, float dt) {
    ClockStep step;
    float t = tickTime + std::max(dt, 0.0f);
    // A frame of hours (a window left minimised) still ends only the seconds it holds.
    const float whole = std::floor(t / kTickSeconds);
    // 0.75 gathered plus a frame of 2.5 gives 3 seconds and a carry of 0.25. The cap keeps the
    // conversion to int in range.
    step.seconds = int(std::min(whole, 1.0e6f));
    step.carry = t - whole * kTickSeconds;
    if (step.carry < 0) step.carry = 0;
    return step;
}

int addToTotal(int total, long long amount) {
    return int(std::clamp<long long>(static_cast<long long>(total) + amount, 0, INT_MAX));
}

int starBonusSeconds(bool firstTreasureComplete) { return firstTreasureComplete ? 20 : 15; }

void recordRound(GameData& data, int place, int layer, int stars, int depth) {
    if (data.getLevelObtainStar(place, layer) < stars) data.setLayerData(place, layer, 0, stars);
    const int recorded = data.getLevelMaxDigDepth(place, layer);
    // The old record is kept as the last depth before the new one may replace it below.
    data.setLastDigDepth(recorded);
    data.setCurDigDepth(depth);
    if (recorded < depth) data.setLayerData(place, layer, 1, depth);

    const int totalLayer = data.getTotalLayer();
    // Counted after this round's stars are stored, so they can help to open the next place. Both
    // loops include their upper bound.
    int total = 0;
    for (int p = 0; p <= data.getUnlockMaxPlace(); ++p)
        for (int l = 0; l <= totalLayer; ++l) total += data.getLevelObtainStar(p, l);

    // After the last layer this wraps to layer 0 of the same place.
    const int next = layer + 1 > totalLayer ? 0 : layer + 1;
    if (stars > 0) {
        // The guard keeps a level that is already open from having its stars overwritten with 0.
        if (!data.isLevelUnlocked(place, next)) data.setLayerData(place, next, 0, 0);
        const int unlocked = data.getUnlockMaxPlace();
        if (unlocked < data.getTotalPlace()) {
            const int q = unlocked + 1;
            if (data.getNeedStarNumber(q) <= total && data.isLevelUnlocked(unlocked, totalLayer)) {
                if (!data.isLevelUnlocked(q, 0)) data.setLayerData(q, 0, 0, 0);
                // At most one place opens per round, however many stars there are.
                data.setUnlockMaxPlace(q);
                data.setUnlockPlace(true);
            }
        }
    }
    data.setPassStatus(1);
    data.saveData();
}

int goldGain(int score, int dugGold) {
    // A score of 1750 with 30 gold dug pays 30 + 3 = 33, as the division drops the remainder.
    return int(std::clamp<long long>(static_cast<long long>(dugGold) + score / 500, 0, GameData::kMaxGold));
}

int lightningReward(int stars, int passStatus, int place, int layer) {
    if (place == 0 && layer == 0) return 0;
    return passStatus == 1 || passStatus == 2 ? 5 : stars;
}

}  // namespace roundrules

// The combo window, the clock over frames of any length, the star's bonus, and the record of a
// round with its unlocks on prepared game data.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "RoundRules.h"
#include "engine/base/Dictionary.h"

namespace {

// The combo rule takes the current multiplier, the stamp of the last removal and the stamp of the
// new one. A gap under two seconds adds one; a gap of exactly two already starts again at x1, as
// 12 to 14 does here.
TEST(RoundRules, ComboGrowsInsideTwoWholeSecondsAndStopsAtNinetyNine) {
    // Removals stamped 10, 11, 12 and 14 score x1, x2, x3 and x1 again.
    int m = 0;
    double last = 0;
    // Each result is fed into the next call, so the steps cannot be reordered. The first one
    // starts from multiplier 0 and a stamp of 0, and the ten seconds up to 10 give x1, not x0.
    for (auto [now, want] : std::vector<std::pair<double, int>>{{10, 1}, {11, 2}, {12, 3}, {14, 1}, {15, 2}}) {
        m = roundrules::nextComboMultiplier(m, last, now);
        EXPECT_EQ(m, want) << "at " << now;
        last = now;
    }
    // Both calls have a gap of one second, well inside the window, so the cap alone decides: 98
    // grows to 99 and 99 stays there.
    EXPECT_EQ(roundrules::nextComboMultiplier(98, 5, 6), 99);
    EXPECT_EQ(roundrules::nextComboMultiplier(99, 5, 6), 99) << "never past 99";
    // A scroll's second between two removals does not break the combo by itself.
    EXPECT_EQ(roundrules::nextComboMultiplier(2, 10 + roundrules::kScrollComboPush, 12), 3);
    // The same two stamps without the push are a full two seconds apart and drop the combo to x1,
    // which shows that the pushed stamp is what kept it alive above.
    EXPECT_EQ(roundrules::nextComboMultiplier(2, 10, 12), 1);
    // Nor does a bonus clock.
    EXPECT_EQ(roundrules::nextComboMultiplier(2, 10 + roundrules::kClockComboPush, 14), 3);
}

TEST(RoundRules, ClockEndsEverySecondAFrameHoldsAndNoMore) {
    // The carry is the part of a second left over after the whole seconds are taken out; it goes
    // back in as the tickTime of the next frame.
    struct Case {
        float tickTime, dt;
        int seconds;
        float carry;
    };
    // In the second case 0.99 + 0.02 = 1.01 ends one second and carries 0.01. In the third 0.5 +
    // 2.0 = 2.5 ends two in a single frame. A zero or negative dt ends none and leaves the carry
    // at 0.3.
    const Case cases[] = {
        {0.0f, 1.0f / 60, 0, 1.0f / 60}, {0.99f, 0.02f, 1, 0.01f}, {0.5f, 2.0f, 2, 0.5f},
        {0.0f, 2.0f, 2, 0.0f},           {0.3f, 0.0f, 0, 0.3f},    {0.3f, -1.0f, 0, 0.3f},
    };
    for (const Case& c : cases) {
        const roundrules::ClockStep step = roundrules::stepClock(c.tickTime, c.dt);
        EXPECT_EQ(step.seconds, c.seconds) << c.tickTime << " + " << c.dt;
        EXPECT_NEAR(step.carry, c.carry, 1e-4) << c.tickTime << " + " << c.dt;
    }
    // 1e12 seconds do not fit in an int, so the count is held at a million before it is converted.
    EXPECT_EQ(roundrules::stepClock(0, 1e12f).seconds, 1000000) << "a frame of ages stays countable";
    EXPECT_EQ(roundrules::starBonusSeconds(false), 15);
    EXPECT_EQ(roundrules::starBonusSeconds(true), 20);
}

class RoundRecordTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadAndShowMainMenu();
        data = GameData::shared();
        // Place 1 needs 5 stars over the unlocked places.
        auto* levels = engine::Dictionary::create();
        // Dictionary keys count places from 1 while the calls count from 0, so BigLevel2 describes
        // place 1.
        engine::ValueMap place2;
        place2["need_star_number"] = engine::Value(5);
        levels->setValue("BigLevel2", engine::Value(place2));
        data->setLevelDictionary(levels);
    }
    // Only layer 0 of place 0 open, nothing collected.
    void reset() {
        // Item 0 of a layer holds its stars, with -1 for a locked layer and 0 for an open one
        // without stars; item 1 holds the depth record. Every layer is locked first because the
        // same game data serves all the cases.
        for (int p = 0; p < GameData::kPlaceCount; ++p)
            for (int l = 0; l < GameData::kLayerCount; ++l) {
                data->setLayerData(p, l, 0, -1);
                data->setLayerData(p, l, 1, 0);
            }
        data->setUnlockMaxPlace(0);
        data->setUnlockPlace(false);
        data->setLayerData(0, 0, 0, 0);
        data->setPassStatus(0);
    }
    GameData* data = nullptr;
};

TEST_F(RoundRecordTest, StarsDepthAndUnlocks) {
    struct Case {
        const char* name;
        int layer, starsBefore, depthBefore, stars, depth;
        bool lastLayerOpen;
        int otherStars;  // already recorded on place 0's layer 5
        int wantStars, wantDepth;
        bool nextOpen, placeOpen;
    };
    // Place 1 opens when the stars of place 0 reach 5 and its last layer is open. 3 + 2 = 5 is
    // enough, 2 + 2 = 4 is one short, and 5 stars with the last layer shut open nothing more than
    // the next layer.
    const int last = GameData::kLayerCount - 1;
    const Case cases[] = {
        {"no star: records, unlocks nothing", 0, 0, 0, 0, 160, false, 0, 0, 160, false, false},
        {"a star opens the next layer", 0, 0, 0, 1, 80, false, 0, 1, 80, true, false},
        {"a worse round keeps the records", 0, 3, 400, 1, 80, false, 0, 3, 400, true, false},
        {"enough stars but the last layer shut", 0, 0, 0, 3, 80, false, 2, 3, 80, true, false},
        {"enough stars and the last layer open: the next place", 0, 0, 0, 3, 80, true, 2, 3, 80, true, true},
        {"one star short", 0, 0, 0, 2, 80, true, 2, 2, 80, true, false},
        {"after the last layer comes layer 0", last, 0, 0, 1, 80, false, 0, 1, 80, true, false},
    };
    // The total is the index of the last layer, not the number of layers.
    ASSERT_EQ(data->getTotalLayer(), last);
    for (const Case& c : cases) {
        reset();
        // After the last layer, layer 0 is the one to be opened, so the 0 left there by reset()
        // has to be locked again or the check would pass without recordRound.
        if (c.layer != 0) data->setLayerData(0, 0, 0, -1);
        data->setLayerData(0, c.layer, 0, c.starsBefore);
        data->setLayerData(0, c.layer, 1, c.depthBefore);
        if (c.lastLayerOpen) data->setLayerData(0, last, 0, 0);
        if (c.otherStars) data->setLayerData(0, 5, 0, c.otherStars);
        roundrules::recordRound(*data, 0, c.layer, c.stars, c.depth);
        EXPECT_EQ(data->getLevelObtainStar(0, c.layer), c.wantStars) << c.name;
        EXPECT_EQ(data->getLevelMaxDigDepth(0, c.layer), c.wantDepth) << c.name;
        // The last depth is the record as it stood before the round, and the current depth is that
        // of the round even when it is worse: 400 and 80 in the third case.
        EXPECT_EQ(data->getLastDigDepth(), c.depthBefore) << c.name;
        EXPECT_EQ(data->getCurDigDepth(), c.depth) << c.name;
        const int next = c.layer == last ? 0 : c.layer + 1;
        EXPECT_EQ(data->isLevelUnlocked(0, next), c.nextOpen) << c.name;
        EXPECT_EQ(data->isLevelUnlocked(1, 0), c.placeOpen) << c.name;
        EXPECT_EQ(data->getUnlockMaxPlace(), c.placeOpen ? 1 : 0) << c.name;
        EXPECT_EQ(data->getUnlockPlace(), c.placeOpen) << c.name;
        // The status turns to 1 in the case without a star as well.
        EXPECT_EQ(data->getPassStatus(), 1) << c.name;
        // Saved: the store holds what the table holds.
        EXPECT_EQ(store().getIntegerForKey(GameData::layerDataKey(0, c.layer, 1), -7), c.wantDepth) << c.name;
    }
}

TEST_F(RoundRecordTest, EveryLayerOfEveryPlaceOpensTheOneAfterItAndNoOther) {
    auto* levels = engine::Dictionary::create();
    for (int p = 2; p <= GameData::kPlaceCount; ++p) {
        engine::ValueMap place;
        // A single star per round never comes near 999, so no place can open and the checks below
        // see layers alone.
        place["need_star_number"] = engine::Value(999);
        levels->setValue("BigLevel" + std::to_string(p), engine::Value(place));
    }
    data->setLevelDictionary(levels);
    const int last = GameData::kLayerCount - 1;
    for (int p = 0; p < GameData::kPlaceCount; ++p)
        for (int l = 0; l <= last; ++l) {
            reset();
            // Beyond the first place, as a player who has opened all of the places before.
            for (int q = 0; q < p; ++q)
                for (int m = 0; m <= last; ++m) data->setLayerData(q, m, 0, 0);
            // This has to come before layer l is opened below: with l = 0 the other order would
            // lock the layer being played.
            if (p == 0) data->setLayerData(0, 0, 0, -1);
            data->setUnlockMaxPlace(p);
            data->setLayerData(p, l, 0, 0);
            roundrules::recordRound(*data, p, l, 1, 80);
            const int next = l == last ? 0 : l + 1;
            // Every layer of the place is looked at, so one opened by mistake shows up too. In the
            // last layer next wraps to 0.
            for (int m = 0; m <= last; ++m)
                EXPECT_EQ(data->isLevelUnlocked(p, m), m == l || m == next) << "place " << p << " layer " << l << ": " << m;
            // The last place has no successor to ask about.
            if (p + 1 < GameData::kPlaceCount) EXPECT_FALSE(data->isLevelUnlocked(p + 1, 0)) << p << "-" << l;
            EXPECT_EQ(data->getUnlockMaxPlace(), p);
        }
}

}  // namespace

// Lightning coming back with time: the rules over plain numbers, then the game data on the
// engine's virtual wall clock across starts of the game on one save, with the machine's clock
// set either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameData.h"
#include "LightningRefill.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "extension/advance/UserRecord.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Clock;
using lightningrefill::kRefillCap;
using lightningrefill::kRefillSeconds;
using lightningrefill::State;

TEST(LightningRefillRules, OneEveryIntervalBelowTheCapAndNeverAbove) {
    constexpr int64_t t0 = 1000000;
    struct Case {
        int lightning;
        int64_t stamp, now;
        int expected;
        int64_t stamp2;  // the stamp after
    };
    const Case cases[] = {
        {0, t0, t0, 0, t0},
        {0, t0, t0 + kRefillSeconds - 1, 0, t0},
        {0, t0, t0 + kRefillSeconds, 1, t0 + kRefillSeconds},
        // The part of an interval already waited is kept for the next one.
        {0, t0, t0 + 5 * kRefillSeconds + 17, 5, t0 + 5 * kRefillSeconds},
        {48, t0, t0 + 2 * kRefillSeconds, 50, t0 + 2 * kRefillSeconds},
        {48, t0, t0 + 3 * kRefillSeconds + 5, 50, t0 + 3 * kRefillSeconds + 5},
        // A clock set a year forward fills up to the cap, no windfall beyond it.
        {3, t0, t0 + 365LL * 86400, 50, t0 + 365LL * 86400},
        // A clock set back: counting goes on from now instead of waiting out the jump.
        {7, t0, t0 - 86400, 7, t0 - 86400},
        // Above the cap (rewards may lift it there) nothing comes and nothing is taken.
        {50, t0, t0 + 10 * kRefillSeconds, 50, t0 + 10 * kRefillSeconds},
        {63, t0 - 99, t0, 63, t0},
    };
    for (const Case& c : cases) {
        const State after = lightningrefill::refill({c.lightning, c.stamp}, c.now);
        EXPECT_EQ(after.lightning, c.expected) << c.lightning << " at +" << c.now - c.stamp;
        EXPECT_EQ(after.stamp, c.stamp2) << c.lightning << " at +" << c.now - c.stamp;
    }
}

TEST(LightningRefillRules, WaitsToTheNextAndToEnough) {
    constexpr int64_t t0 = 5000;
    EXPECT_EQ(lightningrefill::secondsToNext({0, t0}, t0), kRefillSeconds);
    EXPECT_EQ(lightningrefill::secondsToNext({0, t0}, t0 + 100), kRefillSeconds - 100);
    EXPECT_EQ(lightningrefill::secondsToNext({0, t0}, t0 + kRefillSeconds + 1), kRefillSeconds - 1);
    EXPECT_EQ(lightningrefill::secondsToNext({49, t0}, t0 + kRefillSeconds), -1) << "full again";
    EXPECT_EQ(lightningrefill::secondsToNext({50, t0}, t0), -1);
    EXPECT_EQ(lightningrefill::secondsToNext({10, t0 + 1000}, t0), kRefillSeconds) << "clock set back";
    // A dry player starts an ordinary round (5 lightning) within half an hour.
    EXPECT_EQ(lightningrefill::secondsUntil({0, t0}, 5, t0), 5 * kRefillSeconds);
    EXPECT_LE(5 * kRefillSeconds, 30 * 60);
    EXPECT_EQ(lightningrefill::secondsUntil({2, t0}, 5, t0 + 40), 3 * kRefillSeconds - 40);
    EXPECT_EQ(lightningrefill::secondsUntil({2, t0}, 3, t0 + 40), kRefillSeconds - 40);
    EXPECT_EQ(lightningrefill::secondsUntil({3, t0}, 3, t0), 0);
    EXPECT_EQ(lightningrefill::secondsUntil({0, t0}, kRefillCap + 1, t0), -1);
}

// The game data on an in-memory save, started again as the program is.
class LightningRefillTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        engine::KeyValueStore::purgeShared();
        sink_ = engine::addLogSink([this](const std::string& l) { log_.push_back(l); });
    }
    void TearDown() override {
        GameData::purgeShared();
        UserRecord::purge();
        engine::KeyValueStore::purgeShared();
        engine::removeLogSink(sink_);
        HeadlessFixture::TearDown();
    }
    static GameData* restart() {
        GameData::purgeShared();
        UserRecord::purge();
        return GameData::shared();
    }
    // Seconds of wall-clock time with the game closed, then a start.
    static GameData* restartAfter(int64_t seconds) {
        GameData::purgeShared();
        UserRecord::purge();
        Clock::setVirtualWallSeconds(Clock::wallSeconds() + seconds);
        return GameData::shared();
    }
    static engine::KeyValueStore& store() { return engine::KeyValueStore::shared(); }
    static int savedLightning() { return store().getIntegerForKey("totalLightning", -1); }
    bool logged(const std::string& part) const {
        for (const auto& l : log_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> log_;
    int sink_ = -1;
};

TEST_F(LightningRefillTest, ADrySaveRefillsAtThePaceUpToTheCapAndNoFurther) {
    GameData* d = GameData::shared();
    ASSERT_EQ(d->getTotalLightning(), 50);
    EXPECT_EQ(d->lightningWait(), -1) << "a fresh install is full";
    EXPECT_FALSE(store().getRaw(GameData::kLightningStampKey)) << "nothing to count, nothing written";
    d->setTotalLightning(0);
    EXPECT_EQ(store().getRaw(GameData::kLightningStampKey), std::to_string(Clock::wallSeconds()))
        << "dropping below the cap starts the count, saved with the amount";
    EXPECT_EQ(d->lightningWait(), kRefillSeconds);
    EXPECT_EQ(d->lightningWaitFor(5), 5 * kRefillSeconds);

    d = restartAfter(kRefillSeconds - 1);
    EXPECT_EQ(d->getTotalLightning(), 0);
    EXPECT_EQ(d->lightningWait(), 1);
    d = restartAfter(1);
    EXPECT_EQ(d->getTotalLightning(), 1);
    EXPECT_EQ(savedLightning(), 1) << "what came back is saved at once";
    EXPECT_TRUE(logged("1 lightning came back while the game was closed"));
    // While the game runs, the time passes on its clock.
    advanceSeconds(float(4 * kRefillSeconds) - 0.5f);
    EXPECT_EQ(d->refillLightning(), 3);
    EXPECT_EQ(d->getTotalLightning(), 4);
    advanceSeconds(0.5f);
    EXPECT_EQ(d->refillLightning(), 1);
    EXPECT_EQ(d->getTotalLightning(), 5) << "an ordinary round after 25 minutes";
    EXPECT_EQ(d->lightningWaitFor(5), 0);

    d = restartAfter(100LL * kRefillSeconds);
    EXPECT_EQ(d->getTotalLightning(), 50);
    EXPECT_EQ(savedLightning(), 50);
    EXPECT_EQ(d->lightningWait(), -1);
    d = restartAfter(7LL * 86400);
    EXPECT_EQ(d->getTotalLightning(), 50) << "never above the cap";

    // Rewards may take it above the cap; nothing comes there, and spending below starts anew.
    d->setTotalLightning(53);
    d = restartAfter(3LL * kRefillSeconds);
    EXPECT_EQ(d->getTotalLightning(), 53);
    d->setTotalLightning(48);
    d = restartAfter(kRefillSeconds - 10);
    EXPECT_EQ(d->getTotalLightning(), 48) << "counted from the spend, not from the stamp of long ago";
    d = restartAfter(10);
    EXPECT_EQ(d->getTotalLightning(), 49);
}

TEST_F(LightningRefillTest, AClockSetEitherWayNeitherFreezesNorPaysBeyondTheCap) {
    GameData* d = GameData::shared();
    d->setTotalLightning(10);
    advanceSeconds(200);
    // Set back a day: the refill goes on from now instead of standing still for a day.
    Clock::setVirtualWallSeconds(Clock::wallSeconds() - 86400);
    EXPECT_EQ(d->refillLightning(), 0);
    EXPECT_EQ(d->lightningWait(), kRefillSeconds) << "the part waited before the jump is lost, nothing more";
    EXPECT_EQ(store().getRaw(GameData::kLightningStampKey), std::to_string(Clock::wallSeconds()));
    d = restartAfter(kRefillSeconds);
    EXPECT_EQ(d->getTotalLightning(), 11);
    // Set forward ten years: the cap, not ten years of lightning.
    d = restartAfter(10LL * 365 * 86400);
    EXPECT_EQ(d->getTotalLightning(), 50);
    // And back again to where it was: nothing is taken away, and it is full.
    d->setTotalLightning(20);
    d = restartAfter(-10LL * 365 * 86400);
    EXPECT_EQ(d->getTotalLightning(), 20);
    d = restartAfter(kRefillSeconds);
    EXPECT_EQ(d->getTotalLightning(), 21);
}

TEST_F(LightningRefillTest, OlderSavesAndDamagedStampsCountFromTheirFirstStart) {
    // A save from before lightning came back: 20 lightning, no stamp.
    store().setIntegerForKey("totalLightning", 20);
    GameData* d = restart();
    EXPECT_EQ(d->getTotalLightning(), 20);
    EXPECT_EQ(store().getRaw(GameData::kLightningStampKey), std::to_string(Clock::wallSeconds()));
    d = restartAfter(kRefillSeconds);
    EXPECT_EQ(d->getTotalLightning(), 21);

    store().setStringForKey(GameData::kLightningStampKey, "soon");
    d = restartAfter(10LL * kRefillSeconds);
    EXPECT_EQ(d->getTotalLightning(), 21) << "a stamp that cannot be read pays nothing";
    EXPECT_TRUE(logged("\"lightningRefillAt\" cannot be read"));
    EXPECT_EQ(d->lightningWait(), kRefillSeconds);
    advanceSeconds(float(kRefillSeconds));
    EXPECT_EQ(d->refillLightning(), 1) << "and counting goes on from that start";
    EXPECT_EQ(store().getRaw(GameData::kLightningStampKey), std::to_string(Clock::wallSeconds()));
}

}  // namespace

// Lightning coming back, as the screens show it: the wait under the counters of the camp (seen
// over the depth and skill choices) and of the level choice, the wait on the "not enough
// lightning" notices of the start and of bought time, and a dry player starting again.
#include <gtest/gtest.h>

#include "Dialog.h"
#include "LightningRefill.h"
#include "LightningTimer.h"
#include "UILevelChoice.h"
#include "UITimeIsUpLayer.h"
#include "VisitFixture.h"
#include "engine/base/Clock.h"

namespace {

using lightningrefill::kRefillSeconds;

class LightningScreensTest : public VisitFixture {
protected:
    // Wall-clock time passing with the game open (its frames run on).
    void waitSeconds(float seconds) { advanceSeconds(seconds); }
    static bool shows(const engine::Node* node) {
        if (!node) return false;
        for (; node; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }
    // The wall clock read from a whole second on, so that waits below are exact.
    static void startWallClock() { engine::Clock::setVirtualWallSeconds(engine::Clock::kVirtualWallStart); }
};

TEST_F(LightningScreensTest, CampCountersShowTheNextLightningWhileBelowTheCap) {
    GameData::shared()->setLayerData(0, 1, 0, 0);
    UIGaming* camp = enterPlace(0);
    LightningTimer* timer = camp->getLightningTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isVisible()) << "a full player waits for nothing";
    EXPECT_EQ(timer->getWaitText(), "");

    startWallClock();
    GameData::shared()->setTotalLightning(3);
    camp->updateData();
    EXPECT_TRUE(shows(timer));
    EXPECT_EQ(timer->getWaitText(), "5:00");
    // Under the lightning bar, clear of the counter and of the music button.
    EXPECT_EQ(timer->getPosition(), engine::Vec2(350, 800 - 66));
    waitSeconds(61.5f);
    EXPECT_EQ(timer->getWaitText(), "3:59");
    EXPECT_EQ(counterText(3), "3");
    waitSeconds(float(kRefillSeconds) - 61.f);
    EXPECT_EQ(lightning(), 4) << "the refill runs while the camp is up";
    EXPECT_EQ(counterText(3), "4");
    EXPECT_EQ(timer->getWaitText(), "5:00");

    // Over the skill choice the camp's counters stay in view, with the wait.
    chooseLayer(1);
    ASSERT_TRUE(gaming()->isSkillLayerShowing());
    EXPECT_TRUE(shows(timer));
    EXPECT_EQ(screenCentre(timer).y, 800 - 66);

    // Full again: the wait goes away.
    GameData::shared()->setTotalLightning(50);
    waitSeconds(0.3f);
    EXPECT_FALSE(timer->isVisible());
}

TEST_F(LightningScreensTest, LevelChoiceCountersShowTheNextLightning) {
    startWallClock();
    GameData::shared()->setTotalLightning(0);
    waitSeconds(100);
    auto* choice = UILevelChoice::create(0);
    ASSERT_NE(choice, nullptr);
    runNode(choice);
    LightningTimer* timer = choice->getLightningTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(shows(timer));
    EXPECT_EQ(timer->getWaitText(), "3:20");
    waitSeconds(200.5f);
    auto* counter = choice->getInfoLabels()->at<engine::DigitLabel>(1);
    EXPECT_EQ(counter->getString(), "1");
    EXPECT_EQ(timer->getWaitText(), "5:00");
}

TEST_F(LightningScreensTest, NoticesOfTooLittleLightningSayHowLongUntilEnough) {
    GameData* data = GameData::shared();
    data->setLayerData(0, 1, 0, 0);
    startWallClock();
    data->setTotalLightning(2);
    waitSeconds(40);
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(1);
    tapNode(skills->getStartBtn());
    advanceFrames(2);
    auto* notice = findFirst<Dialog>(skills);
    ASSERT_NE(notice, nullptr);
    auto* wait = findFirst<LightningTimer>(notice);
    ASSERT_NE(wait, nullptr) << "the start's notice gives the wait beside its picture";
    EXPECT_TRUE(shows(wait));
    EXPECT_EQ(wait->getWaitText(), "14:20") << "three more for a start of 5, the first 40 s on its way";
    waitSeconds(60);
    EXPECT_EQ(wait->getWaitText(), "13:20");
    tapNode(notice->getBtnPositive());
    advanceSeconds(0.2f);
    EXPECT_EQ(lightning(), 2);

    // The bought time's notice: 3 lightning.
    data->setTotalLightning(10);
    ASSERT_NE(playRound(1), nullptr);
    startWallClock();
    data->setTotalLightning(50);
    data->setTotalLightning(1);
    UIGaming* camp = gaming();
    data->setRemaindTime(1);
    advanceSeconds(2.4f);
    auto* timeUp = dynamic_cast<UITimeIsUpLayer*>(camp->getChildByTag(UIGaming::kTimeUpTag));
    ASSERT_NE(timeUp, nullptr);
    tapNode(timeUp->getAddTimeBtn());
    auto* timeNotice = findFirst<Dialog>(timeUp);
    ASSERT_NE(timeNotice, nullptr);
    wait = findFirst<LightningTimer>(timeNotice);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getWaitText(), "9:58") << "two more, counted from 2 s before the clock ran out";
    EXPECT_EQ(lightning(), 1);
    // Once time has brought enough, the wait goes and the time can be bought.
    waitSeconds(float(2 * kRefillSeconds));
    EXPECT_FALSE(wait->isVisible());
    EXPECT_EQ(lightning(), 3);
    tapNode(timeNotice->getBtnPositive());
    advanceSeconds(0.2f);
    tapNode(timeUp->getAddTimeBtn());
    EXPECT_EQ(lightning(), 0);
    EXPECT_EQ(camp->getChildByTag(UIGaming::kTimeUpTag), nullptr);
}

TEST_F(LightningScreensTest, ADryPlayerStartsAnOrdinaryRoundWithinHalfAnHour) {
    GameData* data = GameData::shared();
    data->setLayerData(0, 1, 0, 0);
    startWallClock();
    data->setTotalLightning(0);
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(1);
    ASSERT_EQ(UISkillChoice::startCost(), 5);
    // The game left open, or closed: the wall clock moves the same way for the refill.
    engine::Clock::setVirtualWallSeconds(engine::Clock::kVirtualWallStart + 5 * kRefillSeconds - 1);
    advanceFrames(1);
    tapNode(skills->getStartBtn());
    advanceFrames(2);
    ASSERT_NE(findFirst<Dialog>(skills), nullptr) << "one second short";
    tapNode(findFirst<Dialog>(skills)->getBtnPositive());
    advanceSeconds(0.2f);
    engine::Clock::setVirtualWallSeconds(engine::Clock::wallSeconds() + 1);
    tapNode(skills->getStartBtn());
    advanceSeconds(6);
    EXPECT_NE(gaming()->getPlayfield(), nullptr);
    EXPECT_EQ(gaming()->getPositionY(), 800) << "the round is on";
    EXPECT_EQ(lightning(), 0);
    EXPECT_LE(5 * kRefillSeconds, 30 * 60);
}

}  // namespace

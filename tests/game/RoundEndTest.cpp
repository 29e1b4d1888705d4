// The screens after a round: time-up, pass and failure, the appraisal of unknown finds, the
// backpack after it, and the grade evaluation with its routes out, from prepared round values.
#include <gtest/gtest.h>

#include "Dialog.h"
#include "UIBackpack.h"
#include "UIFailed.h"
#include "UIGradeEvaluate.h"
#include "UILevelChoice.h"
#include "UIPass.h"
#include "UITimeIsUpLayer.h"
#include "UIUnknownGoodsTesting.h"
#include "VisitFixture.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "myAction.h"

namespace {

using engine::Vec2;

// Both finders search afresh at each call, so a closed screen reads as null and no stale pointer
// is kept between steps.
class RoundEndTest : public VisitFixture {
protected:
    UIGradeEvaluate* grade() const { return findFirst<UIGradeEvaluate>(); }
    UIUnknownGoodsTesting* appraisal() const { return findFirst<UIUnknownGoodsTesting>(); }
    // Until the grade's back button shows (it waits for the whole sequence).
    void waitForGradeEnd() {
        // The screen is looked up again on each pass, so the loop ends if it closes, and 600
        // frames cap the wait so that a stuck sequence ends in a failed expectation and not a
        // hang.
        for (int i = 0; i < 600 && grade() && !grade()->getBackBtn()->isVisible(); ++i) advanceFrames(1);
        advanceSeconds(0.7f);
    }
};

// One camp serves both cases. The paid case has to run first and close its panel, because the
// second case finds its own panel under the same tag.
TEST_F(RoundEndTest, TimeUpBuysTwentySecondsForThreeLightningOrShowsTheNotice) {
    GameData::shared()->setTotalLightning(8);
    ASSERT_NE(playRound(1), nullptr);
    UIGaming* camp = gaming();
    struct Case {
        int lightning;
        bool bought;
        int after;
    };
    // Three lightning is exactly the price and leaves 0. With 2 the purchase is refused and the 2
    // stay untouched.
    for (const Case& c : {Case{3, true, 0}, Case{2, false, 2}}) {
        GameData::shared()->setTotalLightning(c.lightning);
        // Starting from 0 makes the later check exact: 20 seconds left means 20 were bought, and 0
        // means nothing was added.
        GameData::shared()->setRemaindTime(0);
        camp->updateData();
        camp->showTimeIsUpLayer();
        advanceSeconds(0.4f);
        auto* timeUp = dynamic_cast<UITimeIsUpLayer*>(camp->getChildByTag(UIGaming::kTimeUpTag));
        ASSERT_NE(timeUp, nullptr);
        tapNode(timeUp->getAddTimeBtn());
        EXPECT_EQ(lightning(), c.after);
        EXPECT_EQ(counterText(3), std::to_string(c.after));
        if (c.bought) {
            EXPECT_EQ(camp->getChildByTag(UIGaming::kTimeUpTag), nullptr) << "play resumes";
            EXPECT_EQ(GameData::shared()->getRemaindTime(), 20);
            continue;
        }
        EXPECT_EQ(GameData::shared()->getRemaindTime(), 0);
        // The notice is searched for below the panel, not in the whole scene, so another dialog
        // elsewhere could not satisfy the check.
        auto* notice = findFirst<Dialog>(timeUp);
        ASSERT_NE(notice, nullptr);
        tapNode(notice->getBtnPositive());
        advanceSeconds(0.2f);
        EXPECT_EQ(findFirst<Dialog>(timeUp), nullptr);
        EXPECT_EQ(camp->getChildByTag(UIGaming::kTimeUpTag), timeUp) << "the panel stays";
        // Earlier taps may have left sounds in the record. Clearing it here makes the count of
        // effect 10 cover the back button alone.
        sound().clear();
        tapNode(timeUp->getBackBtn());
        // Status 3 is the failed round, the same value the failure cases below prepare.
        EXPECT_EQ(GameData::shared()->getPassStatus(), 3);
        EXPECT_EQ(camp->getChildByTag(UIGaming::kTimeUpTag), nullptr);
        EXPECT_EQ(effectsPlayed(10), 1);
    }
}

TEST_F(RoundEndTest, PassAndFailureHandOverToTheGradeAfterTheirPauses) {
    struct Case {
        bool pass;
        int sound;
        float before, after;  // seconds still on the overlay, then gone
    };
    // The two waits bracket the handover. The pass overlay must still stand at 1.9 s and be gone
    // by 2.1 s, the failure overlay at 0.5 s and 0.7 s.
    for (const Case& c : {Case{true, 15, 1.9f, 0.2f}, Case{false, 9, 0.5f, 0.2f}}) {
        UIGaming* camp = campAfterRound(1, 2);
        // The arguments are score, dug gold, stars and pass status, where 1 is passed and 3 is
        // failed.
        prepareRound(100, 0, 1, c.pass ? 1 : 3);
        sound().clear();
        if (c.pass)
            camp->showGamePassLayer();
        else
            camp->showGameFailedLayer();
        EXPECT_EQ(effectsPlayed(c.sound), 1);
        advanceSeconds(c.before);
        EXPECT_EQ(grade(), nullptr);
        EXPECT_TRUE(c.pass ? findFirst<UIPass>() != nullptr : findFirst<UIFailed>() != nullptr);
        advanceSeconds(c.after);
        EXPECT_EQ(findFirst<UIPass>(), nullptr);
        EXPECT_EQ(findFirst<UIFailed>(), nullptr);
        ASSERT_NE(grade(), nullptr) << "no find: straight to the grade";
        EXPECT_EQ(appraisal(), nullptr);
        // While the grade is up the camp below must not be operable: the treasure button is
        // disabled and the back button stands left of the screen, at a negative x.
        EXPECT_FALSE(camp->getTreasureGoodsBtn()->getEnable());
        EXPECT_LT(camp->getBackBtn()->getPositionX(), 0);
    }
}

TEST_F(RoundEndTest, AFindFlagWithoutAFindGoesToTheGradeRatherThanAnEmptyAppraisal) {
    UIGaming* camp = campAfterRound(0, 3);
    prepareRound(0, 0, 0, 3);
    // The flag is raised by hand with no finds prepared, so flag and list disagree. The camp has
    // to go by the list, or the player would face an appraisal with no card.
    GameData::shared()->setIsDigUnknowGoods(true);
    camp->showUnknownGoodsTestingLayer();
    advanceSeconds(1.1f);
    EXPECT_EQ(appraisal(), nullptr);
    EXPECT_NE(grade(), nullptr);
}

// The score label counts down in ticks, and the payout follows when the drain is over. The frames
// are stepped one by one because both the number of ticks and the last value shown before the
// payout matter.
TEST_F(RoundEndTest, GradeDrainsTheScoreAndPaysGoldAndLightningOnce) {
    struct Case {
        int place, layer, score, dugGold, stars, status;
        // The step is the score divided by 30 in whole numbers, but at least 1, and lastTick is
        // what 30 such steps leave: 1000 / 30 = 33 and 1000 - 990 = 10. Gold is the dug gold plus
        // a share of the score, so 7 dug with 1000 points make 9, and 5 dug with 600 points make
        // 6.
        int step, lastTick, gold, bolts;
    };
    const Case cases[] = {
        {1, 4, 1000, 7, 2, 3, 33, 10, 9, 2},  // 30 ticks of 33 end at 10; 2 gold from the score
        {1, 4, 12, 0, 0, 3, 1, 0, 0, 0},      // 12 ticks of 1 pay no score gold
        {1, 4, 29, 0, 1, 3, 1, 0, 0, 1},      // below 30 a tick takes 1
        {1, 4, 31, 0, 1, 3, 1, 1, 0, 1},      // from 30 on there are 30 ticks
        {2, 0, 600, 5, 1, 1, 20, 0, 6, 5},    // dug through: 5 lightning whatever the stars
        {0, 0, 600, 5, 3, 1, 20, 0, 6, 0},    // the first layer pays no lightning
    };
    for (const Case& c : cases) {
        UIGaming* camp = campAfterRound(c.place, c.layer);
        prepareRound(c.score, c.dugGold, c.stars, c.status);
        // Balances carry over from one case to the next, so each case is measured against its own
        // starting values.
        const int gold0 = gold(), bolts0 = lightning();
        camp->showGradeEvaluateLayer();
        UIGradeEvaluate* g = grade();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getScoreStep(), c.step);
        int ticks = 0;
        std::string lastTick;
        // A changed label counts as a tick only while the payout is still due. With 1000 points
        // the jump from 10 to 0 comes with the payout and is left out, which keeps the count at
        // 30.
        for (int i = 0; i < 400 && !g->isPaidOut(); ++i) {
            const std::string before = g->getScoreLabel()->getString();
            advanceFrames(1);
            if (!g->isPaidOut() && g->getScoreLabel()->getString() != before) {
                ++ticks;
                lastTick = g->getScoreLabel()->getString();
            }
        }
        ASSERT_TRUE(g->isPaidOut());
        // Below 30 points there is one tick a point, so 12 points take 12 ticks. From 30 points on
        // the count is fixed at 30 and the step grows instead.
        EXPECT_EQ(ticks, c.score < 30 ? c.score : 30) << "score " << c.score;
        if (c.score >= 30) {
            EXPECT_EQ(lastTick, std::to_string(c.lastTick));
        }
        EXPECT_EQ(g->getScoreLabel()->getString(), "0");
        EXPECT_EQ(gold(), gold0 + c.gold) << "score " << c.score;
        EXPECT_EQ(lightning(), bolts0 + c.bolts) << "place " << c.place << " layer " << c.layer;
        EXPECT_EQ(store().getIntegerForKey("totalGold"), gold0 + c.gold) << "saved at once";
        EXPECT_EQ(store().getIntegerForKey("totalLightning"), bolts0 + c.bolts);
        EXPECT_EQ(g->getDigLabel(0)->getString(), std::to_string(c.gold));
        EXPECT_EQ(g->getDigLabel(1)->getString(), std::to_string(c.bolts));
        // Being paid out is not the end of the sequence: the button stays hidden until the rest
        // has played, which waitForGradeEnd then sits through.
        EXPECT_FALSE(g->getBackBtn()->isVisible()) << "no way out in the middle of the sequence";
        waitForGradeEnd();
        EXPECT_EQ(g->getShownStars(), c.stars);
        EXPECT_TRUE(g->getBackBtn()->isVisible());
        EXPECT_EQ(counterText(1), std::to_string(gold()));
        EXPECT_EQ(counterText(3), std::to_string(lightning()));

        // A second grade screen of the same round finds nothing left to pay.
        camp->showGradeEvaluateLayer();
        // Four seconds give a second payout time to show up. The balances are still compared with
        // the values from before the first screen.
        advanceSeconds(4);
        EXPECT_EQ(gold(), gold0 + c.gold);
        EXPECT_EQ(lightning(), bolts0 + c.bolts);
    }
}

TEST_F(RoundEndTest, LeavingTheGradeFollowsTheUnlocks) {
    struct Case {
        int place, layer;
        bool nextPlaceOpen, placeUnlocked;
        // Four routes are covered. Layer 5 returns to its own place; layer 19 moves on to place 2
        // if that is open and stays in place 1 if not; a newly unlocked place leads to the level
        // choice instead.
        int depthPlace;  // the depth choice's place, or -1 for the level choice
    };
    const Case cases[] = {{1, 5, false, false, 1}, {1, 19, true, false, 2}, {1, 19, false, false, 1},
                          {1, 19, true, true, -1}};
    for (const Case& c : cases) {
        GameData* data = GameData::shared();
        // For the first layer of place 2, -1 stands for closed and 0 for open. The highest
        // unlocked place is set to match, so the two records agree.
        data->setLayerData(2, 0, 0, c.nextPlaceOpen ? 0 : -1);
        data->setUnlockMaxPlace(c.nextPlaceOpen ? 2 : 1);
        UIGaming* camp = campAfterRound(c.place, c.layer);
        prepareRound(0, 0, 0, 3);
        data->setUnlockPlace(c.placeUnlocked);
        camp->showGradeEvaluateLayer();
        waitForGradeEnd();
        ASSERT_NE(grade(), nullptr);
        tapNode(grade()->getBackBtn());
        advanceSeconds(0.7f);
        if (c.depthPlace < 0) {
            auto* levels = findFirst<UILevelChoice>();
            ASSERT_NE(levels, nullptr);
            // The level choice must already be centred on index 2, the place that has just opened,
            // with its unlock animation under way.
            EXPECT_EQ(levels->checkCenterBtnIndex(), 2);
            EXPECT_TRUE(levels->isUnlockAnimationRunning());
            continue;
        }
        EXPECT_EQ(grade(), nullptr);
        ASSERT_NE(depthChoice(), nullptr) << "layer " << c.layer;
        EXPECT_EQ(data->getCurPlace(), c.depthPlace) << "layer " << c.layer;
        // The grade had moved this button off the left edge. Leaving must bring it back to x = 70,
        // or the camp would have no visible way out.
        EXPECT_EQ(camp->getBackBtn()->getPositionX(), 70);
    }
}

// The centre is (265, 467) and the node starts 20 above it. A quarter turn clockwise takes it to
// the right of the centre, at (285, 467); turning the other way would give x = 245.
TEST_F(RoundEndTest, CircleActionStartsAtTheTopAndTurnsClockwise) {
    engine::Node* glass = engine::Node::create();
    // No parent holds the node, so the test keeps its own reference until the release at the end.
    glass->retain();
    glass->setPosition(265, 487);
    myAction* circle = myAction::create(1.5f, Vec2(265, 467));
    // The action is started and updated by hand, without the scheduler. The argument of update is
    // a fraction of the whole turn, not seconds, so 0.25 is a quarter whatever the duration.
    circle->startWithTarget(glass);
    EXPECT_EQ(circle->getRadius(), 20);
    circle->update(0);
    EXPECT_FLOAT_EQ(glass->getPositionX(), 265);
    EXPECT_FLOAT_EQ(glass->getPositionY(), 487);
    circle->update(0.25f);
    EXPECT_NEAR(glass->getPositionX(), 285, 0.01);
    EXPECT_NEAR(glass->getPositionY(), 467, 0.05);
    circle->stop();
    glass->release();
}

class AppraisalTest : public RoundEndTest {
protected:
    // Each chance makes one card. The round itself is worth nothing (no score, gold or stars,
    // status failed), so changes in gold come from the appraisal alone. The result is null if the
    // screen did not open.
    UIUnknownGoodsTesting* openAppraisal(std::initializer_list<int> chances, int place = 1) {
        UIGaming* camp = campAfterRound(place, 2);
        prepareRound(0, 0, 0, 3);
        prepareFinds(chances);
        camp->showUnknownGoodsTestingLayer();
        advanceSeconds(1.1f);
        return appraisal();
    }
    // One appraisal from the press until the next card is up (or the screen has gone).
    void appraise() {
        tapNode(appraisal()->getIdentifyBtn());
        advanceSeconds(5);
    }
    // A missing label gives "(none)", so a comparison fails with readable text and not a null
    // access. The card itself must exist.
    std::string countLabel() const {
        auto* label = dynamic_cast<engine::DigitLabel*>(appraisal()->getCard()->getChildByTag(UIUnknownGoodsTesting::kCountTag));
        return label ? label->getString() : "(none)";
    }
    // Each place owns three consecutive treasures: place 1 has numbers 3, 4 and 5.
    static int fragmentsOfPlace(int place) {
        int n = 0;
        for (int i = 3 * place; i < 3 * place + 3; ++i) n += GameData::shared()->getTreasureGoods(i)->getFragmentsNum();
        return n;
    }
};

TEST_F(AppraisalTest, ASureFindGivesAMissingFragmentOfThePlaceThenTheBackpackOpensOnIt) {
    UIUnknownGoodsTesting* screen = openAppraisal({99});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(countLabel(), ":1");
    const int gold0 = gold();
    appraise();
    // The fee is 300, and a won fragment brings no gold back, so the difference is exact.
    EXPECT_EQ(gold(), gold0 - 300);
    EXPECT_EQ(store().getIntegerForKey("totalGold"), gold0 - 300);
    EXPECT_EQ(fragmentsOfPlace(1), 1);
    EXPECT_EQ(appraisal(), nullptr);
    auto* backpack = findFirst<UIBackpack>();
    ASSERT_NE(backpack, nullptr);
    EXPECT_EQ(backpack->getBackType(), UIBackpack::kBackAfterAppraisal);
    // The fragment may belong to treasure 3, 4 or 5. Page 1 is right for all of them, because a
    // page goes with a place.
    EXPECT_EQ(backpack->getPage(), 1) << "on the treasure of the fragment";
    EXPECT_FALSE(GameData::shared()->getIsDigUnknowGoods());

    // The way out is taken to be the last button that findAll returns, so a button added behind it
    // in the backpack would break this step.
    tapNode(findAll<SpriteButton>(backpack).back());
    advanceSeconds(0.4f);
    EXPECT_EQ(findFirst<UIBackpack>(), nullptr);
    EXPECT_NE(grade(), nullptr) << "the backpack after the appraisal leads to the grade";
}

TEST_F(AppraisalTest, CompleteTreasuresOfThePlaceTurnEveryFindIntoGold) {
    // With treasures 3 to 5 complete, place 1 has no fragment left to give, and even a sure find
    // must pay gold.
    for (int type = 3; type < 6; ++type) completeGoods(type);
    openAppraisal({99, 99});
    EXPECT_EQ(countLabel(), ":2");
    const int gold0 = gold();
    appraise();
    const int afterFirst = gold();
    // The fee goes first and 50 to 79 gold come back: a balance of 1000 would end between 750 and
    // 779.
    EXPECT_GE(afterFirst - (gold0 - 300), 50);
    EXPECT_LE(afterFirst - (gold0 - 300), 79);
    EXPECT_EQ(counterText(1), std::to_string(afterFirst));
    ASSERT_NE(appraisal(), nullptr);
    EXPECT_EQ(countLabel(), ":1");
    appraise();
    EXPECT_EQ(appraisal(), nullptr);
    EXPECT_EQ(findFirst<UIBackpack>(), nullptr);
    EXPECT_NE(grade(), nullptr) << "no fragment: the grade";
}

TEST_F(AppraisalTest, FragmentsAreDrawnOnlyFromWhatIsMissing) {
    // Treasure 0 lacks one fragment, 1 and 2 are complete: every sure find fills that gap once.
    TreasureGoods* goods = GameData::shared()->getTreasureGoods(0);
    goods->getFragments()->removeAllObjects();
    for (int f = 0; f < goods->getMaxFragmentsNum(); ++f)
        if (f != 1) goods->addFragment(f);
    completeGoods(1);
    completeGoods(2);
    // Three appraisals cost 900, so the identify button cannot be blocked for want of gold during
    // this test.
    GameData::shared()->setTotalGold(10000);
    openAppraisal({99, 99, 99}, 0);
    appraise();
    EXPECT_TRUE(goods->isCompleteItem());
    EXPECT_EQ(goods->getFragmentsNum(), goods->getMaxFragmentsNum());
    appraise();
    appraise();
    EXPECT_EQ(goods->getFragmentsNum(), goods->getMaxFragmentsNum()) << "never overfilled";
    // The fragment came with the first card and the other two gave none. The screen has to
    // remember the gain until the last card to choose the backpack over the grade.
    auto* backpack = findFirst<UIBackpack>();
    ASSERT_NE(backpack, nullptr) << "a fragment was gained on this screen";
    EXPECT_EQ(backpack->getPage(), 0);
}

// A chance of 0 still wins one draw in 100, just as 99 wins them all. Of 2000 tries about 20
// should win, and the bounds accept 7 to 59. The fixed seed makes the run repeatable.
TEST_F(AppraisalTest, ChanceZeroSucceedsOnceInAHundred) {
    int fragments = 0;
    const int tries = 2000;
    engine::seedRandom(7);
    for (int i = 0; i < tries; ++i) {
        prepareFinds({0});
        UIUnknownGoodsTesting* screen = UIUnknownGoodsTesting::create();
        ASSERT_NE(screen, nullptr);
        // The fragments of place 1 are emptied on each try, so earlier wins cannot fill the
        // treasures and change what a win can give.
        GameData::shared()->getTreasureGoods(3)->getFragments()->removeAllObjects();
        GameData::shared()->getTreasureGoods(4)->getFragments()->removeAllObjects();
        GameData::shared()->getTreasureGoods(5)->getFragments()->removeAllObjects();
        GameData::shared()->setCurPlace(1);
        screen->identifyGoods();
        // The result is read with no frame in between: the draw is settled inside identifyGoods,
        // not when its animation ends.
        fragments += screen->isDrawWon();
        if (i % 100 == 0) advanceFrames(1);
    }
    EXPECT_GT(fragments, tries / 100 / 3);
    EXPECT_LT(fragments, tries / 100 * 3);
}

TEST_F(AppraisalTest, WithTooLittleGoldOnlyThrowingAwayWorks) {
    // One coin short of the fee of 300. The gold is set before the screen opens, as the button is
    // checked right after opening.
    GameData::shared()->setTotalGold(299);
    UIUnknownGoodsTesting* screen = openAppraisal({50, 50});
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->getIdentifyBtn()->getEnable());
    tapNode(screen->getIdentifyBtn());
    advanceSeconds(3);
    EXPECT_EQ(gold(), 299);
    EXPECT_EQ(countLabel(), ":2");
    tapNode(screen->getAbandonBtn());
    // The count falls with the tap itself, before the next card has moved in.
    EXPECT_EQ(countLabel(), ":1");
    advanceSeconds(0.7f);
    ASSERT_EQ(appraisal(), screen);
    tapNode(screen->getAbandonBtn());
    advanceSeconds(0.7f);
    EXPECT_EQ(appraisal(), nullptr);
    EXPECT_NE(grade(), nullptr);
    EXPECT_EQ(gold(), 299);
}

TEST_F(AppraisalTest, ExactlyTheFeeAppraisesOnceAndThenNoMore) {
    GameData::shared()->setTotalGold(300);
    UIUnknownGoodsTesting* screen = openAppraisal({0, 0});
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(gold(), 300);
    // The fee is compared inclusively: a balance of exactly 300 is enough.
    EXPECT_TRUE(screen->getIdentifyBtn()->getEnable());
    appraise();
    // The second card keeps the screen open whether or not the first appraisal succeeds, and in
    // both cases less than 300 is left.
    ASSERT_EQ(appraisal(), screen);
    // The fee is taken to the last coin; what a failed appraisal pays back is less than another.
    const int left = gold();
    EXPECT_LT(left, 300);
    EXPECT_EQ(store().getIntegerForKey("totalGold"), left);
    EXPECT_FALSE(screen->getIdentifyBtn()->getEnable()) << "nothing left to pay the next one with";
    tapNode(screen->getIdentifyBtn());
    advanceSeconds(3);
    EXPECT_EQ(gold(), left);
}

TEST_F(AppraisalTest, ThrowingAwayTheLastCardsQuicklyPaysTheRoundOnceAndTakesNoFee) {
    UIUnknownGoodsTesting* screen = openAppraisal({50, 50});
    // openAppraisal prepared a failed round without stars, so the round is set up again, followed
    // by its finds, to have a payout that could be made twice.
    prepareRound(0, 0, 2, 1);  // a dug-through round: 5 lightning
    prepareFinds({50, 50});
    const int gold0 = gold(), bolts0 = lightning();
    tapNode(screen->getAbandonBtn());
    tapNode(screen->getAbandonBtn());
    // The identify button is pressed while the last card flies away.
    screen->onIdentifyPressed(screen->getIdentifyBtn());
    EXPECT_EQ(gold(), gold0) << "no card left: no fee";
    advanceSeconds(8);
    // All grade screens are counted, since findFirst would not reveal a second one opened by the
    // second quick tap.
    EXPECT_EQ(findAll<UIGradeEvaluate>().size(), 1u);
    EXPECT_EQ(lightning(), bolts0 + 5);
    EXPECT_EQ(gold(), gold0);
}

}  // namespace

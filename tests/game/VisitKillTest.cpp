// A visit killed (SIGKILL) at the moments money or progress changes, then started again on the
// same save folder: gold, lightning, stars, records and unlocks must agree with what the
// screens had shown as done, with nothing paid twice and nothing created.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UIGaming2.h"
#include "UIGradeEvaluate.h"
#include "UIUnknownGoodsTesting.h"
#include "VisitFixture.h"
#include "engine/base/Log.h"

namespace {

class VisitKillTest : public SaveFolderVisitFixture {
protected:
    // Runs the steps in a copy of this process started on the save folder, which is killed
    // with SIGKILL right after them; true when the copy got there and died so.
    bool killedAfter(const std::function<void()>& steps) {
        int ready[2];
        if (pipe(ready) != 0) return false;
        store().close();
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            startOnSaveFolder();
            steps();
            char c = 'k';
            if (write(ready[1], &c, 1) != 1) _exit(3);
            raise(SIGKILL);
            _exit(4);
        }
        close(ready[1]);
        char c = 0;
        const bool reached = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // The second layer of the first place, started with the first skill chosen.
    void startLayerTwoWithTheFirstSkill() {
        allColours(0, 1);
        enterPlace(0);
        UISkillChoice* skills = chooseLayer(1);
        tapSkill(0);
        tapNode(skills->getStartBtn());
    }
};

TEST_F(VisitKillTest, KilledAfterChoosingSkillsTheHeldGoldComesBack) {
    startOnSaveFolder();
    GameData::shared()->setTotalGold(5000);
    GameData::shared()->setTotalLightning(9);
    ASSERT_TRUE(killedAfter([this] {
        enterPlace(0);
        chooseLayer(0);
        tapSkill(0);
        tapSkill(1);
        // The two skills hold 300 together. The check proves the gold had really left the total
        // before the kill.
        if (gold() != 4700) _exit(5);
    }));
    startOnSaveFolder();
    EXPECT_EQ(gold(), 5000);
    EXPECT_EQ(lightning(), 9);
    // A second start would show 5300 if the first had not cleared the record of the held gold.
    startOnSaveFolder();
    EXPECT_EQ(gold(), 5000) << "given back once only";
}

TEST_F(VisitKillTest, KilledAfterAnUnlockWhileSkillsAreHeldKeepsTheUnlockPaidOnce) {
    startOnSaveFolder();
    GameData::shared()->setTotalGold(5000);
    ASSERT_TRUE(killedAfter([this] {
        enterPlace(0);
        UISkillChoice* skills = chooseLayer(0);
        tapSkill(0);
        skills->createUnlockSkillLayer(skills->getSkillButton(2), 1);
        skills->onPositivePressed(nullptr);
        // 5000 less 150 for the held skill and 1500 for the unlock is 3350; the next start gives
        // back only the 150, making 3500.
        if (gold() != 5000 - 150 - 1500) _exit(5);
    }));
    startOnSaveFolder();
    EXPECT_EQ(gold(), 5000 - 1500) << "the skill's hold comes back, the unlock stays paid";
    EXPECT_EQ(store().getIntegerForKey("unlockSkill2"), -1);
}

// "Choose skills" stays up for about 1.9 s after start and the playfield rises into view for
// 1 s after that: a stop before it is in view played no round, and the skills' gold comes
// back; the start's lightning stays spent, as the start button took it.
TEST_F(VisitKillTest, KilledDuringTheStartsAnimationGivesTheSkillsGoldBack) {
    struct Case {
        float seconds;
        int gold;
    };
    for (const Case& c : {Case{0.1f, 5000}, Case{1.5f, 5000}, Case{2.5f, 5000}, Case{3.5f, 5000 - 150}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s after start");
        startOnSaveFolder();
        GameData::shared()->setTotalGold(5000);
        GameData::shared()->setTotalLightning(9);
        GameData::shared()->setLayerData(0, 1, 0, 0);
        ASSERT_TRUE(killedAfter([this, c] {
            startLayerTwoWithTheFirstSkill();
            advanceSeconds(c.seconds);
            if (gold() != 5000 - 150 || lightning() != 9 - 5) _exit(5);
        }));
        startOnSaveFolder();
        EXPECT_EQ(gold(), c.gold);
        EXPECT_EQ(lightning(), 9 - 5);
        EXPECT_EQ(store().getIntegerForKey(UISkillChoice::kHeldGoldKey, -1), -1);
    }
}

TEST_F(VisitKillTest, KilledAsSoonAsTheRoundIsInViewKeepsTheSkillsSpent) {
    startOnSaveFolder();
    GameData* data = GameData::shared();
    data->setTotalGold(5000);
    data->setTotalLightning(9);
    data->setLayerData(0, 1, 0, 0);
    ASSERT_TRUE(killedAfter([this] {
        startLayerTwoWithTheFirstSkill();
        // The first frame with the scene raised onto the playfield: the round has begun.
        for (int frame = 0; frame < 600 && !(gaming()->getPlayfield() && gaming()->getPositionY() == 800); ++frame)
            advanceFrames(1);
        if (!gaming()->getPlayfield() || gaming()->getPositionY() != 800) _exit(5);
        advanceFrames(1);
    }));
    startOnSaveFolder();
    EXPECT_EQ(gold(), 5000 - 150) << "the skill went into the round: nothing is given back";
    EXPECT_EQ(lightning(), 9 - 5);
}

TEST_F(VisitKillTest, KilledInTheMiddleOfARoundKeepsItsStakeSpentOnce) {
    startOnSaveFolder();
    GameData* data = GameData::shared();
    data->setTotalGold(5000);
    data->setTotalLightning(9);
    data->setLayerData(0, 1, 0, 1);
    data->setLayerData(0, 1, 1, 12);
    data->setLayerData(0, 2, 0, 0);
    ASSERT_TRUE(killedAfter([this] {
        startLayerTwoWithTheFirstSkill();
        advanceSeconds(6);
        UIGaming2* field = gaming()->getPlayfield();
        if (!field || gaming()->getPositionY() != 800) _exit(5);
        for (int c = 0; c < 8; ++c) {
            const engine::Vec2 p = field->screenPointOfCell(6, c);
            tap(p.x, p.y);
            advanceSeconds(0.5f);
        }
    }));
    startOnSaveFolder();
    EXPECT_EQ(gold(), 5000 - 150) << "the skill went into the round";
    EXPECT_EQ(lightning(), 9 - 5);
    data = GameData::shared();
    EXPECT_EQ(data->getLevelObtainStar(0, 1), 1);
    EXPECT_EQ(data->getLevelMaxDigDepth(0, 1), 12);
    EXPECT_TRUE(data->isLevelUnlocked(0, 2));
    EXPECT_FALSE(data->isLevelUnlocked(0, 3));
}

TEST_F(VisitKillTest, KilledAfterTheGradePayoutKeepsThePayoutAndTheRoundsProgress) {
    startOnSaveFolder();
    GameData* data = GameData::shared();
    data->setTotalGold(1000);
    data->setTotalLightning(4);
    ASSERT_TRUE(killedAfter([this] {
        GameData* d = GameData::shared();
        UIGaming* camp = enterPlace(1);
        d->setCurLayer(3);
        // What the round's end recorded before the results: stars, record, the next layer.
        d->setLayerData(1, 3, 0, 2);
        d->setLayerData(1, 3, 1, 41);
        d->setLayerData(1, 4, 0, 0);
        d->saveData();
        prepareRound(1500, 20, 2, 1);
        camp->showGradeEvaluateLayer();
        UIGradeEvaluate* g = findFirst<UIGradeEvaluate>();
        for (int i = 0; g && i < 600 && !g->isPaidOut(); ++i) advanceFrames(1);
        if (!g || !g->isPaidOut()) _exit(5);
    }));
    startOnSaveFolder();
    EXPECT_EQ(gold(), 1000 + 20 + 3);
    EXPECT_EQ(lightning(), 4 + 5);
    EXPECT_FALSE(GameData::shared()->hasUnpaidWinnings()) << "the start finds nothing left to pay";
    data = GameData::shared();
    EXPECT_EQ(data->getLevelObtainStar(1, 3), 2);
    EXPECT_EQ(data->getLevelMaxDigDepth(1, 3), 41);
    EXPECT_TRUE(data->isLevelUnlocked(1, 4));
}

// The round-end kills: 1000 gold, 9 lightning, a round of layer 2 of the first place (5 to start)
// dug through with a score of 1000 and 40 gold dug, so that its grade pays 42 gold and 5 lightning.
class RoundEndKillTest : public VisitKillTest {
protected:
    static constexpr int kGoldAfter = 1000 + 40 + 1000 / 500, kLightningAfter = 9 - 5 + 5;

    void SetUp() override {
        VisitKillTest::SetUp();
        startOnSaveFolder();
        GameData* data = GameData::shared();
        data->setTotalGold(1000);
        data->setTotalLightning(9);
        data->setLayerData(0, 1, 0, 0);
    }
    // In the killed copy: the round played to its end, which the playfield then records.
    UIGaming2* playToTheEnd() {
        UIGaming2* field = playRound(1);
        if (!field) _exit(5);
        GameData* d = GameData::shared();
        d->setTotalScore(1000);
        d->setTotalDigGold(40);
        d->setPassStatus(1);  // the last row dug out
        return field;
    }
    UIGradeEvaluate* waitForTheGrade() {
        for (int i = 0; i < 600 && !findFirst<UIGradeEvaluate>(); ++i) advanceFrames(1);
        UIGradeEvaluate* g = findFirst<UIGradeEvaluate>();
        if (!g) _exit(6);
        return g;
    }
    // Two starts on the save after the kill: the first pays what was left unpaid, the second nothing.
    void expectPaidOnceOverTwoStarts() {
        startOnSaveFolder();
        EXPECT_EQ(gold(), kGoldAfter);
        EXPECT_EQ(lightning(), kLightningAfter);
        startOnSaveFolder();
        EXPECT_EQ(gold(), kGoldAfter) << "paid once";
        EXPECT_EQ(lightning(), kLightningAfter);
    }
};

TEST_F(RoundEndKillTest, KilledBetweenTheRoundsEndAndItsGradeThePayoutComesAtTheNextStartOnce) {
    ASSERT_TRUE(killedAfter([this] {
        UIGaming2* field = playToTheEnd();
        advanceSeconds(1.0f);
        // The pass overlay is up; the grade has not come.
        if (!field->isRoundOver() || findFirst<UIGradeEvaluate>() || !GameData::shared()->hasUnpaidWinnings()) _exit(7);
    }));
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&](const std::string& l) { lines.push_back(l); });
    startOnSaveFolder();
    engine::removeLogSink(sink);
    EXPECT_EQ(gold(), kGoldAfter) << "the dug gold and a five-hundredth of the score";
    EXPECT_EQ(lightning(), kLightningAfter) << "the start's cost, and a layer dug through";
    EXPECT_FALSE(GameData::shared()->isLevelUnlocked(0, 2)) << "no star, no next layer";
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("is paid now: 42 gold, 5 lightning") != std::string::npos; }),
              lines.end());
    expectPaidOnceOverTwoStarts();
}

TEST_F(RoundEndKillTest, KilledWhileTheGradeCountsDownThePayoutComesAtTheNextStartOnce) {
    ASSERT_TRUE(killedAfter([this] {
        playToTheEnd();
        UIGradeEvaluate* g = waitForTheGrade();
        advanceSeconds(1.5f);  // the score is being drained
        if (g->isPaidOut() || gold() != 1000) _exit(7);
    }));
    expectPaidOnceOverTwoStarts();
}

TEST_F(RoundEndKillTest, KilledInTheMiddleOfThePayoutsWritesThePayoutComesAtTheNextStartOnce) {
    ASSERT_TRUE(killedAfter([this] {
        playToTheEnd();
        UIGradeEvaluate* g = waitForTheGrade();
        // The pay-out's writes made, the transaction they belong to not yet ended.
        store().beginBatch();
        g->onScoreChangeFinished();
        if (gold() != kGoldAfter) _exit(7);
    }));
    // None of the pay-out's writes landed, so the start pays.
    expectPaidOnceOverTwoStarts();
}

TEST_F(RoundEndKillTest, KilledAfterTheGradesPayoutNothingIsPaidAgain) {
    ASSERT_TRUE(killedAfter([this] {
        playToTheEnd();
        UIGradeEvaluate* g = waitForTheGrade();
        for (int i = 0; i < 600 && !g->isPaidOut(); ++i) advanceFrames(1);
        if (!g->isPaidOut() || gold() != kGoldAfter) _exit(7);
    }));
    expectPaidOnceOverTwoStarts();
}

TEST_F(VisitKillTest, KilledAfterAnAppraisalKeepsTheFeeWithItsPrize) {
    startOnSaveFolder();
    GameData::shared()->setTotalGold(1000);
    ASSERT_TRUE(killedAfter([this] {
        UIGaming* camp = enterPlace(2);
        GameData::shared()->setCurLayer(0);
        prepareRound(0, 0, 0, 3);
        // Must follow prepareRound, which empties the finds and clears their flag.
        prepareFinds({99});
        camp->showUnknownGoodsTestingLayer();
        advanceSeconds(1.1f);
        auto* screen = findFirst<UIUnknownGoodsTesting>();
        if (!screen) _exit(5);
        tapNode(screen->getIdentifyBtn());
    }));
    startOnSaveFolder();
    int fragments = 0;
    // The prize may be a fragment of any of types 6 to 8, so they are counted together.
    for (int type = 6; type < 9; ++type) fragments += GameData::shared()->getTreasureGoods(type)->getFragmentsNum();
    EXPECT_EQ(gold(), 700);
    EXPECT_EQ(fragments, 1) << "the fee bought its fragment";
}

}  // namespace

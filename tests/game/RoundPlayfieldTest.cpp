// The round's clock, combo, end and pause on the playfield, alone and inside the game scene: the
// seconds over long frames, the time-up exactly once (after a removal under way), bought time,
// the combo labels, the end-of-round releases with their record, and every pause choice. The
// invariant check runs after every step.
#include <gtest/gtest.h>

#include "ProgressBar.h"
#include "DiamondManager.h"
#include "Skill.h"
#include "SkillRules.h"
#include "TeachingTool.h"
#include "Tool.h"
#include "UIFailed.h"
#include "UIHelp.h"
#include "UIMainMenu.h"
#include "UIPass.h"
#include "UIPause.h"
#include "UITimeIsUpLayer.h"
#include "VisitFixture.h"
#include "Dialog.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"

namespace {

// The values are layer indices counted from 0, and the map number is 101 plus the index: layer 13
// is tile114.
enum FixtureLayer {
    kOpenOverGround = 0,  // tile101
    kSpecials = 2,        // tile103: a star over rows 7-8, columns 3-4
    kEvenRows = 3,        // tile104: 14 rows; after one scroll, row 10 dug out wins
    kSkills = 13,         // tile114
};

class RoundPlayfieldTest : public VisitFixture {
protected:
    // One frame of the given length, as after a stall.
    void longFrame(UIGaming2* field, float seconds) {
        // The whole length goes in as a single step, so several seconds of the clock can end
        // within one frame.
        director()->frame(seconds, nullptr);
        expectConsistent(field);
    }
    // Colours 3 and 4 alternate like a chessboard: row 0 is 34343434 and row 1 is 43434343. No gem
    // matches its neighbour beside, above or below, so a group painted over this is the one group
    // on the painted rows.
    static std::vector<std::string> redPurple(int rows) {
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r) {
            std::string line;
            for (int c = 0; c < 8; ++c) line += char('3' + (r + c) % 2);
            out.push_back(line);
        }
        return out;
    }
    static int left() { return GameData::shared()->getRemaindTime(); }
    // Values seen in these tests: 0 in play, 1 passed, 3 failed, 4 halted by the pause or the
    // time-up, 5 while the bonus clock for bought time shows.
    static int status() { return GameData::shared()->getPassStatus(); }
    // The pause layer's button at a row: 0 continue, 1 restart, 2 help, 3 main menu.
    SpriteButton* pauseButton(int i) const {
        auto* pause = findFirst<UIPause>();
        if (!pause) return nullptr;
        // The rows are told apart by height alone: y is 460, 370, 280 and 190 for rows 0 to 3. If
        // the layout moves, this returns null.
        for (engine::Node* child : pause->getChildren())
            if (auto* b = dynamic_cast<SpriteButton*>(child))
                if (b->getPositionY() == 460 - 90 * i) return b;
        return nullptr;
    }
    // A round of place 0 in the game scene, started as the skill choice starts it.
    UIGaming2* roundInScene(int layer) {
        // The layer has to be chosen before the playfield is created. The 3.2 s after showing it
        // let the entry finish, so the caller gets a field that is ready.
        GameData::shared()->setCurLayer(layer);
        UIGaming* scene = enterPlace(0);
        if (!scene) return nullptr;
        scene->createUIGaming2();
        scene->showUIGaming2();
        advanceSeconds(3.2f);
        return dynamic_cast<UIGaming2*>(scene->getPlayfield());
    }
};

TEST_F(RoundPlayfieldTest, ClockCountsSecondsAndALongFrameEndsEachSecondItHolds) {
    UIGaming2* field = start(kOpenOverGround);
    ASSERT_NE(field, nullptr);
    settle(field);
    const int t0 = left();
    // The run may begin anywhere within a second, so 5 s of play may end four or five of them.
    run(field, 5.0f);
    EXPECT_GE(t0 - left(), 4);
    EXPECT_LE(t0 - left(), 5);
    // The bar lowers by 100/240 % a second and never drifts from the time.
    const float percent = field->getTimeBar()->getPercentage();
    // Within a second the bar glides from the current value to the next. With 200 s left it must
    // lie between 199 / 240 and 200 / 240, that is 82.92 % and 83.33 %.
    EXPECT_LE(percent, left() * 100.0f / 240 + 1e-3f);
    EXPECT_GE(percent, (left() - 1) * 100.0f / 240 - 1e-3f);
    EXPECT_EQ(field->getRemindTimeLabel()->getString(), Tool::createStringTime(left()));

    const int t1 = left();
    // Two whole seconds end in this frame wherever the current one stood. A clock that handled one
    // second a frame would lose the other.
    longFrame(field, 2.0f);
    EXPECT_EQ(left(), t1 - 2) << "both seconds of the stall, no more";
    run(field, 0.5f);

    // Time running out inside a long frame: 0 and the time-up once.
    GameData::shared()->setRemaindTime(1);
    // One second is left but the frame holds two, so the second one must neither take the time
    // below 0 nor ask for the time-up again.
    longFrame(field, 2.0f);
    EXPECT_EQ(left(), 0);
    EXPECT_EQ(status(), 4);
    EXPECT_EQ(field->getRemindTimeLabel()->getString(), "0:00");
    EXPECT_FLOAT_EQ(field->getTimeBar()->getPercentage(), 0);
    EXPECT_FALSE(field->getPauseButton()->getEnable());
    EXPECT_EQ(field->getTimeUpRequests(), 1);
    // Four more seconds pass after the end, enough for a clock still running to raise the count.
    longFrame(field, 2.0f);
    run(field, 2.0f);
    EXPECT_EQ(left(), 0);
    EXPECT_EQ(field->getTimeUpRequests(), 1);
}

// Runs in the real game scene, because the time-up and failure screens themselves are counted
// here, not just the field's requests for them.
TEST_F(RoundPlayfieldTest, TimeUpWaitsForTheRemovalUnderWayAndShowsOnce) {
    UIGaming2* field = roundInScene(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    paint(field, redPurple(6));
    // Three gems of colour 0 at the start of row 0 form the one group, and the tap in column 1
    // takes them all.
    paint(field, {"000"});
    GameData::shared()->setRemaindTime(1);
    tapCell(field, 0, 1);
    ASSERT_EQ(field->getRemovingCount(), 3);
    // The end of the second is called directly, which places it inside the removal without
    // depending on frame timing.
    field->onUpdateTimeMoveFinished();  // the last second ends while the gems go
    EXPECT_EQ(left(), 0);
    EXPECT_EQ(status(), 4);
    EXPECT_TRUE(field->isTimeUpPending());
    while (field->getRemovingCount() > 0) {
        EXPECT_EQ(gaming()->getChildByTag(UIGaming::kTimeUpTag), nullptr) << "not while the removal runs";
        advanceFrames(1);
        expectConsistent(field);
    }
    run(field, 0.1f);
    // Three gems at one point each, with no combo.
    EXPECT_EQ(GameData::shared()->getTotalScore(), 3) << "the removal under way still counts";
    EXPECT_EQ(findAll<UITimeIsUpLayer>().size(), 1u);
    run(field, 2.0f);
    EXPECT_EQ(findAll<UITimeIsUpLayer>().size(), 1u);
    EXPECT_EQ(field->getTimeUpRequests(), 1);

    // Bought time: 20 s on a bonus clock, then the clock runs again and pause comes back.
    GameData::shared()->setTotalLightning(3);
    ASSERT_TRUE(tapNode(findFirst<UITimeIsUpLayer>()->getAddTimeBtn()));
    EXPECT_EQ(left(), 20);
    EXPECT_EQ(status(), 5);
    EXPECT_NE(field->getChildByTag(104), nullptr) << "the clock face";
    // The bonus clock lasts about a second, during which the status is 5 and the 20 s stand still.
    run(field, 1.1f);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(field->getChildByTag(104), nullptr);
    EXPECT_TRUE(field->getPauseButton()->getEnable());
    run(field, 2.5f);
    // 2.5 s of play end two or three seconds, though the fresh second may only just have begun, so
    // 18 or 19 are left. Had the bonus second counted too, it could be fewer.
    EXPECT_LT(left(), 20);
    EXPECT_GE(left(), 18);

    // Giving up at the next time-up ends the round as failed, with one record and one screen.
    GameData::shared()->setRemaindTime(1);
    run(field, 2.1f);
    ASSERT_EQ(findAll<UITimeIsUpLayer>().size(), 1u);
    ASSERT_TRUE(tapNode(findFirst<UITimeIsUpLayer>()->getBackBtn()));
    // The status turns to failed with the tap, while the record and the screen follow within the
    // next second and must come once.
    EXPECT_EQ(status(), 3);
    run(field, 1.0f);
    EXPECT_TRUE(field->isRoundOver());
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(field->getResultRequests(), 1);
    EXPECT_EQ(findAll<UIFailed>().size(), 1u);
    EXPECT_EQ(findAll<UIPass>().size(), 0u);
}

// Two outcomes compete here: the clock has run out, but the removal under way digs the last cell.
// The pending time-up must be dropped in favour of the pass.
TEST_F(RoundPlayfieldTest, ALevelDugOutByTheRemovalUnderWayAtTimeUpIsPassedWithNoTimeUp) {
    UIGaming2* field = start(kEvenRows);
    ASSERT_NE(field, nullptr);
    settle(field);
    // Tile 0 is an open cell. Rows 7 and 9 are cleared one after the other, each followed by the
    // landing check and time for the map to move before the next is touched.
    for (int row : {7, 9}) {
        for (int col = 0; col < 8; ++col) field->getMapBgLayer()->setTileGID(0, engine::Vec2(float(col), float(row)));
        field->checkBottomTileLand();
        advanceSeconds(1.1f);
        settle(field);
    }
    // Both checks guard the setup: the map has come as far as the test needs, and the digging so
    // far has not already won the level.
    ASSERT_EQ(field->getMapLayerUpRow(), -1);
    ASSERT_EQ(status(), 0);
    // Rows 8 and 9 open and filled, row 10 open but for the cell under a column of green gems,
    // whose removal digs it.
    for (int col = 0; col < 8; ++col) {
        field->getMapBgLayer()->setTileGID(0, engine::Vec2(float(col), 8));
        // Column 0 is left out, so the cell at row 10, column 0 is the last one standing between
        // the round and the pass.
        if (col > 0) field->getMapBgLayer()->setTileGID(0, engine::Vec2(float(col), 10));
    }
    field->updateDiamond();
    settle(field);
    std::vector<std::string> colours = redPurple(10);
    colours[0] = colours[1] = "";
    // Three gems of colour 0 stand in column 0, rows 7 to 9, the lowest right above the remaining
    // cell. The emptied strings for rows 0 and 1 carry no colours.
    colours[7][0] = colours[8][0] = colours[9][0] = '0';
    paint(field, colours);
    GameData::shared()->setRemaindTime(1);
    tapCell(field, 9, 0);
    ASSERT_GT(field->getRemovingCount(), 0);
    field->onUpdateTimeMoveFinished();
    ASSERT_TRUE(field->isTimeUpPending());
    // The wait is capped at 60 frames, so a removal that never ends fails the status check below.
    for (int i = 0; i < 60 && field->getRemovingCount() > 0; ++i) {
        advanceFrames(1);
        expectConsistent(field);
    }
    EXPECT_EQ(status(), 1) << "dug out: passed";
    EXPECT_FALSE(field->isTimeUpPending());
    // The time-up is watched for another two seconds, in case the request was merely delayed.
    run(field, 2.0f);
    EXPECT_EQ(field->getTimeUpRequests(), 0);
}

TEST_F(RoundPlayfieldTest, ComboMultipliesQuickRemovalsAndShowsItsBadge) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    struct Step {
        float waitBefore;
        int multiplier, scoreGain;
    };
    // Quick taps come well inside a second of each other; the last one over two seconds later.
    const Step steps[] = {{0, 1, 3}, {0, 2, 6}, {0, 3, 9}, {2.5f, 1, 3}};
    for (const Step& s : steps) {
        run(field, s.waitBefore);
        settle(field);
        // The board is repainted before each tap, since the last removal and the refill have
        // changed it; that way each step removes exactly three gems.
        paint(field, redPurple(6));
        paint(field, {"000"});
        const int before = GameData::shared()->getTotalScore();
        tapCell(field, 0, 1);
        EXPECT_EQ(field->getComboMultiplier(), s.multiplier);
        // A multiplier of 1 is not displayed: badge and label appear from 2 on.
        EXPECT_EQ(field->getComboBadge()->isVisible(), s.multiplier > 1);
        EXPECT_EQ(field->getComboLabel()->isVisible(), s.multiplier > 1);
        if (s.multiplier > 1) {
            EXPECT_EQ(field->getComboLabel()->getString(), std::to_string(s.multiplier));
            auto* number = dynamic_cast<engine::DigitLabel*>(field->getComboBadge()->getChildByTag(99));
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->getString(), std::to_string(s.multiplier));
        }
        run(field, 0.2f);
        // The glow, unlike the badge, is expected after each removal, even at multiplier 1.
        EXPECT_GT(field->getComboGlow()->getOpacity(), 0);
        EXPECT_EQ(GameData::shared()->getTotalScore(), before + s.scoreGain);
    }
    run(field, 2.0f);
    EXPECT_FALSE(field->getComboBadge()->isVisible());
    EXPECT_FALSE(field->getComboLabel()->isVisible());
}

// Setting the pass status starts the end of the round. The waiting skills then go off one at a
// time, and the result is asked for when they are done. Both outcomes, 1 and 3, must run the same
// way.
TEST_F(RoundPlayfieldTest, RoundEndFiresTheWaitingSkillsButRecolourThenRecordsOnce) {
    for (int endStatus : {1, 3}) {
        UIGaming2* field = start(kSkills);
        ASSERT_NE(field, nullptr);
        settle(field);
        ASSERT_NE(placeSkill(field, 0, 0, board::kLaserH), nullptr);
        ASSERT_NE(placeSkill(field, 2, 7, board::kLaserV), nullptr);
        ASSERT_NE(placeSkill(field, 4, 3, board::kCrossLaser), nullptr);
        Skill* recolour = placeSkill(field, 5, 5, board::kRecolour);
        GameData::shared()->setPassStatus(endStatus);
        std::vector<int> firedAt;
        int taken = 0;  // the gems of every release, counted as each one starts
        int frame = 0;
        for (; frame < 600 && !field->isRoundOver(); ++frame) {
            // A fall in the number of waiting skills marks a release. The removal count in that
            // same frame is the number of gems it takes, so it is added up there, before it runs
            // down again.
            const std::size_t before = field->getActivatedSkills()->count();
            advanceFrames(1);
            expectConsistent(field);
            if (field->getActivatedSkills()->count() < before) {
                firedAt.push_back(frame);
                taken += field->getRemovingCount();
            }
        }
        ASSERT_TRUE(field->isRoundOver()) << endStatus;
        ASSERT_EQ(firedAt.size(), 3u) << endStatus;
        // At 60 frames a second, 0.7 s are 42 frames.
        for (std::size_t i = 1; i < firedAt.size(); ++i) EXPECT_GE(firedAt[i] - firedAt[i - 1], 42) << "0.7 s apart";
        EXPECT_TRUE(field->getActivatedSkills()->containsObject(recolour)) << "the recolour stays";
        EXPECT_EQ(status(), endStatus);
        EXPECT_EQ(field->getResultRequests(), 1);
        EXPECT_EQ(field->getRemovingCount(), 0);
        // Skill removals score a point a gem, each once, with no combo.
        EXPECT_GT(taken, 10);
        // Equality catches both a gem scored twice by crossing lasers and one that is missed.
        EXPECT_EQ(GameData::shared()->getTotalScore(), taken);
        EXPECT_TRUE(loggedContaining(endStatus == 1 ? "pass screen" : "failure screen"));
        run(field, 2.0f);
        EXPECT_EQ(field->getResultRequests(), 1);
        // The old field is taken out and a frame run, so the second outcome starts without it.
        field->removeFromParent();
        advanceFrames(1);
    }
}

TEST_F(RoundPlayfieldTest, ASkillChargedAsTheRoundEndsIsNeverDropped) {
    for (int endStatus : {1, 3}) {
        UIGaming2* field = start(kSkills, {board::kLaserV});
        ASSERT_NE(field, nullptr);
        settle(field);
        const int score = GameData::shared()->getTotalScore();
        const std::size_t gems = DiamondManager::shared()->getArrDiamonds()->count();
        // The skill has the position -1, -1 because it has no cell yet: it is charged and waiting
        // to be dropped onto the board.
        Skill* charged = Skill::createWithType(-1, -1, 3, board::kLaserV);
        charged->setTag(0);
        field->getPendingSkills()->addObject(charged);
        GameData::shared()->setPassStatus(endStatus);
        std::size_t mostOnBoard = 0;
        for (int frame = 0; frame < 600 && !field->isRoundOver(); ++frame) {
            advanceFrames(1);
            expectConsistent(field);
            // The highest count over all frames is kept, because a skill dropped and fired before
            // the end would leave no trace in the final count.
            mostOnBoard = std::max(mostOnBoard, field->getActivatedSkills()->count());
        }
        ASSERT_TRUE(field->isRoundOver()) << endStatus;
        EXPECT_EQ(mostOnBoard, 0u) << "dropped after the round was over, status " << endStatus;
        // The waiting list must still be emptied, even though the skill did not reach the board.
        EXPECT_TRUE(field->getPendingSkills()->empty());
        EXPECT_EQ(DiamondManager::shared()->getArrDiamonds()->count(), gems) << "no gem taken by a drop";
        EXPECT_EQ(GameData::shared()->getTotalScore(), score);
        EXPECT_EQ(status(), endStatus);
        EXPECT_EQ(field->getResultRequests(), 1);
        field->removeFromParent();
        advanceFrames(1);
    }
}

TEST_F(RoundPlayfieldTest, AStarDugAtTheRoundsEndLeavesTheEndAsItIs) {
    UIGaming2* field = start(kSpecials);
    ASSERT_NE(field, nullptr);
    settle(field);
    // The vertical laser in column 3 starts at row 6 and runs through the star's cells in rows 7
    // and 8, so the star is dug after the end has begun.
    ASSERT_NE(placeSkill(field, 6, 3, board::kLaserV), nullptr);
    GameData::shared()->setPassStatus(1);
    for (int i = 0; i < 600 && !field->isRoundOver(); ++i) {
        advanceFrames(1);
        expectConsistent(field);
        ASSERT_NE(status(), 5) << "no bonus clock once the round is ending";
    }
    EXPECT_TRUE(field->isRoundOver());
    EXPECT_EQ(field->getStarIndex(), 0);
    EXPECT_EQ(status(), 1);
    // The star is still credited to the layer; just the bonus clock is held back, as it would
    // overwrite the status 1.
    EXPECT_EQ(GameData::shared()->getLevelObtainStar(0, kSpecials), 1);
}

TEST_F(RoundPlayfieldTest, PauseHaltsTheClockAndContinueResumesWhereItStood) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    run(field, 1.5f);
    // Not while gems are going: the removal's outcome must not land under the pause.
    paint(field, redPurple(6));
    paint(field, {"000"});
    tapCell(field, 0, 1);
    // The handler is called directly, so the refusal is shown to lie in it and not merely in the
    // state of the button.
    field->onPausePressed(nullptr);
    EXPECT_EQ(findFirst<UIPause>(), nullptr);
    settle(field);

    ASSERT_TRUE(tapNode(field->getPauseButton()));
    ASSERT_NE(findFirst<UIPause>(), nullptr);
    EXPECT_EQ(status(), 4);
    // Time, text and position are all noted, because the label also slides within a second and
    // could move on while the number stands still.
    const int t = left();
    const std::string label = field->getRemindTimeLabel()->getString();
    const float x = field->getRemindTimeLabel()->getPositionX();
    run(field, 5.0f);
    EXPECT_EQ(left(), t);
    EXPECT_EQ(field->getRemindTimeLabel()->getString(), label);
    EXPECT_FLOAT_EQ(field->getRemindTimeLabel()->getPositionX(), x) << "the label's slide waits too";
    tapCell(field, 3, 3);
    EXPECT_EQ(field->getRemovingCount(), 0) << "no taps reach the board";

    ASSERT_TRUE(tapNode(pauseButton(0)));
    EXPECT_EQ(findFirst<UIPause>(), nullptr);
    EXPECT_EQ(status(), 0);
    run(field, 2.0f);
    // The clock resumes in the middle of a second, so two seconds of play end one or two of them.
    EXPECT_GE(t - left(), 1);
    EXPECT_LE(t - left(), 2);
}

TEST_F(RoundPlayfieldTest, HelpIsPushedOverThePauseAndPopsBackIntoIt) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    ASSERT_TRUE(tapNode(field->getPauseButton()));
    // Help is a scene of its own, pushed on top. Keeping this pointer shows that the pop returns
    // to the very same round and not to a rebuilt one.
    engine::Scene* round = director()->getRunningScene();
    ASSERT_TRUE(tapNode(pauseButton(2)));
    advanceFrames(2);
    UIHelp* help = findFirst<UIHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getReturnMode(), UIHelp::kReturnByPop);
    help->onBackPressed(nullptr);
    advanceFrames(2);
    EXPECT_EQ(director()->getRunningScene(), round);
    EXPECT_NE(findFirst<UIPause>(), nullptr);
    EXPECT_EQ(status(), 4);
    // The clock must still be halted after the return: coming back from help is not the same as
    // continuing.
    const int t = left();
    run(field, 2.0f);
    EXPECT_EQ(left(), t);
}

TEST_F(RoundPlayfieldTest, MainMenuOnlyAfterTheConfirmation) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    // The tutorial is switched on so that leaving the round has something to switch off.
    TeachingTool::shared()->setOpenModelOfTeaching(true);
    ASSERT_TRUE(tapNode(field->getPauseButton()));
    ASSERT_TRUE(tapNode(pauseButton(3)));
    Dialog* dialog = findFirst<Dialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(tapNode(dialog->getBtnNegative()));
    advanceSeconds(0.5f);
    EXPECT_EQ(findFirst<Dialog>(), nullptr);
    EXPECT_NE(findFirst<UIPause>(), nullptr) << "declined: the pause stays";
    ASSERT_TRUE(tapNode(pauseButton(3)));
    // Declining closed the first dialog, so its pointer is stale and the new one has to be looked
    // up.
    dialog = findFirst<Dialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(tapNode(dialog->getBtnPositive()));
    advanceSeconds(1.2f);
    EXPECT_NE(findFirst<UIMainMenu>(), nullptr);
    EXPECT_EQ(findFirst<UIGaming2>(), nullptr);
    EXPECT_FALSE(TeachingTool::shared()->isOpenModelOfTeaching());
}

TEST_F(RoundPlayfieldTest, RestartGoesBackToTheSkillChoiceOnce) {
    UIGaming2* field = roundInScene(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    // Read once the round has started, so its cost is already taken. An unchanged value later
    // means no refund and no second charge.
    const int lightning = GameData::shared()->getTotalLightning();
    ASSERT_TRUE(tapNode(field->getPauseButton()));
    ASSERT_TRUE(tapNode(pauseButton(1)));
    // Continue is tapped after restart. The tap lands, but the status has to stay 4, or the round
    // would run on while it is being left.
    ASSERT_TRUE(tapNode(pauseButton(0))) << "the button is still drawn";
    EXPECT_EQ(status(), 4) << "but no longer answers: the round is being left";
    advanceSeconds(1.2f);
    EXPECT_EQ(gaming()->getPlayfield(), nullptr);
    EXPECT_EQ(findFirst<UIPause>(), nullptr);
    EXPECT_NE(skillChoice(), nullptr);
    // The scene must be back at height 0, or the skill choice would appear shifted.
    EXPECT_FLOAT_EQ(gaming()->getPositionY(), 0);
    EXPECT_EQ(GameData::shared()->getTotalLightning(), lightning) << "what the round cost stays spent";
}

TEST_F(RoundPlayfieldTest, RestartSwitchesTheTutorialOffForGood) {
    // A guided first round, restarted from the pause.
    TeachingTool::shared()->setOpenModelOfTeaching(true);
    // The flag is set both in memory and in the store, as in a first start, so the restart has to
    // change both.
    store().setBoolForKey(TeachingTool::kTeachingKey, true);
    UIGaming2* field = roundInScene(0);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(TeachingTool::shared()->isOpenModelOfTeaching());
    ASSERT_TRUE(tapNode(field->getPauseButton()));
    ASSERT_TRUE(tapNode(pauseButton(1)));
    advanceSeconds(1.2f);
    EXPECT_NE(skillChoice(), nullptr);
    EXPECT_FALSE(TeachingTool::shared()->isOpenModelOfTeaching());
    EXPECT_EQ(store().getRaw(TeachingTool::kTeachingKey), "false") << "saved: the next start has no tutorial";
    // Dropping the game's state and loading it again makes the last check depend on the stored
    // value, not on the one left in memory.
    purgeGame();
    loadAndShowMainMenu();
    EXPECT_FALSE(TeachingTool::shared()->isOpenModelOfTeaching());
}

}  // namespace

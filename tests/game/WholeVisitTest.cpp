// A visit played through taps alone, from the main menu, with a picture of every screen saved
// under the build tree (build/screenshots/visit_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "UIBackpack.h"
#include "UIGradeEvaluate.h"
#include "UILevelChoice.h"
#include "UIGaming2.h"
#include "UIMainMenu.h"
#include "UIPass.h"
#include "UITimeIsUpLayer.h"
#include "UIUnknownGoodsTesting.h"
#include "VisitFixture.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

class WholeVisitTest : public VisitFixture {
protected:
    void shot(const std::string& name) {
        const fs::path dir = fs::path(CAIRNFOLDS_BINARY_DIR) / "screenshots";
        fs::create_directories(dir);
        EXPECT_TRUE(saveScreenshot((dir / ("visit_" + name + ".png")).string()));
    }
};

TEST_F(WholeVisitTest, FromTheMainMenuIntoThePlaceAndOutAgainByTaps) {
    ASSERT_NE(findFirst<UIMainMenu>(), nullptr);
    const int gold0 = gold(), bolts0 = lightning();
    advanceSeconds(3);  // the title builds up before the start button shows
    tap(240, 400);  // start
    advanceSeconds(0.7f);
    ASSERT_NE(findFirst<UILevelChoice>(), nullptr);
    tap(240, 400);  // the first place
    advanceSeconds(1.0f);
    ASSERT_NE(gaming(), nullptr);
    ASSERT_NE(depthChoice(), nullptr);
    shot("depth");
    tap(70, 604);  // layer 1
    advanceSeconds(0.4f);
    ASSERT_NE(skillChoice(), nullptr);
    tap(90, 528);  // skill 0
    advanceSeconds(0.3f);
    EXPECT_EQ(gold(), gold0 - 150);
    shot("skills");
    tap(70, 50);  // back: the skill's price comes back
    advanceSeconds(0.4f);
    EXPECT_EQ(gold(), gold0);
    ASSERT_NE(depthChoice(), nullptr);
    tap(240, 60);  // the treasures
    advanceSeconds(0.4f);
    ASSERT_NE(findFirst<UIBackpack>(), nullptr);
    shot("backpack");
    tap(70, 50);  // the backpack's back
    advanceSeconds(0.4f);
    ASSERT_NE(depthChoice(), nullptr);
    tap(70, 50);  // back to the level choice
    advanceSeconds(0.7f);
    ASSERT_NE(findFirst<UILevelChoice>(), nullptr);
    tap(70, 50);
    advanceSeconds(0.7f);
    EXPECT_NE(findFirst<UIMainMenu>(), nullptr);
    EXPECT_EQ(gold(), gold0);
    EXPECT_EQ(lightning(), bolts0);
}

TEST_F(WholeVisitTest, AWholeVisitFromTheMainMenuToTheGradeAndBack) {
    GameData* data = GameData::shared();
    data->setLayerData(0, 1, 0, 0);  // a save that has opened layer 2
    allColours(0, 1);
    const int gold0 = gold(), bolts0 = lightning();
    advanceSeconds(3);
    tap(240, 400);  // start
    advanceSeconds(0.7f);
    tap(240, 400);  // the first place
    advanceSeconds(1.0f);
    tap(176, 604);  // layer 2
    advanceSeconds(0.4f);
    ASSERT_NE(skillChoice(), nullptr);
    EXPECT_EQ(data->getCurLayer(), 1);
    tap(90, 528);  // skill 0 into slot 1
    advanceSeconds(0.3f);
    tap(240, 217);  // start: 5 lightning
    advanceSeconds(5);
    UIGaming2* field = gaming()->getPlayfield();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(gaming()->getPositionY(), 800);
    EXPECT_EQ(lightning(), bolts0 - 5);
    shot("round");
    // A few removals: a player taps groups of three or more.
    settle(field);
    for (int removal = 0; removal < 3; ++removal) {
        const board::BoardView view = field->boardView();
        bool tapped = false;
        for (int r = 0; r < view.rows() && !tapped; ++r)
            for (int c = 0; c < view.cols() && !tapped; ++c) {
                if (board::findGroup(view, r, c).size() < 3) continue;
                const engine::Vec2 p = field->screenPointOfCell(r, c);
                tap(p.x, p.y);
                tapped = true;
            }
        ASSERT_TRUE(tapped) << "no group to tap";
        settle(field);
        advanceSeconds(0.5f);
    }
    EXPECT_GT(data->getTotalScore(), 0);
    // The layer counts as dug through: the playfield fires what waits on the board, records the
    // round and asks for the pass screen itself.
    testsupport::LogCapture log;
    data->setPassStatus(1);
    advanceSeconds(1.0f);
    ASSERT_TRUE(field->isRoundOver());
    EXPECT_EQ(findAll<UIPass>().size(), 1u);
    const int score = data->getTotalScore(), dug = data->getTotalDigGold();
    advanceSeconds(3.2f);
    EXPECT_EQ(gaming()->getPositionY(), 0) << "the scene sank back to the camp";
    EXPECT_EQ(gaming()->getPlayfield(), nullptr);
    EXPECT_EQ(log.count("uigaming2 destroy"), 1) << "the round's playfield is freed once";
    EXPECT_FALSE(log.contains("no child")) << "sinking back took away a panel that was never shown";
    ASSERT_NE(findFirst<UIGradeEvaluate>(), nullptr);
    advanceSeconds(6);
    shot("grade_after_round");
    EXPECT_EQ(gold(), gold0 - 150 + dug + score / 500);
    EXPECT_EQ(lightning(), bolts0 - 5 + 5);
    tap(70, 50);  // the grade's back
    advanceSeconds(0.4f);
    ASSERT_NE(depthChoice(), nullptr);
    tap(70, 50);
    advanceSeconds(0.7f);
    ASSERT_NE(findFirst<UILevelChoice>(), nullptr);
    tap(70, 50);
    advanceSeconds(0.7f);
    EXPECT_NE(findFirst<UIMainMenu>(), nullptr);
}

TEST_F(WholeVisitTest, ScreensAfterARoundAreDrawn) {
    GameData* data = GameData::shared();
    data->setLayerData(1, 4, 0, 0);
    UIGaming* camp = enterPlace(1);
    data->setCurLayer(4);
    camp->removeChild(depthChoice(), true);
    camp->setPosition(0, 800);  // raised into play, as a round has it

    camp->showTimeIsUpLayer();
    advanceSeconds(0.4f);
    shot("timeup");
    tapNode(dynamic_cast<UITimeIsUpLayer*>(camp->getChildByTag(UIGaming::kTimeUpTag))->getBackBtn());

    prepareRound(2400, 35, 2, 1);
    prepareFinds({60, 10});
    camp->showGamePassLayer();
    advanceSeconds(1.0f);
    shot("pass");
    advanceSeconds(2.2f);
    ASSERT_NE(findFirst<UIUnknownGoodsTesting>(), nullptr);
    shot("appraisal");
    tapNode(findFirst<UIUnknownGoodsTesting>()->getIdentifyBtn());
    advanceSeconds(2.5f);
    shot("appraisal_open");
    advanceSeconds(3);
    tapNode(findFirst<UIUnknownGoodsTesting>()->getAbandonBtn());
    advanceSeconds(1.5f);
    if (auto* backpack = findFirst<UIBackpack>()) {
        shot("backpack_after");
        tapNode(findAll<SpriteButton>(backpack).back());
        advanceSeconds(0.4f);
    }
    ASSERT_NE(findFirst<UIGradeEvaluate>(), nullptr);
    advanceSeconds(2);
    shot("grade_drain");
    advanceSeconds(5);
    shot("grade");
    EXPECT_TRUE(findFirst<UIGradeEvaluate>()->getBackBtn()->isVisible());
}

}  // namespace

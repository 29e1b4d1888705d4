// A visit played through taps alone, from the main menu, with a picture of every screen saved
// under the build tree (build/screenshots/visit_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "UIBackpack.h"
#include "UIGradeEvaluate.h"
#include "UILevelChoice.h"
#include "UIMainMenu.h"
#include "UITimeIsUpLayer.h"
#include "UIUnknownGoodsTesting.h"
#include "VisitFixture.h"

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

TEST_F(WholeVisitTest, FromTheMainMenuToTheSkillChoiceAndBackByTaps) {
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
    tap(240, 217);  // start
    advanceSeconds(3);
    EXPECT_EQ(lightning(), bolts0) << "no round without the playfield: nothing taken";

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

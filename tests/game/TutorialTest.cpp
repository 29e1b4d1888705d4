// The tutorial played as a new player plays it, by taps alone on the real first level: the
// level choice's press, the introduction, the six steps with the taps they ignore, the free
// tap that starts the clock, and the closing dialog that switches the tutorial off for good.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Diamond.h"
#include "DiamondManager.h"
#include "Dialog.h"
#include "GameFixture.h"
#include "Skill.h"
#include "TeachingTool.h"
#include "UIGaming.h"
#include "UIGaming2.h"
#include "UILevelChoice.h"
#include "UITeachingLayer.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileLayer.h"

namespace fs = std::filesystem;

namespace {

class TutorialTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadAndShowMainMenu();
    }

    void TearDown() override {
        GameFixture::TearDown();
        std::error_code ignored;
        if (!mapsDir_.empty()) fs::remove_all(mapsDir_, ignored);
    }

    // From the main menu to the first place's page, and its press.
    void pressFirstPlace() {
        advanceSeconds(3);  // the title builds up before the start button shows
        tap(240, 400);
        advanceSeconds(0.7f);
        ASSERT_NE(findFirst<UILevelChoice>(), nullptr);
        tap(240, 400);
        advanceSeconds(1.0f);
    }

    // The introduction hurried by a touch, then the round's opening until the first gems rest.
    UIGaming2* throughTheIntroduction() {
        UITeachingLayer* intro = findFirst<UITeachingLayer>();
        EXPECT_NE(intro, nullptr) << "the tutorial opens on its introduction";
        if (!intro) return nullptr;
        advanceSeconds(1.0f);
        tap(240, 400);
        EXPECT_FLOAT_EQ(intro->getStepDuration(), 0.05f) << "a touch hurries the lines";
        EXPECT_EQ(intro->getChildByTag(UITeachingLayer::kPromptTag), nullptr) << "no prompt while lines appear";
        advanceSeconds(2.5f);
        EXPECT_TRUE(intro->isFinished());
        EXPECT_EQ(intro->getLineIndex(), 8);
        // One size of line, all above the explorer, and a prompt to go on.
        float lowestLine = 800, explorerTop = 0, lineHeight = -1;
        for (engine::Node* child : intro->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || sprite->getTag() == UITeachingLayer::kPromptTag) continue;
            const float h = sprite->getContentSize().height;
            if (child->getZOrder() == 2) {
                if (lineHeight < 0) lineHeight = h;
                EXPECT_FLOAT_EQ(h, lineHeight) << "lines in one size";
                lowestLine = std::min(lowestLine, sprite->getPositionY() - h / 2);
            } else if (child->getZOrder() == 1) {
                explorerTop = sprite->getPositionY() + h;
            }
        }
        EXPECT_GT(lineHeight, 0);
        EXPECT_LT(explorerTop, lowestLine) << "the explorer's face stays clear of the lines";
        engine::Node* prompt = intro->getChildByTag(UITeachingLayer::kPromptTag);
        EXPECT_NE(prompt, nullptr) << "no tap to continue";
        if (!prompt) return findFirst<UIGaming2>();
        EXPECT_TRUE(prompt->isVisible());
        EXPECT_GT(prompt->getPositionY() - prompt->getContentSize().height / 2, explorerTop);
        EXPECT_LT(prompt->getPositionY() + prompt->getContentSize().height / 2, lowestLine);
        tap(240, 400);  // once all are up, a touch goes straight on
        advanceSeconds(6.0f);
        EXPECT_EQ(findFirst<UITeachingLayer>(), nullptr);
        return findFirst<UIGaming2>();
    }

    void tapCell(UIGaming2* field, int row, int col) {
        const engine::Vec2 p = field->convertToWorldSpace(field->screenPointOfCell(row, col));
        tap(p.x, p.y);
        advanceSeconds(1.5f);  // removal, falls, refill
    }

    static int step() { return TeachingTool::shared()->getTeachingIndex(); }
    static std::size_t gems() { return DiamondManager::shared()->getArrDiamonds()->count(); }
    static bool ground(UIGaming2* field, int row, int col) {
        return field->getMapBgLayer()->tileGIDAt(engine::Vec2(float(col), float(row))) != 0;
    }
    static bool arrowShown(UIGaming2* field, int tag) {
        engine::Node* arrow = field->getChildByTag(tag);
        return arrow && arrow->isVisible();
    }
    void shot(const std::string& name) {
        const fs::path dir = fs::path(CAIRNFOLDS_BINARY_DIR) / "screenshots";
        fs::create_directories(dir);
        EXPECT_TRUE(saveScreenshot((dir / ("tutorial_" + name + ".png")).string()));
    }

    fs::path mapsDir_;
};

TEST_F(TutorialTest, ANewPlayerIsLedThroughEveryStepByTaps) {
    for (uint32_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed != 1) {
            // The last player's round goes before the game it runs on.
            if (UIGaming2* last = findFirst<UIGaming2>()) last->removeFromParent();
            purgeGame();
            store().removeKey(TeachingTool::kTeachingKey);
            loadAndShowMainMenu();
        }
        engine::seedRandom(seed);
        pressFirstPlace();
        UIGaming2* field = throughTheIntroduction();
        ASSERT_NE(field, nullptr);
        const bool pictures = seed == 1;
        if (pictures) shot("step0");
        GameData* data = GameData::shared();
        ASSERT_EQ(data->getPassStatus(), 4) << "the clock stands still";
        const int time = data->getRemaindTime();
        ASSERT_EQ(step(), 0);
        ASSERT_NE(field->getHelpText(), nullptr);

        // The blinking gems never sink below the dimmed ones, through a whole blink.
        {
            engine::Array* targets = TeachingTool::shared()->getTeachingPos()->at<engine::Array>(0);
            ASSERT_FALSE(targets->empty());
            auto* target = targets->at<Diamond>(0);
            int darkest = 255;
            for (int f = 0; f < 90; ++f) {
                advanceFrames(1);
                const engine::RgbColor c = target->getColor();
                darkest = std::min({darkest, int(c.r), int(c.g), int(c.b)});
            }
            EXPECT_GT(darkest, 100 + 30) << "a blink darker than the dimmed gems";
            EXPECT_LT(darkest, 200) << "and still a blink";
        }

        // Step 0: only the blinking row of three counts.
        const std::size_t before = gems();
        tapCell(field, 4, 6);
        tapCell(field, 5, 0);
        EXPECT_EQ(gems(), before);
        EXPECT_EQ(step(), 0) << "a tap beside the blinking gems is ignored";
        tapCell(field, 5, 3);
        ASSERT_EQ(step(), 1);
        for (int c = 2; c <= 4; ++c) EXPECT_FALSE(ground(field, 6, c)) << "dug under the row, column " << c;
        if (pictures) shot("step1");

        // Step 1: the square of four has fallen onto rows 5 and 6.
        tapCell(field, 6, 4);
        ASSERT_EQ(step(), 2);
        if (pictures) shot("step2");
        // The arrow beside the left edge keeps its pulsing ring (up to 1.5 times its size) on screen.
        if (engine::Node* arrow = field->getChildByTag(UIGaming2::kTagArrowFirst))
            for (engine::Node* ring : arrow->getChildren()) {
                const engine::Vec2 centre = arrow->convertToWorldSpace(ring->getPosition());
                EXPECT_GE(centre.x - 1.5f * ring->getContentSize().width / 2, -1) << "the pulsing ring leaves the screen";
            }

        // Step 2: the pair first does nothing; the single, then the pair, go together.
        EXPECT_TRUE(arrowShown(field, UIGaming2::kTagArrowFirst));
        tapCell(field, 7, 7);
        EXPECT_EQ(step(), 2);
        EXPECT_EQ(field->getSelection()->count(), 0u) << "the pair before the single is ignored";
        tapCell(field, 7, 0);
        EXPECT_EQ(field->getSelection()->count(), 1u) << "the single gem is highlighted";
        if (field->getSelection()->count() == 1)
            EXPECT_EQ(field->getSelection()->at<Diamond>(0)->getColor(), engine::RgbColor::WHITE) << "lit, not dimmed";
        EXPECT_TRUE(arrowShown(field, UIGaming2::kTagArrowSecond));
        EXPECT_FALSE(arrowShown(field, UIGaming2::kTagArrowFirst));
        tapCell(field, 6, 7);
        ASSERT_EQ(step(), 3);
        ASSERT_NE(field->getActivateSkillByRowCol(7, 1, true), nullptr);
        ASSERT_NE(field->getActivateSkillByRowCol(7, 6, true), nullptr);
        if (pictures) shot("step3");
        if (pictures) {
            // The arrow stops above the skill it points at.
            engine::Node* arrow = field->getChildByTag(UIGaming2::kTagArrowFirst);
            ASSERT_NE(arrow, nullptr);
            const engine::Vec2 cell = field->convertToWorldSpace(field->screenPointOfCell(7, 1));
            std::vector<uint8_t> with, without;
            ASSERT_TRUE(saveScreenshot((fs::path(CAIRNFOLDS_BINARY_DIR) / "screenshots" / "tutorial_arrow.png").string(), 480, 800, &with));
            arrow->setVisible(false);
            ASSERT_TRUE(saveScreenshot((fs::path(CAIRNFOLDS_BINARY_DIR) / "screenshots" / "tutorial_no_arrow.png").string(), 480, 800, &without));
            arrow->setVisible(true);
            int covered = 0;
            for (int y = int(cell.y) - 28; y < int(cell.y) + 28; ++y)
                for (int x = int(cell.x) - 28; x < int(cell.x) + 28; ++x) {
                    const std::size_t i = (std::size_t(799 - y) * 480 + std::size_t(x)) * 4;
                    covered += !std::equal(&with[i], &with[i] + 3, &without[i]);
                }
            EXPECT_EQ(covered, 0) << "the arrow covers the skill";
        }

        // Steps 3 and 4: the two skills, in their order.
        tapCell(field, 7, 6);
        EXPECT_EQ(step(), 3) << "the second skill before the first is ignored";
        tapCell(field, 7, 1);
        ASSERT_EQ(step(), 4);
        tapCell(field, 7, 6);
        ASSERT_EQ(step(), 5);
        EXPECT_EQ(field->getChildByTag(UIGaming2::kTagArrowFirst), nullptr);
        if (pictures) shot("step5");
        EXPECT_EQ(data->getPassStatus(), 4);
        EXPECT_EQ(data->getRemaindTime(), time) << "no second went by during the steps";

        // The free tap ends the steps and is itself ignored; the clock runs from here.
        const std::size_t atFreeTap = gems();
        tapCell(field, 3, 3);
        EXPECT_EQ(data->getPassStatus(), 0);
        EXPECT_TRUE(TeachingTool::shared()->getTeachingPos()->empty());
        EXPECT_EQ(field->getHelpText(), nullptr);
        EXPECT_FALSE(loggedContaining("no child with tag")) << "the help arrows went once";
        EXPECT_EQ(gems(), atFreeTap);
        EXPECT_TRUE(TeachingTool::shared()->isOpenModelOfTeaching()) << "on until the round ends";
        EXPECT_EQ(field->checkInvariants(), "");

        // The round's end in the tutorial: the closing dialog, and the tutorial off for good.
        field->showTeachingEndDialog();
        advanceSeconds(0.5f);
        if (pictures) shot("end");
        EXPECT_NE(findFirst<Dialog>(), nullptr);
        EXPECT_FALSE(TeachingTool::shared()->isOpenModelOfTeaching());
        EXPECT_EQ(store().getRaw(TeachingTool::kTeachingKey), "false");
    }
}

TEST_F(TutorialTest, ATutorialLeftHalfwayStartsAgainFromItsFirstStep) {
    pressFirstPlace();
    UIGaming2* field = throughTheIntroduction();
    ASSERT_NE(field, nullptr);
    tapCell(field, 5, 3);
    ASSERT_EQ(step(), 1);
    // Left for the main menu in the same run, the tutorial still on: the next press of the first
    // place leads through the same steps from the first.
    field->removeFromParent();
    advanceFrames(1);
    loadAndShowMainMenu();
    pressFirstPlace();
    field = throughTheIntroduction();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(GameData::shared()->getPassStatus(), 4);
    const std::size_t before = gems();
    tapCell(field, 6, 4);
    EXPECT_EQ(gems(), before) << "the second step's tap does nothing at the first";
    tapCell(field, 5, 3);
    EXPECT_EQ(step(), 1);
}

TEST_F(TutorialTest, ASecondStartAfterTheTutorialGoesStraightToThePlace) {
    TeachingTool::shared()->setOpenModelOfTeaching(false);
    purgeGame();
    loadAndShowMainMenu();
    pressFirstPlace();
    EXPECT_EQ(findFirst<UITeachingLayer>(), nullptr);
    EXPECT_NE(findFirst<UIGaming>(), nullptr);
    EXPECT_EQ(findFirst<UIGaming2>(), nullptr) << "the depth choice comes first, as for any place";
}

// A first level that does not hold the tutorial's board (a designer moved the second laser in
// the map editor, or another level's map took its place) does not strand the player on a step
// no tap can finish: the playfield says what it missed before the steps start and plays the
// round as any other, the clock running.
class TutorialMisfitTest : public TutorialTest {
protected:
    static std::string gameMap(const char* name) {
        std::ifstream in(fs::path(CAIRNFOLDS_ASSETS_DIR) / "layer" / name);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }
    void playFirstLevelOn(const std::string& map, const std::string& misfit) {
        mapsDir_ = fs::temp_directory_path() / ("cairnfolds-tutorial-" + std::to_string(::getpid()));
        fs::remove_all(mapsDir_);
        fs::create_directories(mapsDir_ / "layer");
        const fs::path layer = fs::path(CAIRNFOLDS_ASSETS_DIR) / "layer";
        for (const char* f : {"tiles1.tsx", "tiles1.png"}) fs::copy_file(layer / f, mapsDir_ / "layer" / f);
        std::ofstream(mapsDir_ / "layer" / "tile101.tmx") << map;
        engine::FileUtils::shared().setSearchPaths({mapsDir_.string(), CAIRNFOLDS_ASSETS_DIR});

        pressFirstPlace();
        UIGaming2* field = throughTheIntroduction();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(loggedContaining("layer/tile101.tmx does not hold the tutorial's board " + misfit));
        EXPECT_TRUE(TeachingTool::shared()->getTeachingPos()->empty());
        EXPECT_EQ(GameData::shared()->getPassStatus(), 0) << "the clock runs: normal play";
        EXPECT_EQ(field->getHelpText(), nullptr);
        EXPECT_FALSE(arrowShown(field, 111));
        EXPECT_FALSE(arrowShown(field, 112));
        const int time = GameData::shared()->getRemaindTime();
        advanceSeconds(2.2f);
        EXPECT_LT(GameData::shared()->getRemaindTime(), time);
        EXPECT_EQ(field->teachingTapCell(), std::nullopt) << "the autoplay finds no step to follow";
    }
};

TEST_F(TutorialMisfitTest, AMovedSkillIsFoundBeforeTheSteps) {
    std::string map = gameMap("tile101.tmx");
    // The skill at (7, 6) becomes a plain stone of one hit point.
    const std::string skillAt76 = "name=\"skill\" type=\"3\" x=\"360\" y=\"420\"";
    const auto at = map.find(skillAt76);
    ASSERT_NE(at, std::string::npos) << "the first level buries a skill at (7, 6)";
    map.replace(at, skillAt76.size(), "name=\"stone\" type=\"1\" x=\"360\" y=\"420\"");
    const std::string hp0 = "name=\"hp\" type=\"int\" value=\"0\"";
    map.replace(map.find(hp0, at), hp0.size(), "name=\"hp\" type=\"int\" value=\"1\"");
    playFirstLevelOn(map, "(no skill buried at (7, 6))");
}

TEST_F(TutorialMisfitTest, AnotherLevelsMapIsPlayedWithoutTheSteps) {
    playFirstLevelOn(gameMap("tile102.tmx"), "(column 0 ends on row");
}

}  // namespace

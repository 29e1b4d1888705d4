// The round played with keys: the board's cursor cell plays the finger (through the touch
// path, so a key's tap is a finger's tap), the skill and pause keys, and the tutorial led
// from the main menu to its last step without a touch.
#include <gtest/gtest.h>

#include <optional>

#include "BoardCursor.h"
#include "Dialog.h"
#include "extension/advance/SpriteButton.h"
#include "PlayfieldFixture.h"
#include "UIGaming.h"
#include "UILevelChoice.h"
#include "UIPause.h"
#include "UITeachingLayer.h"
#include "engine/input/KeyFocus.h"
#include "engine/render/SceneDump.h"

namespace {

using engine::InputAction;

class KeyPlayTest : public PlayfieldFixture {
protected:
    engine::KeyFocus* keys() const { return director()->getKeyFocus(); }
    void key(InputAction a, int times = 1) {
        for (int i = 0; i < times; ++i) {
            keys()->trigger(a);
            advanceFrames(1);
        }
    }
    static board::Cell cell(UIGaming2* field) { return field->cursorCell(); }
};

TEST_F(KeyPlayTest, TheCursorStartsNearTheMiddleAndStaysInTheVisibleBand) {
    UIGaming2* field = start(0);
    ASSERT_NE(field, nullptr);
    settle(field);
    BoardCursor* cursor = field->getCursor();
    ASSERT_NE(cursor, nullptr);
    const int up = field->getMapLayerUpRow();
    EXPECT_FALSE(cursor->isVisible()) << "no cursor before a key is pressed";
    key(InputAction::Down);  // shows it where it stands
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_EQ(cell(field), (board::Cell{up + 6, 3}));
    EXPECT_EQ(cursor->getPosition(), field->screenPointOfCell(up + 6, 3));

    const struct {
        InputAction action;
        board::Cell at;
    } edges[] = {{InputAction::Up, {up + 3, 3}},
                 {InputAction::Left, {up + 3, 0}},
                 {InputAction::Down, {up + 10, 0}},
                 {InputAction::Right, {up + 10, 7}}};
    for (const auto& e : edges) {
        key(e.action, 12);
        EXPECT_EQ(cell(field), e.at) << engine::inputActionName(e.action);
    }
    key(InputAction::Up);
    EXPECT_EQ(cell(field), (board::Cell{up + 9, 7}));
    const std::string dump = engine::dumpSceneJson(field);
    EXPECT_NE(dump.find("\"row\": " + std::to_string(up + 9)), std::string::npos);
    EXPECT_NE(dump.find("\"col\": 7"), std::string::npos);
    EXPECT_FALSE(keys()->isRingShown()) << "the board's cursor, not a ring on the pause button";

    tap(5, 5);  // a finger: the cursor goes until the next key
    advanceFrames(1);
    EXPECT_FALSE(cursor->isVisible());
    key(InputAction::Left);
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_EQ(cell(field), (board::Cell{up + 9, 7})) << "the key that shows the cursor does not move it";
}

TEST_F(KeyPlayTest, ActivateTapsTheCursorsCellAsAFingerWould) {
    UIGaming2* field = start(0);
    ASSERT_NE(field, nullptr);
    settle(field);
    std::vector<std::string> rows = checker(7);
    rows[3] = "21000121";  // a row of three under the cursor's starting cell (3, 3)
    paint(field, rows);
    key(InputAction::Activate);  // shows the cursor
    EXPECT_EQ(field->getRemovingCount(), 0);
    key(InputAction::Left, 3);
    key(InputAction::Activate);  // (3, 0): a lone gem, nothing goes
    EXPECT_EQ(field->getRemovingCount(), 0);
    key(InputAction::Right, 3);
    key(InputAction::Activate);
    EXPECT_EQ(field->getRemovingCount(), 3);
    settle(field);
    expectConsistent(field);
}

TEST_F(KeyPlayTest, SkillKeysReleaseTheirSlotsSkillAndPausePausesAndGoesOn) {
    UIGaming2* field = start(0);
    ASSERT_NE(field, nullptr);
    settle(field);
    paint(field, checker(7));
    Skill* skill = placeSkill(field, 5, 6, board::kBomb);
    ASSERT_NE(skill, nullptr);
    skill->setTag(1);  // the second slot's
    run(field, 0.5f);
    key(InputAction::Skill1);
    key(InputAction::Skill3);
    EXPECT_TRUE(field->getActivatedSkills()->containsObject(skill)) << "another slot's key released it";
    key(InputAction::Skill2);
    EXPECT_FALSE(field->getActivatedSkills()->containsObject(skill));
    run(field, 1.5f);
    settle(field);

    key(InputAction::Pause);
    ASSERT_NE(field->getChildByTag(UIPause::kTag), nullptr);
    EXPECT_EQ(GameData::shared()->getPassStatus(), 4);
    key(InputAction::Down);  // the ring moves on the pause layer, the cursor stands
    EXPECT_TRUE(keys()->isRingShown());
    key(InputAction::Pause);
    advanceFrames(1);
    EXPECT_EQ(field->getChildByTag(UIPause::kTag), nullptr);
    EXPECT_EQ(GameData::shared()->getPassStatus(), 0);
    key(InputAction::Back);  // Back on the board is its pause button
    ASSERT_NE(field->getChildByTag(UIPause::kTag), nullptr);
    key(InputAction::Back);  // and on the pause layer, going on
    advanceFrames(1);
    EXPECT_EQ(field->getChildByTag(UIPause::kTag), nullptr);
}

// The tutorial on the game's own first level, from a new player's main menu, by keys alone.
class TutorialKeysTest : public GameFixture {
protected:
    engine::KeyFocus* keys() const { return director()->getKeyFocus(); }
    void key(InputAction a, float then = 0) {
        keys()->trigger(a);
        advanceFrames(1);
        if (then > 0) advanceSeconds(then);
    }
};

TEST_F(TutorialKeysTest, ANewPlayerPlaysTheTutorialWithKeys) {
    loadAndShowMainMenu();
    advanceSeconds(3);  // the start button shows
    key(InputAction::Activate);  // shows the ring on it
    key(InputAction::Activate, 0.7f);
    ASSERT_NE(findFirst<UILevelChoice>(), nullptr);
    key(InputAction::Activate, 1.0f);  // the first place's page
    UITeachingLayer* intro = findFirst<UITeachingLayer>();
    ASSERT_NE(intro, nullptr);
    advanceSeconds(1.0f);
    key(InputAction::Activate, 2.5f);
    EXPECT_TRUE(intro->isFinished()) << "Activate hurries the lines as a touch does";
    key(InputAction::Activate, 6.0f);
    UIGaming2* field = findFirst<UIGaming2>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(TeachingTool::shared()->isOpenModelOfTeaching());
    EXPECT_TRUE(field->getCursor()->isVisible());

    // Each step: the cursor to the cell the tutorial asks for, then Activate.
    int taps = 0;
    for (std::optional<board::Cell> want = field->teachingTapCell(); want && taps < 12; want = field->teachingTapCell()) {
        for (int i = 0; i < 12 && field->cursorCell().row != want->row; ++i)
            key(field->cursorCell().row < want->row ? InputAction::Down : InputAction::Up);
        for (int i = 0; i < 12 && field->cursorCell().col != want->col; ++i)
            key(field->cursorCell().col < want->col ? InputAction::Right : InputAction::Left);
        ASSERT_EQ(field->cursorCell(), *want) << "the cursor cannot reach the cell of step " << TeachingTool::shared()->getTeachingIndex();
        key(InputAction::Activate, 1.5f);
        ++taps;
    }
    EXPECT_EQ(taps, 7) << "six steps and the free tap";
    EXPECT_TRUE(TeachingTool::shared()->getTeachingPos()->empty());
    EXPECT_EQ(GameData::shared()->getPassStatus(), 0) << "the clock runs";
    EXPECT_EQ(field->checkInvariants(), "");

    field->showTeachingEndDialog();
    advanceSeconds(0.5f);
    Dialog* dialog = findFirst<Dialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(keys()->getFocused(), static_cast<engine::Node*>(dialog->getBtnPositive()));
    EXPECT_TRUE(keys()->isRingShown());
    key(InputAction::Activate, 0.5f);
    EXPECT_EQ(findFirst<Dialog>(), nullptr) << "Activate pressed the dialog's button";
}

}  // namespace

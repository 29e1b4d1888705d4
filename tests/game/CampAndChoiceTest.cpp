// The camp screen of a place, the depth choice and the skill choice, played headless on the
// real assets through their buttons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Dialog.h"
#include "TeachingTool.h"
#include "Toast.h"
#include "UIBackpack.h"
#include "UILevelChoice.h"
#include "VisitFixture.h"
#include "engine/base/Dictionary.h"
#include "engine/input/KeyFocus.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

using engine::Vec2;

// Drives the real screens by taps and key actions, moves time forward by hand, then compares gold,
// lightning, buttons and saved values with worked sums. Most tests seed the shared game data and
// the store first, open the camp with enterPlace, go on to the skills with chooseLayer and tap
// from there. Seeding comes before the screen it is meant for, since the screens are built from
// that state. Gold leaves the total as soon as a skill is chosen, and the amount from before the
// choice stays saved until the player backs out or the round is in view. The waits matter as much
// as the taps: a check made too early sees a screen still sliding or fading.
class CampAndChoiceTest : public VisitFixture {};

TEST_F(CampAndChoiceTest, CampShowsThePlaceWithCountersAndTheDepthChoiceSlidIn) {
    GameData::shared()->setTotalGold(1234);
    GameData::shared()->setTotalLightning(56);
    UIGaming* camp = enterPlace(0);
    ASSERT_NE(camp, nullptr);
    // Counter 1 shows the gold and counter 3 the lightning; the two different seeds, 1234 and 56,
    // would expose a swap.
    EXPECT_EQ(counterText(1), "1234");
    EXPECT_EQ(counterText(3), "56");
    EXPECT_EQ(camp->getGoodsAtIndex(0)->getPosition(), Vec2(45, 762));
    EXPECT_EQ(camp->getGoodsAtIndex(3)->getPosition(), Vec2(365, 764));
    EXPECT_EQ(camp->getGoodsAtIndex(4), nullptr) << "only four items";
    UILevelChoice_Depth* depth = depthChoice();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(overlay(), depth);
    // One screen height of 800 is where the slide ends, so this also proves that enterPlace waits
    // for the slide.
    EXPECT_EQ(depth->getPosition(), Vec2(0, 800)) << "slid in";

    // A new player: layer 1 open without stars, the other nineteen locked.
    int buttons = 0;
    // A layer without a button gives null, so adding up the comparisons counts the open layers.
    for (int k = 0; k < 20; ++k) buttons += layerButton(k) != nullptr;
    EXPECT_EQ(buttons, 1);
    ASSERT_NE(layerButton(0), nullptr);
    EXPECT_EQ(layerButton(0)->getPosition(), Vec2(70, 604));
    // Stars are sprites inside the button's batch node, so an empty list means that no star is
    // drawn.
    EXPECT_TRUE(findAll<engine::Sprite>(findFirst<engine::SpriteBatchNode>(layerButton(0))).empty());
    // Twenty layers with up to three stars each make the 60.
    EXPECT_EQ(findFirst<engine::DigitLabel>(depth)->getString(), "0/60");
}

TEST_F(CampAndChoiceTest, DepthChoiceShowsStarsAndOpensTheSkillChoiceOnTheLayerPressed) {
    GameData* data = GameData::shared();
    // The first two arguments are place and layer, both counted from 0, and the last is the stars.
    // A layer saved with 0 stars is open all the same, as the check on layer 19 shows.
    data->setLayerData(1, 0, 0, 2);
    data->setLayerData(1, 6, 0, 3);
    data->setLayerData(1, 19, 0, 0);
    enterPlace(1);
    SpriteButton* first = layerButton(0);
    ASSERT_NE(first, nullptr);
    auto stars = findAll<engine::Sprite>(findFirst<engine::SpriteBatchNode>(first));
    ASSERT_EQ(stars.size(), 2u);
    // The two stars of layer 0 stand 22 points apart, at 20 and 20 + 22 = 42; a third sprite would
    // already have failed the size check.
    EXPECT_EQ(stars[0]->getPositionX(), 20);
    EXPECT_EQ(stars[1]->getPositionX(), 42);
    ASSERT_NE(layerButton(19), nullptr);
    EXPECT_EQ(layerButton(19)->getPosition(), Vec2(388, 204));
    // 2 + 3 + 0 stars from the three saved layers give 5.
    EXPECT_EQ(findFirst<engine::DigitLabel>(depthChoice())->getString(), "5/60");

    UISkillChoice* skills = chooseLayer(6);
    EXPECT_EQ(data->getCurLayer(), 6);
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(depthChoice(), nullptr) << "the depth choice goes at once";
    EXPECT_EQ(overlay(), skills);
    EXPECT_TRUE(gaming()->isSkillLayerShowing());
}

TEST_F(CampAndChoiceTest, BackLeavesTheSkillChoiceWithTheGoldBackThenTheDepthChoiceForTheLevelChoice) {
    enterPlace(0);
    chooseLayer(0);
    // Read before the first skill is taken, so it is the amount that backing out must restore.
    const int before = gold();
    tapSkill(0);
    EXPECT_EQ(gold(), before - 150);
    EXPECT_EQ(counterText(1), std::to_string(before - 150));

    // Back goes one screen at a time: from the skill choice it leads to the depth choice, not out
    // of the camp.
    tapNode(gaming()->getBackBtn());
    advanceSeconds(0.4f);
    EXPECT_EQ(gold(), before) << "backing out gives the price back";
    EXPECT_EQ(counterText(1), std::to_string(before));
    EXPECT_EQ(skillChoice(), nullptr);
    EXPECT_EQ(gaming()->getSkillLayer(), nullptr);
    ASSERT_NE(depthChoice(), nullptr);
    // Both camp buttons must work again after the change of screens, or the player would be stuck
    // on the depth choice.
    EXPECT_TRUE(gaming()->getBackBtn()->getEnable());
    EXPECT_TRUE(gaming()->getTreasureGoodsBtn()->getEnable());

    SpriteButton* back = gaming()->getBackBtn();
    tapNode(back);
    tapNode(back);  // a second press during the fade leaves only once
    advanceSeconds(0.7f);
    auto* choice = findFirst<UILevelChoice>();
    ASSERT_NE(choice, nullptr);
    // The level choice opens on the place just left, here index 0.
    EXPECT_EQ(choice->checkCenterBtnIndex(), 0);
}

TEST_F(CampAndChoiceTest, SlotsFillInOrderAndAFreedSlotIsTakenFirst) {
    GameData* data = GameData::shared();
    // Layer 1 of place 0 with every colour, and every skill open.
    for (int k = 2; k < 5; ++k) store().setIntegerForKey("unlockSkill" + std::to_string(k), -1);
    // With every colour on the layer no skill is refused as absent, so the slots and the gold
    // alone decide what a tap does.
    allColours(0, 1);
    // Saving the layer with 0 stars opens it; without this chooseLayer(1) would find no button to
    // press.
    data->setLayerData(0, 1, 0, 0);
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(1);
    ASSERT_NE(skills, nullptr);
    const int before = gold();
    tapSkill(0);
    tapSkill(1);
    tapSkill(2);
    EXPECT_EQ(gold(), before - 150 - 150 - 100);
    // getSlotSkill gives 1 for a filled slot and -1 for a free one. It does not give the skill's
    // number: skills 0, 1 and 2 all read 1 here.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(skills->getSlotSkill(s), 1);
    // A taken skill's button itself moves into the slot. Slot 2 is at x 380 and slot 0 at x 100,
    // both at y 365.
    EXPECT_EQ(skills->getSkillButton(2)->getPosition(), Vec2(380, 365));

    tapSkill(3);
    EXPECT_EQ(gold(), before - 400) << "no slot is left: nothing happens";
    // Still at home: the home places are 75 apart from x 90, so skill 3 belongs at 90 + 3 * 75 =
    // 315.
    EXPECT_EQ(skills->getSkillButton(3)->getPosition(), Vec2(315, 528));

    // A second tap on a chosen skill takes it back and returns its price.
    tapSkill(0);  // back home from slot 0
    EXPECT_EQ(skills->getSlotSkill(0), -1);
    EXPECT_EQ(skills->getSkillButton(0)->getPosition(), Vec2(90, 528));
    tapSkill(4);
    EXPECT_EQ(skills->getSkillButton(4)->getPosition(), Vec2(100, 365)) << "the freed slot 0 is taken";
    // 400 was spent; skill 0 gave back 150 and skill 4 took 120, which leaves 370 spent.
    EXPECT_EQ(gold(), before - 150 - 100 - 120);
    // The list keeps the order of choice, not of slots. After skill 0 has left it holds skills 1,
    // 2 and 4, so the newest entry is at index 2 though it sits in slot 0.
    auto* last = skills->getChoiceSkill()->at<engine::Dictionary>(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->valueForKey("skill_index").asInt(), 4);
    EXPECT_EQ(last->valueForKey("slots_index").asInt(), 0);
}

TEST_F(CampAndChoiceTest, EverySkillCostsItsPriceAndBackingOutGivesEveryChoiceBack) {
    for (int k = 2; k < 5; ++k) store().setIntegerForKey("unlockSkill" + std::to_string(k), -1);
    allColours(0, 1);
    GameData::shared()->setLayerData(0, 1, 0, 0);
    // 5000 covers any three skills, so no tap in this test fails for lack of gold.
    GameData::shared()->setTotalGold(5000);
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(1);
    ASSERT_NE(skills, nullptr);
    const int prices[UISkillChoice::kSkillCount] = {150, 150, 100, 100, 120};
    // Each skill is taken and put back by itself, so a wrong price or a partial refund shows up
    // against the round 5000 and is named by its number.
    for (int k = 0; k < UISkillChoice::kSkillCount; ++k) {
        tapSkill(k);
        EXPECT_EQ(gold(), 5000 - prices[k]) << "skill " << k;
        EXPECT_EQ(counterText(1), std::to_string(5000 - prices[k])) << "skill " << k;
        tapSkill(k);
        EXPECT_EQ(gold(), 5000) << "taken back: skill " << k;
    }
    // Skills 2, 3 and 4 cost 100 + 100 + 120 = 320.
    tapSkill(2);
    tapSkill(3);
    tapSkill(4);
    EXPECT_EQ(gold(), 5000 - 320);
    EXPECT_EQ(store().getIntegerForKey("totalGold"), 5000 - 320) << "saved at once";
    tapNode(gaming()->getBackBtn());
    advanceSeconds(0.4f);
    EXPECT_EQ(gold(), 5000) << "backing out with three chosen";
    EXPECT_EQ(store().getIntegerForKey("totalGold"), 5000);
    // The saved value -1 stands for no held gold. If it stayed at 5000 after the refund, the next
    // start would take the skills for still unpaid.
    EXPECT_EQ(store().getIntegerForKey(UISkillChoice::kHeldGoldKey), -1) << "nothing is held any more";
}

TEST_F(CampAndChoiceTest, ExactlyThePriceBuysASkillAndExactlyTheCostStartsTheRound) {
    // Skill 2 starts locked, and a tap on a locked skill opens the unlock dialog instead of
    // buying; -1 is the saved mark of an unlocked one.
    store().setIntegerForKey("unlockSkill2", -1);
    allColours(0, 1);
    GameData::shared()->setLayerData(0, 1, 0, 0);
    // With 100 gold the recolour's 100 is taken to the last coin; with 99 it is not.
    for (int held : {99, 100}) {
        // Gold and lightning are set again in each pass, before the camp opens, so the second pass
        // owes nothing to the first.
        GameData::shared()->setTotalGold(held);
        GameData::shared()->setTotalLightning(5);
        enterPlace(0);
        UISkillChoice* skills = chooseLayer(1);
        ASSERT_NE(skills, nullptr);
        tapSkill(2);
        // 100 - 100 leaves 0, while 99 is one short and stays whole.
        EXPECT_EQ(gold(), held == 100 ? 0 : 99) << held;
        EXPECT_EQ(skills->getSlotSkill(0), held == 100 ? 1 : -1) << held;
        // With 99 no skill was taken, so that pass ends here; the pass with 100 goes on to spend
        // the lightning too.
        if (held == 99) continue;
        // Five lightning starts a round that costs five.
        tapNode(skills->getStartBtn());
        // Two frames are enough because the payment belongs to the press itself; the round's scene
        // comes later.
        advanceFrames(2);
        EXPECT_EQ(findFirst<Dialog>(skills), nullptr) << "no notice";
        EXPECT_EQ(lightning(), 0);
        EXPECT_EQ(store().getIntegerForKey("totalLightning"), 0);
        advanceSeconds(2.0f);
        EXPECT_NE(gaming()->getPlayfield(), nullptr) << "the round starts";
    }
}

TEST_F(CampAndChoiceTest, ASkillPressWhileAnotherFliesIsIgnored) {
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(0);
    const int before = gold();
    // tapNode returns while the button is still in flight. tapSkill would not do here, as the
    // other tests take skills one after another with it and all of them land.
    tapNode(skills->getSkillButton(0));
    tapNode(skills->getSkillButton(1));  // two frames later: skill 0 is still flying
    advanceSeconds(0.3f);
    // Had the second press counted, 300 would be gone and the list would hold two entries.
    EXPECT_EQ(gold(), before - 150);
    EXPECT_EQ(skills->getChoiceSkill()->count(), 1u);
}

TEST_F(CampAndChoiceTest, GreyAndAbsentSkillsTakeNothing) {
    GameData* data = GameData::shared();
    // A layer of green and purple only, skill 4 unlocked, 120 gold.
    auto& level = data->getLevelDictionary()->getValueMap()["BigLevel1"].asValueMap()["SmallLevel1"].asValueMap();
    // The reference points into the shared level dictionary, so these writes change what the skill
    // choice reads when it is built. SmallLevel1 is layer 0, as the keys count from 1.
    for (const char* colour : {"red", "blue", "yellow"}) level[colour] = false;
    level["green"] = true;
    level["purple"] = true;
    store().setIntegerForKey("unlockSkill4", -1);
    data->setTotalGold(120);
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(0);
    ASSERT_NE(skills, nullptr);
    // A button that can be pressed for its skill carries no user object; a greyed one carries an
    // Integer with the reason.
    EXPECT_EQ(skills->getSkillButton(4)->getUserObject(), nullptr) << "120 gold buys skill 4";
    auto* why = dynamic_cast<engine::Integer*>(skills->getSkillButton(0)->getUserObject());
    ASSERT_NE(why, nullptr);
    // Green is on the layer, so the price is the only obstacle for skill 0: 150 against 120 gold.
    EXPECT_EQ(why->getValue(), UISkillChoice::kNotAffordable);
    EXPECT_EQ(skills->getSkillButton(0)->getColor(), (engine::RgbColor{80, 80, 80}));

    tapSkill(0);
    EXPECT_EQ(gold(), 120);
    tapSkill(1);  // blue is absent: a toast, nothing taken
    EXPECT_EQ(gold(), 120);
    EXPECT_EQ(findAll<Toast>(skills).size(), 1u);
    // The price equals the gold held, and 120 - 120 = 0 is still a valid purchase.
    tapSkill(4);
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(skills->getChoiceSkill()->count(), 1u);
}

TEST_F(CampAndChoiceTest, UnlockingPaysOnceAndIsSaved) {
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(0);
    EXPECT_FALSE(skills->isSkillUnlocked(2));
    // The lock is a child of its own, tagged base plus skill number, and must go once the skill is
    // paid for.
    ASSERT_NE(skills->getChildByTag(UISkillChoice::kLockTagBase + 2), nullptr);
    const int before = gold();
    tapSkill(2);
    auto* dialog = findFirst<Dialog>(skills);
    ASSERT_NE(dialog, nullptr);
    // An enabled confirm button means that the gold suffices. It is checked first because the
    // calls below go straight to the handler, past the button.
    ASSERT_TRUE(dialog->getBtnPositive()->getEnable());
    // Confirming twice before the dialog has gone, as a quick double tap can, and the
    // confirmation arriving once more afterwards.
    dialog->onPositiveBtnPressed(dialog->getBtnPositive());
    // The handler is called directly because a tap could be swallowed by a disabled button; the
    // dialog itself has to pass on the first call alone.
    dialog->onPositiveBtnPressed(dialog->getBtnPositive());
    advanceSeconds(0.2f);
    // This one skips the dialog and reaches the skill choice itself, which must see that nothing
    // is waiting to be unlocked.
    skills->onPositivePressed(nullptr);
    // One payment of 1500; three confirmations that all counted would take 4500.
    EXPECT_EQ(gold(), before - 1500);
    EXPECT_TRUE(skills->isSkillUnlocked(2));
    EXPECT_EQ(store().getRaw("unlockSkill2"), "-1");
    EXPECT_EQ(skills->getChildByTag(UISkillChoice::kLockTagBase + 2), nullptr);

    // Too little gold for the next one: its confirm button is off.
    GameData::shared()->setTotalGold(2499);
    // The dialog opens even when the gold is too low, so the player still learns about the skill.
    tapSkill(3);
    dialog = findFirst<Dialog>(skills);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->getBtnPositive()->getEnable());
    tapNode(dialog->getBtnNegative());
    advanceSeconds(0.2f);
    EXPECT_EQ(gold(), 2499);
    EXPECT_FALSE(skills->isSkillUnlocked(3));
}

TEST_F(CampAndChoiceTest, StartCostFollowsTheLayerAndTheTreasures) {
    struct Case {
        int place, layer;
        // Treasure types to complete before the cost is worked out.
        std::initializer_list<int> complete;
        const char* cost;
    };
    // The first layer of the first place is free and the others cost 5. Treasure 5 takes off 1 and
    // treasure 11 takes off 2, so both give 5 - 1 - 2 = 2. In the last case the free layer stays
    // at 0 and does not drop to -3.
    const Case cases[] = {{0, 0, {}, "0"}, {0, 1, {}, "5"}, {1, 0, {5}, "4"}, {2, 3, {11}, "3"}, {3, 19, {5, 11}, "2"},
                          {0, 0, {5, 11}, "0"}};
    for (const Case& c : cases) {
        GameData* data = GameData::shared();
        // Treasures live in the shared game data and carry over between cases, so both are emptied
        // before the case completes its own.
        for (int type : {5, 11}) data->getTreasureGoods(type)->getFragments()->removeAllObjects();
        for (int type : c.complete) completeGoods(type);
        data->setCurPlace(c.place);
        data->setCurLayer(c.layer);
        // Place and layer are set by hand just above because the screen is created without a camp,
        // and the cost depends on both.
        UISkillChoice* skills = UISkillChoice::create();
        ASSERT_NE(skills, nullptr);
        auto* cost = dynamic_cast<engine::DigitLabel*>(skills->getStartBtn()->getChildByTag(UISkillChoice::kStartCostTag));
        ASSERT_NE(cost, nullptr);
        EXPECT_EQ(cost->getString(), c.cost) << "place " << c.place << " layer " << c.layer;
    }
}

TEST_F(CampAndChoiceTest, TooLittleLightningOpensTheNoticeAndTakesNothing) {
    GameData* data = GameData::shared();
    data->setLayerData(0, 1, 0, 0);
    // One less than the 5 that this layer costs.
    data->setTotalLightning(4);
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(1);
    tapSkill(0);
    // Taken after the skill was bought, so the check below shows that a refused start neither
    // spends more nor returns the skill's price.
    const int goldHeld = gold();
    tapNode(skills->getStartBtn());
    advanceFrames(2);
    auto* notice = findFirst<Dialog>(skills);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(lightning(), 4);
    EXPECT_EQ(gold(), goldHeld);
    tapNode(notice->getBtnPositive());
    advanceSeconds(0.2f);
    EXPECT_EQ(findFirst<Dialog>(skills), nullptr);
    EXPECT_TRUE(skills->getStartBtn()->getEnable());
    EXPECT_EQ(skillChoice(), skills) << "the player stays on the skill choice";
}

TEST_F(CampAndChoiceTest, BackKeysLeaveTheBackpackAndTheCampAsTheirButtonsDo) {
    enterPlace(0);
    chooseLayer(0);
    // Opening the backpack closes the skill choice as well, which is why the back key later
    // uncovers the depth choice.
    tapNode(gaming()->getTreasureGoodsBtn());
    advanceSeconds(0.4f);
    ASSERT_NE(findFirst<UIBackpack>(), nullptr);
    engine::KeyFocus* keys = director()->getKeyFocus();
    // The key goes to the screen on top: this first Back closes the backpack and leaves the camp
    // standing.
    keys->trigger(engine::InputAction::Back);
    advanceSeconds(0.4f);
    EXPECT_EQ(findFirst<UIBackpack>(), nullptr);
    ASSERT_NE(depthChoice(), nullptr);
    keys->trigger(engine::InputAction::Back);  // the camp's own back, to the level choice
    advanceSeconds(0.7f);
    // gaming() finds no camp any more, so the scene was replaced and not merely covered.
    EXPECT_EQ(gaming(), nullptr);
    EXPECT_NE(findFirst<UILevelChoice>(), nullptr);
}

TEST_F(CampAndChoiceTest, TreasuresButtonOpensTheBackpackGivingHeldGoldBackAndReturnsToTheDepthChoice) {
    enterPlace(0);
    chooseLayer(0);
    const int before = gold();
    tapSkill(1);
    ASSERT_EQ(gold(), before - 150);
    tapNode(gaming()->getTreasureGoodsBtn());
    advanceSeconds(0.4f);
    auto* backpack = findFirst<UIBackpack>();
    ASSERT_NE(backpack, nullptr);
    // The back type tells the backpack which screen to bring up when it closes.
    EXPECT_EQ(backpack->getBackType(), UIBackpack::kBackToDepthChoice);
    EXPECT_EQ(backpack->getPosition(), Vec2(0, 0));
    EXPECT_EQ(gold(), before);
    EXPECT_EQ(skillChoice(), nullptr);
    EXPECT_EQ(gaming()->getSkillLayer(), nullptr);
    // The button is moved off the left edge, not removed, so the same button can come back to x 70
    // later.
    EXPECT_LT(gaming()->getBackBtn()->getPositionX(), 0) << "the camp's back hides";
    EXPECT_FALSE(gaming()->getTreasureGoodsBtn()->getEnable());

    // The back button is picked as the last one found, so a change in the order of the backpack's
    // buttons changes what is tapped here.
    tapNode(findAll<SpriteButton>(backpack).back());  // the backpack's back button
    advanceSeconds(0.4f);
    EXPECT_EQ(findFirst<UIBackpack>(), nullptr);
    ASSERT_NE(depthChoice(), nullptr);
    EXPECT_EQ(gaming()->getBackBtn()->getPositionX(), 70);
    EXPECT_TRUE(gaming()->getTreasureGoodsBtn()->getEnable());
}

TEST_F(CampAndChoiceTest, GoldHeldForSkillsComesBackAfterARestartBeforeTheRound) {
    enterPlace(0);
    chooseLayer(0);
    const int before = gold();
    tapSkill(0);
    tapSkill(1);
    // The lower total is already saved, so after a stop the missing 300 can come only from the
    // held amount.
    ASSERT_EQ(store().getIntegerForKey("totalGold"), before - 300);
    // The program stops here; the next start finds the holds and gives them back.
    purgeGame();
    loadAndShowMainMenu();
    EXPECT_EQ(gold(), before);
    EXPECT_EQ(store().getIntegerForKey("totalGold"), before);
    EXPECT_EQ(store().getIntegerForKey(UISkillChoice::kHeldGoldKey), -1);
    // The second restart proves that the first one cleared the held value; otherwise the gold
    // could be raised again on each start.
    purgeGame();
    loadAndShowMainMenu();
    EXPECT_EQ(gold(), before) << "given back once";
}

TEST_F(CampAndChoiceTest, StartOnALevelThatCannotBeMadeTakesNothingAndKeepsTheWayBack) {
    GameData* data = GameData::shared();
    // Place 1 and its layer 1 have to be open, or the test would never reach the start button.
    data->setUnlockMaxPlace(1);
    data->setLayerData(1, 1, 0, 0);
    // Place 2, layer 2's map is found first in a folder where it is no map at all.
    namespace fs = std::filesystem;
    // The process number keeps test runs at the same time out of each other's folder.
    const fs::path broken = fs::temp_directory_path() / ("cairnfolds-broken-map-" + std::to_string(::getpid()));
    fs::create_directories(broken / "layer");
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the game looks for the map.
    std::ofstream(broken / "layer" / "tile202.tmx") << "not a map";
    std::vector<std::string> paths = engine::FileUtils::shared().getSearchPaths();
    // Search paths are tried in order; at the front, this folder wins over the real map of the
    // same name.
    paths.insert(paths.begin(), broken.string());
    engine::FileUtils::shared().setSearchPaths(paths);
    enterPlace(1);
    UISkillChoice* skills = chooseLayer(1);
    ASSERT_NE(skills, nullptr);
    const int goldBefore = gold();
    tapSkill(0);
    // The gold is already lower by the skill's price. Comparing with this value shows that the
    // failed start leaves the choice as it was, neither refunded nor charged twice.
    const int goldHeld = gold(), bolts = lightning();
    tapNode(skills->getStartBtn());
    advanceSeconds(3);
    EXPECT_TRUE(loggedContaining("cannot be made; nothing is taken"));
    EXPECT_EQ(lightning(), bolts);
    EXPECT_EQ(gold(), goldHeld);
    EXPECT_EQ(skillChoice(), skills);
    EXPECT_EQ(gaming()->getPositionY(), 0) << "still in the camp";
    ASSERT_TRUE(gaming()->getBackBtn()->getEnable()) << "the way back stays open";
    tapNode(gaming()->getBackBtn());
    advanceSeconds(0.4f);
    // The skill's price comes back through the usual way out, so a failed start leaves the player
    // no poorer.
    EXPECT_EQ(gold(), goldBefore);
    fs::remove_all(broken);
}

TEST_F(CampAndChoiceTest, StartPaysOnceAndRaisesTheSceneIntoTheRoundWithTheChosenSkills) {
    GameData* data = GameData::shared();
    data->setLayerData(0, 1, 0, 0);
    allColours(0, 1);
    data->setTotalLightning(12);
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(1);
    // Skill 1 is taken before skill 0 on purpose: the playfield must receive 1, 0, which a list
    // sorted by number would not give.
    tapSkill(1);
    tapSkill(0);
    const int goldSpent = gold();
    tapNode(skills->getStartBtn());
    tapNode(skills->getStartBtn());  // a double tap
    // 12 - 5 = 7; if the second tap paid too, 2 would be left.
    EXPECT_EQ(lightning(), 7);
    EXPECT_EQ(store().getIntegerForKey("totalLightning"), 7) << "saved at once";
    // The held value is the whole total from before the choices, not the sum of the prices, so the
    // two prices are added back to what is left.
    const int goldBefore = goldSpent + UISkillChoice::skillPrice(0) + UISkillChoice::skillPrice(1);
    EXPECT_EQ(store().getIntegerForKey(UISkillChoice::kHeldGoldKey), goldBefore)
        << "held until the round is in view";
    EXPECT_EQ(counterText(3), "7");
    EXPECT_FALSE(skills->getStartBtn()->getEnable());
    EXPECT_FALSE(gaming()->getBackBtn()->getEnable());
    EXPECT_FALSE(gaming()->getTreasureGoodsBtn()->getEnable());
    // Tutorial mode belongs to the free first layer; starting this one turns it off and saves that
    // as text.
    EXPECT_FALSE(TeachingTool::shared()->isOpenModelOfTeaching());
    EXPECT_EQ(store().getRaw(TeachingTool::kTeachingKey), "false");

    // A skill pressed while the layer leaves is not taken out again.
    advanceSeconds(0.9f);
    tapNode(skills->getSkillButton(1));
    EXPECT_EQ(gold(), goldSpent);

    advanceSeconds(1.0f);  // the layer slides out; the playfield takes the skills
    UIGaming2* field = gaming()->getPlayfield();
    ASSERT_NE(field, nullptr);
    // The playfield waits one screen below the camp, so raising the scene by 800 brings it exactly
    // into view.
    EXPECT_EQ(field->getPosition(), engine::Vec2(0, -800));
    ASSERT_EQ(field->getSelSkillType()->count(), 2u);
    EXPECT_EQ(field->getSelSkillType()->at<engine::Integer>(0)->getValue(), 1);
    EXPECT_EQ(field->getSelSkillType()->at<engine::Integer>(1)->getValue(), 0);
    EXPECT_EQ(skillChoice(), nullptr);
    advanceSeconds(1.1f);
    EXPECT_EQ(gaming()->getPosition(), engine::Vec2(0, 800)) << "the scene rose by one screen";
    EXPECT_EQ(gaming()->getSkillLayer(), nullptr);
    // Cleared once the round is in view; from here on a restart no longer returns the price.
    EXPECT_EQ(store().getIntegerForKey(UISkillChoice::kHeldGoldKey), -1) << "the skills are paid for the round";
    advanceSeconds(3);
    EXPECT_GT(DiamondManager::shared()->getArrDiamonds()->count(), 0u) << "the round is under way";
    EXPECT_EQ(gold(), goldSpent);
    EXPECT_EQ(lightning(), 7);
}

// The saved held gold is what the player had before the skills in the slots: at most the three
// dearest skills above the gold. Anything else comes from a damaged save and is brought into
// that range; a value that is no number is left alone and gives nothing.
TEST_F(CampAndChoiceTest, SavedHeldGoldIsCheckedBeforeItComesBack) {
    // The dearest three prices are 150, 150 and 120, so with 1000 gold the highest believable
    // value is 1000 + 420 = 1420.
    const int dearestThree = 150 + 150 + 120;
    struct Case {
        const char* saved;
        int gold;
        bool logged;
    };
    // The cases stand on both sides of each limit: 1420 is taken as it is, while 1421 is cut to
    // 1420 and logged. -5 and 0 are raised to 1000 and logged, but -1 means nothing held and stays
    // silent. The long number is one above the largest signed 64-bit value and still ends at the
    // upper limit.
    const Case cases[] = {
        {"-1", 1000, false},
        {"-5", 1000, true},
        {"0", 1000, true},
        {"1000", 1000, false},
        {"1270", 1270, false},
        {"1420", 1000 + dearestThree, false},
        {"1421", 1000 + dearestThree, true},
        {"9223372036854775808", 1000 + dearestThree, true},
        {"lots", 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Log lines pile up over the cases, so the search starts at the end of what was there
        // before this one.
        const std::size_t mark = logLines().size();
        GameData::shared()->setTotalGold(1000);
        // Written as text because some of the cases are not numbers that an integer setter could
        // store.
        store().setStringForKey(UISkillChoice::kHeldGoldKey, c.saved);
        UISkillChoice::returnHeldGold();
        EXPECT_EQ(gold(), c.gold);
        EXPECT_EQ(store().getIntegerForKey("totalGold"), c.gold);
        bool logged = false;
        for (std::size_t i = mark; i < logLines().size(); ++i)
            logged = logged || logLines()[i].find("\"goldBeforeSkills\" is outside 1000..1420") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
        // Once handled, the value is reset to -1 so that it cannot pay again; the text that is no
        // number is left in the store, hence the exception.
        if (std::string(c.saved) != "lots") EXPECT_EQ(store().getIntegerForKey(UISkillChoice::kHeldGoldKey), -1);
    }
}

TEST_F(CampAndChoiceTest, TheFirstLayerStartsFreeInTutorialMode) {
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(0);
    const int bolts = lightning();
    tapNode(skills->getStartBtn());
    EXPECT_EQ(lightning(), bolts);
    // The same start that turns the tutorial off on a later layer turns it on here.
    EXPECT_TRUE(TeachingTool::shared()->isOpenModelOfTeaching());
    advanceSeconds(4);
    EXPECT_NE(gaming()->getPlayfield(), nullptr);
}

}  // namespace

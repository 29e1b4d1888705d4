// The level choice and the backpack, played headless on the real assets.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "Slide.h"
#include "Toast.h"
#include "TreasureGoods.h"
#include "UIBackpack.h"
#include "UILevelChoice.h"
#include "UIMainMenu.h"
#include "engine/app/Director.h"
#include "engine/base/Integer.h"
#include "engine/input/KeyFocus.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

namespace {

using engine::Vec2;

// Screens are built on a loaded game, either opened directly or reached by taps from the main
// menu, then driven by touches, keys and passing time. Progress lives in the shared GameData,
// which tests change before they open a screen, because the screen is built from it. Checks read
// the page, the visible nodes, the sounds and GameData again. The waits are part of the tests:
// they step past slides, toasts and scene changes, or stop in the middle of one to look at it.
class LevelChoiceTest : public GameFixture {
protected:
    // The main menu is loaded even for tests that open a screen directly; the test of the start
    // button begins on it.
    void SetUp() override {
        GameFixture::SetUp();
        loadAndShowMainMenu();
    }
    // Gives null for a place that create refuses, and then nothing new is run. Otherwise a frame
    // passes, so the screen is ready for touches.
    UILevelChoice* open(int place, bool unlock = false) {
        UILevelChoice* screen = UILevelChoice::create(place, unlock);
        if (screen) runNode(screen);
        advanceFrames(1);
        return screen;
    }
    // The zero vector is taken relative to the anchor, so this is the node's anchor point on the
    // screen, whatever its parents' offsets.
    static Vec2 worldOf(engine::Node* node) { return node->convertToWorldSpaceAR(Vec2()); }
    void tapNode(engine::Node* node) {
        const Vec2 at = worldOf(node);
        tap(at.x, at.y);
    }
};

// The places run from 0 to 3, with no left arrow on the first and no right arrow on the last.
// Numbers just outside that range give no screen.
TEST_F(LevelChoiceTest, ArrowsShowByPlaceAndStarTotalsFollowThePage) {
    struct Case {
        int place;
        bool left, right;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, true}, Case{3, true, false}}) {
        UILevelChoice* screen = open(c.place);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->checkCenterBtnIndex(), c.place);
        EXPECT_EQ(screen->getLeftBtn()->isVisible(), c.left) << "place " << c.place;
        EXPECT_EQ(screen->getRightBtn()->isVisible(), c.right) << "place " << c.place;
    }
    EXPECT_EQ(UILevelChoice::create(4), nullptr);
    EXPECT_EQ(UILevelChoice::create(-1), nullptr);

    // Twenty layers with three stars each give 60 on place 1, while place 0 keeps none. The two
    // totals differ, so a label that did not follow the page would show.
    for (int layer = 0; layer < 20; ++layer) GameData::shared()->setLayerData(1, layer, 0, 3);
    GameData::shared()->setTotalGold(1234);
    GameData::shared()->setTotalLightning(37);
    UILevelChoice* screen = open(0);
    EXPECT_EQ(screen->getStarNumLabel()->getString(), "0/60");
    // The counters beside the gold and the lightning icons, in that order.
    ASSERT_EQ(screen->getInfoLabels()->count(), 2u);
    EXPECT_EQ(screen->getInfoLabels()->at<engine::DigitLabel>(0)->getString(), "1234");
    EXPECT_EQ(screen->getInfoLabels()->at<engine::DigitLabel>(1)->getString(), "37");
    tapNode(screen->getRightBtn());
    advanceSeconds(0.4f);
    EXPECT_EQ(screen->checkCenterBtnIndex(), 1);
    EXPECT_EQ(screen->getStarNumLabel()->getString(), "60/60");
    tapNode(screen->getLeftBtn());
    advanceSeconds(0.4f);
    EXPECT_EQ(screen->checkCenterBtnIndex(), 0) << "the left arrow turns back";
    EXPECT_EQ(screen->getStarNumLabel()->getString(), "0/60");
}

TEST_F(LevelChoiceTest, LeftAndRightTurnThePagesAndTheRingFollowsThePage) {
    UILevelChoice* screen = open(1);
    ASSERT_NE(screen, nullptr);
    engine::KeyFocus* keys = director()->getKeyFocus();
    // The wait lets the page come to rest, so the positions compared below are final.
    auto key = [&](engine::InputAction a) {
        keys->trigger(a);
        advanceSeconds(1.2f);  // the glide
    };
    // Looks the button up by tags, first the page in the moving background and then the button in
    // the page, so the ring is compared with the button of that very page.
    auto pageButton = [&](int place) {
        return screen->getSlide()->getScrollBg()->getChildByTag(UILevelChoice::kPageTagBase + place)->getChildByTag(
            UILevelChoice::kPageButtonTag);
    };
    key(engine::InputAction::Right);  // shows the ring only
    EXPECT_EQ(screen->checkCenterBtnIndex(), 1);
    EXPECT_EQ(keys->getFocused(), pageButton(1));
    // One walk from page 1 to both ends. The second Right at page 3 and the second Left at page 0
    // change nothing, so the pages do not wrap.
    const struct {
        engine::InputAction action;
        int page;
    } turns[] = {{engine::InputAction::Right, 2}, {engine::InputAction::Right, 3}, {engine::InputAction::Right, 3},
                 {engine::InputAction::Left, 2},  {engine::InputAction::Left, 1},  {engine::InputAction::Left, 0},
                 {engine::InputAction::Left, 0}};
    for (const auto& t : turns) {
        key(t.action);
        EXPECT_EQ(screen->checkCenterBtnIndex(), t.page) << engine::inputActionName(t.action);
        // Each page is 480 wide and the background moves left, so page 3 rests at -1440.
        EXPECT_FLOAT_EQ(screen->getSlide()->getScrollBg()->getPositionX(), -480.0f * float(t.page));
        EXPECT_EQ(keys->getFocused(), pageButton(t.page));
    }
    EXPECT_FALSE(screen->getLeftBtn()->isVisible()) << "the slide's listener saw the last page turn";
}

TEST_F(LevelChoiceTest, ArrowAtTheEndPlaysItsSoundAndMovesNothing) {
    UILevelChoice* screen = open(3);
    const float before = screen->getSlide()->getScrollBg()->getPositionX();
    // Forgets the sounds of opening the screen, so the single event counted below comes from the
    // arrow.
    sound().clear();
    // The right arrow is hidden on the last page; press it through its handler as a player
    // pressing during the turn would.
    screen->onRightBtnPressed(screen->getRightBtn());
    advanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(screen->getSlide()->getScrollBg()->getPositionX(), before);
    EXPECT_EQ(sound().events().size(), 1u);
}

TEST_F(LevelChoiceTest, LockedPlaceShowsItsNeededStarsForThreeSeconds) {
    UILevelChoice* screen = open(1);
    ASSERT_LT(GameData::shared()->getUnlockMaxPlace(), 1) << "a fresh start has only place 0 open";
    tap(240, 400);
    auto toasts = findAll<Toast>(screen);
    ASSERT_EQ(toasts.size(), 1u);
    // The dictionary counts places from 1, so place 1 is found under BigLevel2.
    const int needed = GameData::shared()
                           ->getLevelDictionary()
                           ->valueForKey("BigLevel2")["need_star_number"]
                           .asInt();
    auto* label = findFirst<engine::DigitLabel>(toasts[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), std::to_string(needed));
    EXPECT_GT(needed, 0);
    EXPECT_EQ(GameData::shared()->getCurPlace(), 0) << "the current place does not change";

    tap(240, 400);
    EXPECT_EQ(findAll<Toast>(screen).size(), 2u) << "each press adds a toast";
    // After 2.5 seconds both toasts are still up; one more second takes both past their three. The
    // second tap followed the first closely, so they end at nearly the same time.
    advanceSeconds(2.5f);
    EXPECT_EQ(findAll<Toast>(screen).size(), 2u);
    advanceSeconds(1.0f);
    EXPECT_TRUE(findAll<Toast>(screen).empty());
    EXPECT_EQ(findFirst<UILevelChoice>(), screen) << "the player stays on the screen";
}

TEST_F(LevelChoiceTest, TheLockedPlacesNoticeNamesBothConditions) {
    // 33 stars on the first place, but its last layer is not open yet: the second stays locked.
    GameData* data = GameData::shared();
    // Eleven layers with three stars make 33, enough for the second place. Layer 19, the last of
    // twenty, is still closed, so that condition alone keeps the place locked.
    for (int l = 0; l < 11; ++l) data->setLayerData(0, l, 0, 3);
    ASSERT_EQ(data->getObtainStarTotal(0), 33);
    ASSERT_FALSE(data->isLevelUnlocked(0, 19));
    ASSERT_LE(data->getNeedStarNumber(1), 33);
    UILevelChoice* screen = open(1);
    tap(240, 400);
    Toast* toast = findFirst<Toast>(screen);
    ASSERT_NE(toast, nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(toast->getBackground());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getFrameName(), "tishi.png");
    // Two lines: the last layer of the place before above, the stars below, where the count sits.
    EXPECT_GE(picture->getContentSize().height, 2 * 30);
    auto* count = findFirst<engine::DigitLabel>(picture);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getPosition(), Vec2(123, 22));
    EXPECT_EQ(count->getString(), std::to_string(data->getNeedStarNumber(1)));
    // Showing the notice opens nothing.
    EXPECT_EQ(data->getUnlockMaxPlace(), 0);
}

TEST_F(LevelChoiceTest, OnlyATapOnAnOpenPageEntersIt) {
    // Place 2 is open while the current place is still 0, so a change of the current place proves
    // that the page was entered.
    GameData::shared()->setUnlockMaxPlace(2);
    ASSERT_EQ(GameData::shared()->getCurPlace(), 0);
    UILevelChoice* screen = open(2);
    // A slow drag across the page, released on it, only turns (and here settles back).
    press(300, 400);
    advanceFrames(2);
    move(200, 400);
    // The finger rests before it lifts, so the release carries no speed. The drag covers 100 of
    // the page's 480, too little to turn it.
    advanceSeconds(0.5f);
    release(200, 400);
    advanceSeconds(1.5f);
    EXPECT_EQ(GameData::shared()->getCurPlace(), 0) << "a drag is no press";
    EXPECT_EQ(screen->checkCenterBtnIndex(), 2);

    tap(240, 400);
    EXPECT_EQ(GameData::shared()->getCurPlace(), 2);
    // A toast would mean that the tap was treated as one on a locked page.
    EXPECT_TRUE(findAll<Toast>(screen).empty());
}

TEST_F(LevelChoiceTest, UnlockAnimationLiftsTheLockAndEnds) {
    // Saved before the screen is opened, as the page is built without a lock only when its place
    // is already open.
    GameData::shared()->setUnlockMaxPlace(1);
    UILevelChoice* screen = open(1, true);
    ASSERT_TRUE(screen->isUnlockAnimationRunning());
    engine::Node* lock = nullptr;
    // The lock that moves is a direct child of the screen and is known by its z order of 3. It is
    // separate from any lock on the page itself.
    for (engine::Node* child : screen->getChildren())
        if (child->getZOrder() == 3) lock = child;
    ASSERT_NE(lock, nullptr);
    const float startY = lock->getPositionY();
    // By now the lock has risen by 20 and grown to 1.4. At 1.55 seconds in all, the animation is
    // over and the lock is gone.
    advanceSeconds(0.85f);
    EXPECT_FLOAT_EQ(lock->getPositionY(), startY + 20);
    EXPECT_FLOAT_EQ(lock->getScale(), 1.4f);
    advanceSeconds(0.7f);
    EXPECT_FALSE(screen->isUnlockAnimationRunning());
    for (engine::Node* child : screen->getChildren()) EXPECT_NE(child->getZOrder(), 3);
    // The page itself shows no lock: the unlock was saved before the screen was built.
    auto* page = screen->getSlide()->getScrollBg()->getChildByTag(UILevelChoice::kPageTagBase + 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getChildrenCount(), 1u) << "just the page button, no lock";
}

TEST_F(LevelChoiceTest, StartOpensTheHighestUnlockedPlaceAndBackReturns) {
    GameData::shared()->setUnlockMaxPlace(2);
    // The start button is not there at once, so the tap has to wait for it.
    advanceSeconds(2.5f);
    // Empties the list of effects, so that the next call returns just the sound of the tap.
    takeEffects();
    tap(240, 400);  // the start button
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"sound/8.MP3"});
    advanceSeconds(0.6f);
    UILevelChoice* screen = findFirst<UILevelChoice>();
    ASSERT_NE(screen, nullptr);
    // Place 2 is the highest open one, and the start button goes there although place 0 is the
    // current one.
    EXPECT_EQ(screen->checkCenterBtnIndex(), 2);
    tap(70, 50);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"sound/10.MP3"}) << "the back button";
    advanceSeconds(0.6f);
    EXPECT_EQ(findFirst<UILevelChoice>(), nullptr);
    EXPECT_EQ(director()->getRunningScene(), GameWorld::shared()->getMainMenu());
}

// Builds on the level choice fixture for its tap helpers and for opening the screen from which the
// backpack is reached.
class BackpackTest : public LevelChoiceTest {
protected:
    TreasureGoods* goods(int index) {
        return GameData::shared()->getTreasureGoodsAwarded()->at<TreasureGoods>(std::size_t(index));
    }
    UIBackpack* openBackpack(int index, bool complete) {
        UIBackpack* backpack = UIBackpack::create(index, complete);
        if (backpack) runNode(backpack);
        advanceFrames(1);
        return backpack;
    }
    // Counts the missing fragments by their pulse: a missing one has a running action and an owned
    // one has none. This holds only for the fragment view, since the whole treasure is animated
    // too.
    static std::size_t dimmedPieces(engine::Node* panel) {
        std::size_t n = 0;
        for (engine::Node* child : panel->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->numberOfRunningActions() > 0) ++n;
        return n;
    }
};

TEST_F(BackpackTest, ShelfPagesArrowsAndSelectionOnTouchDown) {
    // Twelve treasures, three to a page, make four pages. Both 12 and -1 lie just outside the
    // valid indices.
    EXPECT_EQ(UIBackpack::create(12, false), nullptr);
    EXPECT_EQ(UIBackpack::create(-1, false), nullptr);
    // Given before the backpack is built. Treasure 4 is at slot 1 of page 1, as 4 is 3 times 1
    // plus 1.
    goods(4)->addFragment(0);
    UIBackpack* backpack = openBackpack(0, false);
    ASSERT_NE(backpack, nullptr);
    EXPECT_FALSE(backpack->getLeftBtn()->getEnable());
    EXPECT_TRUE(backpack->getRightBtn()->getEnable());
    EXPECT_EQ(backpack->getGoodsButton(0)->getColor(), (engine::RgbColor{70, 70, 70}));
    EXPECT_EQ(backpack->getFractionLabel(0)->getString(), "0/" + std::to_string(goods(0)->getMaxFragmentsNum()));
    // Nothing owned: every fragment place is dimmed and pulsing.
    EXPECT_EQ(dimmedPieces(backpack->getDetailPanel()), std::size_t(goods(0)->getMaxFragmentsNum()));

    // The button index is the slot on the page shown, not the number of the treasure.
    const Vec2 second = worldOf(backpack->getGoodsButton(1));
    press(second.x, second.y);
    advanceFrames(1);
    EXPECT_EQ(backpack->getSlot(), 1) << "selected as soon as the finger is down";
    release(second.x, second.y);
    advanceFrames(1);

    tapNode(backpack->getRightBtn());
    EXPECT_EQ(backpack->getPage(), 1);
    EXPECT_EQ(backpack->getSlot(), 0) << "turning a page selects its first treasure";
    EXPECT_TRUE(backpack->getLeftBtn()->getEnable());
    EXPECT_EQ(backpack->getGoodsButton(1)->getColor(), engine::RgbColor::WHITE) << "treasure 4 has a fragment";
    EXPECT_EQ(backpack->getFractionLabel(1)->getString(), "1/" + std::to_string(goods(4)->getMaxFragmentsNum()));
    // Slot 0 of page 1 is treasure 3, so the panel shows its fragments and not those of treasure
    // 4.
    EXPECT_EQ(dimmedPieces(backpack->getDetailPanel()), std::size_t(goods(3)->getMaxFragmentsNum()));
    // Two more turns lead from page 1 to page 3, the last, where the right arrow is disabled.
    // Turning needs no wait here.
    tapNode(backpack->getRightBtn());
    tapNode(backpack->getRightBtn());
    EXPECT_EQ(backpack->getPage(), 3);
    EXPECT_FALSE(backpack->getRightBtn()->getEnable());
}

TEST_F(BackpackTest, JustCompletedTreasureGrowsInAfterHalfASecond) {
    TreasureGoods* serpent = goods(0);
    for (int f = 0; f < serpent->getMaxFragmentsNum(); ++f) serpent->addFragment(f);
    ASSERT_TRUE(serpent->isCompleteItem());
    UIBackpack* backpack = openBackpack(0, true);
    engine::Node* panel = backpack->getDetailPanel();
    EXPECT_EQ(panel->getChildrenCount(), std::size_t(serpent->getMaxFragmentsNum())) << "its fragments first";
    EXPECT_EQ(dimmedPieces(panel), 0u) << "all owned";

    // Just past the half second, so the whole picture has been added but is still small.
    advanceSeconds(0.55f);
    engine::Node* whole = nullptr;
    // The whole treasure is the child with z order 2.
    for (engine::Node* child : panel->getChildren())
        if (child->getZOrder() == 2) whole = child;
    ASSERT_NE(whole, nullptr);
    EXPECT_LT(whole->getScale(), 0.7f);
    EXPECT_EQ(whole->getPosition(), Vec2(211, 239));
    // At 1.65 seconds in all the growth is over, with full size and full opacity.
    advanceSeconds(1.1f);
    EXPECT_FLOAT_EQ(whole->getScale(), 1.0f);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(whole)->getOpacity(), 255);
    // Glow behind it, title and description with it.
    EXPECT_EQ(panel->getChildrenCount(), 4u);
}

TEST_F(BackpackTest, TreasurePickedBeforeTheCompletionShowKeepsItsOwnView) {
    TreasureGoods* serpent = goods(0);
    for (int f = 0; f < serpent->getMaxFragmentsNum(); ++f) serpent->addFragment(f);
    UIBackpack* backpack = openBackpack(0, true);
    const Vec2 skull = worldOf(backpack->getGoodsButton(1));
    // Picked within a few frames, well before the half second at which the completed treasure
    // would be shown.
    press(skull.x, skull.y);
    advanceFrames(1);
    release(skull.x, skull.y);
    // Runs past the moment of the show, so a show that ignored the new choice would be visible by
    // now.
    advanceSeconds(1.2f);

    engine::Node* panel = backpack->getDetailPanel();
    for (engine::Node* child : panel->getChildren())
        EXPECT_NE(child->getZOrder(), 2) << "the incomplete skull is not shown whole";
    // No fragment of the skull is owned, so each of its places pulses.
    EXPECT_EQ(dimmedPieces(panel), std::size_t(goods(1)->getMaxFragmentsNum()));
}

TEST_F(BackpackTest, FromTheLevelChoiceAndBack) {
    // From a place other than the first and other than the highest open one.
    GameData::shared()->setUnlockMaxPlace(2);
    GameData::shared()->setCurPlace(1);
    UILevelChoice* screen = open(1);
    tap(240, 60);
    advanceSeconds(0.6f);
    UIBackpack* backpack = findFirst<UIBackpack>();
    ASSERT_NE(backpack, nullptr);
    // The backpack keeps where it was opened from, and its back button depends on this to return
    // to the level choice.
    EXPECT_EQ(backpack->getBackType(), UIBackpack::kBackToLevelChoice);
    // The backdrop is the picture itself, under everything else.
    engine::Sprite* backdrop = nullptr;
    // The lowest z order, -1, puts the backdrop under the other children. Its anchor is the lower
    // left corner instead of the centre.
    for (engine::Node* child : backpack->getChildren())
        if (child->getZOrder() == -1) backdrop = dynamic_cast<engine::Sprite*>(child);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_NE(backdrop->getFileName().find("bg_xuanguan_00.png"), std::string::npos);
    EXPECT_EQ(backdrop->getAnchorPoint(), Vec2(0, 0));
    (void)screen;
    tap(70, 50);
    advanceSeconds(0.6f);
    EXPECT_EQ(findFirst<UIBackpack>(), nullptr);
    UILevelChoice* back = findFirst<UILevelChoice>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->checkCenterBtnIndex(), 1) << "back on the page it was opened from";
}

}  // namespace

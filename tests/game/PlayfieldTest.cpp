// The playfield on small fixture maps, made as the game scene makes it: the opening, taps and
// the selection rules, removal, falling, digging, the scroll, the win test, special tiles, bad
// maps and replays. The invariant check runs after every step.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>

#include "Audio.h"
#include "PlayfieldFixture.h"
#include "RoundRules.h"
#include "engine/base/Clock.h"
#include "ProgressBar.h"
#include "Skill.h"
#include "SpecialTile.h"
#include "TeachingTool.h"
#include "TreasureGoods.h"
#include "engine/render/SceneDump.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/DigitLabel.h"
#include "extension/advance/SpriteButton.h"

namespace {

using engine::Vec2;

// Layers of place 0 whose fixture maps show one rule each.
enum FixtureLayer {
    kOpenOverGround = 0,  // tile101: rows 0-6 open over plain ground
    kPocket = 1,          // tile102: a pocket at row 8 under plain ground, an unbreakable stone and gold
    kSpecials = 2,        // tile103: every special tile in row 7
    kEvenRows = 3,        // tile104: 14 rows
    kOddRows = 4,         // tile105: 15 rows
    kFloor = 5,           // tile106: 13 rows, the floor right under the band
    kBadObjects = 6,      // tile107
    kTwelveRows = 9,      // tile110: rows 0-6 open over ground
    kNineRows = 14,       // tile115: rows 0-5 open over the floor
    kEightRows = 15,      // tile116
    kOpenBelowBand = 16,  // tile117: rows 0-11 open, the floor at 12-14
    kFloorInsideBand = 18,  // tile119: 10 rows, rows 0-6 open right over the floor
    kGroundUnderTopBar = 17,  // tile118: ground and tiles in rows 0-1 over unbreakable stones, rows 2-6 open
    kBadHitPoints = 19,   // tile120: hit points no piece can hold, in row 7
};

class PlayfieldTest : public PlayfieldFixture {
protected:
    int gemCount() const { return int(DiamondManager::shared()->getArrDiamonds()->count()); }
    static SpecialTile* tileAt(UIGaming2* f, int row, int col) { return f->getSpecialTileByRowCol(row, col); }
    // Seconds from now until a gem rests in each of column 0's first rows, frame by frame (-1: not
    // within the frames).
    std::vector<float> landingTimes(UIGaming2* field, int rows, int frames) {
        std::vector<float> landedAt(std::size_t(rows), -1);
        for (int frame = 1; frame <= frames; ++frame) {
            advanceFrames(1);
            for (int r = 0; r < rows; ++r)
                if (landedAt[std::size_t(r)] < 0 && field->getDiamondByRowCol(r, 0, false))
                    landedAt[std::size_t(r)] = float(frame) / 60;
        }
        return landedAt;
    }
};

TEST_F(PlayfieldTest, OpeningScrollsInPromptsAndDropsGemsBottomFirst) {
    GameData::shared()->setCurPlace(0);
    GameData::shared()->setCurLayer(kOpenOverGround);
    UIGaming2* field = UIGaming2::create();
    ASSERT_NE(field, nullptr);
    runNode(field);
    EXPECT_FLOAT_EQ(field->getTileMap()->getPositionY(), 800 - 420) << "the map waits low";
    EXPECT_TRUE(field->isMapMoving());
    EXPECT_EQ(GameData::shared()->getRemaindTime(), GameData::shared()->getLevelTime(0, kOpenOverGround));
    EXPECT_EQ(field->getScoreLabel()->getString(), "0");
    EXPECT_EQ(field->getTopBarStars()->count(), 3u);
    field->getSelSkillType()->addObject(engine::Integer::create(1));
    field->getSelSkillType()->addObject(engine::Integer::create(2));
    field->getSelSkillType()->addObject(engine::Integer::create(4));
    field->initSelSkill();
    ASSERT_EQ(field->getSelSkill()->count(), 9u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(field->getSelSkill()->at<engine::Node>(std::size_t(3 * i + 2))->getPositionX(), 160 + 110 * i);
    EXPECT_FLOAT_EQ(field->getSelSkill()->at<engine::Node>(5)->getRotation(), 90) << "the horizontal laser lies down";

    field->getTileMap()->runAction(engine::Sequence::create(
        {engine::MoveTo::create(1, Vec2(0, 800 - 180)),
         engine::CallBackAction::create(field, &UIGaming2::onMapMoveFinished)}));
    advanceSeconds(1.05f);
    EXPECT_FALSE(field->isMapMoving());
    EXPECT_TRUE(field->getIsUpdateTime()) << "frozen while the prompt pops";
    EXPECT_EQ(gemCount(), 0);
    tapCell(field, 3, 3);
    EXPECT_EQ(field->getSelection()->count(), 0u);
    // The prompt ends, the first gems start: timed from the frame they appear in.
    for (int frame = 0; frame < 90 && gemCount() == 0; ++frame) advanceFrames(1);
    EXPECT_FALSE(field->getIsUpdateTime());
    EXPECT_EQ(gemCount(), 7 * 8);
    // The lowest gem falls 0.36 s, each one above 0.04 s longer: each lands within the frame
    // its fall ends in.
    const std::vector<float> landedAt = landingTimes(field, 7, 60);
    for (int r = 0; r < 7; ++r)
        EXPECT_NEAR(landedAt[std::size_t(r)], 0.36f + float(6 - r) * 0.04f, 1.0f / 60 + 1e-4f) << "row " << r;
    settle(field);
    for (int r = 0; r <= 6; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_NE(field->getDiamondByRowCol(r, c, false), nullptr) << r << "," << c;
    expectConsistent(field);
}

TEST_F(PlayfieldTest, SelectionRulesOnTheBoard) {
    UIGaming2* field = start(kOpenOverGround);
    ASSERT_NE(field, nullptr);
    settle(field);
    // The checker uses colours 1 and 2 only, so gems painted 3 afterwards can join nothing but
    // each other. In the second paint an empty string leaves its row alone, and a short string
    // leaves the columns to its right.
    paint(field, checker(7));
    // A red pair at the bottom left, lone reds elsewhere.
    paint(field, {"", "", "", ".....3", "", "", "33"});
    const int before = gemCount();

    tapCell(field, 6, 0);
    EXPECT_EQ(gemCount(), before) << "a pair only highlights";
    ASSERT_EQ(field->getSelection()->count(), 1u);
    EXPECT_EQ(field->getSelection()->lastObject(), field->getDiamondByRowCol(6, 0, false));
    EXPECT_TRUE(field->getDiamondByRowCol(6, 0, false)->getSelected());

    tapCell(field, 6, 0);
    EXPECT_EQ(field->getSelection()->count(), 1u) << "tapping the highlight again keeps it";

    // A lone gem of the same colour takes over the highlight. It doesn't touch the pair, so it can
    // only count towards the next removal as the highlighted gem.
    tapCell(field, 3, 5);
    EXPECT_FALSE(field->getDiamondByRowCol(6, 0, false)->getSelected()) << "the highlight moved";
    EXPECT_TRUE(field->getDiamondByRowCol(3, 5, false)->getSelected());

    tapCell(field, 6, 1);  // the pair plus the highlighted gem: 1 + 2 = 3
    EXPECT_EQ(field->getRemovingCount(), 3);
    EXPECT_EQ(GameData::shared()->getTotalScore(), 0) << "scored only when the last gem finishes";
    settle(field);
    EXPECT_EQ(GameData::shared()->getTotalScore(), 3);
    EXPECT_EQ(field->getScoreLabel()->getString(), "3");
    EXPECT_FALSE(ground(field, 7, 0)) << "the pair broke the ground under it";
    // Three gems go and five arrive: the 56 of the opening become 56 - 3 + 5 = 58.
    EXPECT_EQ(gemCount(), before + 2) << "five new gems dropped into the three gaps and two holes";
    EXPECT_EQ(field->getSelection()->count(), 0u);
    expectConsistent(field);

    // Tap on open space, on ground, above the map: nothing happens.
    for (Vec2 p : {Vec2(30, 800 - 60 * 10 - 30), Vec2(240, 799)}) tap(p.x, p.y);
    EXPECT_EQ(field->getRemovingCount(), 0);
    EXPECT_EQ(GameData::shared()->getCurScore(), 0);
}

TEST_F(PlayfieldTest, LargeGroupTakesAHighlightOfItsColourOnly) {
    struct Case {
        char lone;
        int removed;
    };
    // The group at the bottom left has 3 + 2 = 5 gems, enough to go without help. A highlighted 3
    // joins it and makes 6; a highlighted 4 stays on the board and only loses its highlight. The
    // second round's total is 5 and not 11, because a new round starts its score from zero.
    for (const Case& c : {Case{'3', 6}, Case{'4', 5}}) {
        UIGaming2* field = start(kOpenOverGround);
        ASSERT_NE(field, nullptr);
        settle(field);
        paint(field, checker(7));
        paint(field, {std::string(".......") + c.lone, "", "", "", "", "333", "33"});
        tapCell(field, 0, 7);
        ASSERT_EQ(field->getSelection()->count(), 1u);
        tapCell(field, 6, 0);
        EXPECT_EQ(field->getRemovingCount(), c.removed) << c.lone;
        settle(field);
        EXPECT_EQ(GameData::shared()->getTotalScore(), c.removed);
        EXPECT_EQ(field->getSelection()->count(), 0u);
        // With colour 3 this cell holds a new gem that refilled the gap; with colour 4 it is still
        // the gem that was highlighted.
        EXPECT_FALSE(field->getDiamondByRowCol(0, 7, false)->getSelected()) << "the highlight is cleared";
        expectConsistent(field);
        field->removeFromParent();
        advanceFrames(1);
    }
}

TEST_F(PlayfieldTest, ARefilledColumnFallsFromAboveTheTopRowAtAFallsPace) {
    UIGaming2* field = start(kOpenOverGround);
    ASSERT_NE(field, nullptr);
    settle(field);
    paint(field, checker(7));
    paint(field, {"0", "0", "0", "0", "0", "0", "0"});
    tapCell(field, 6, 0);
    ASSERT_EQ(field->getRemovingCount(), 7);
    int frames = 0;
    while (field->getRemovingCount() > 0 && frames++ < 30) advanceFrames(1);
    ASSERT_FALSE(ground(field, 7, 0)) << "the ground under the column is broken";
    // Eight new gems for rows 7..0, stacked from row -1 up: each falls eight rows, 0.02 s after
    // the one below it, so row 7 lands after 0.32 s and row 0 after 0.46 s.
    const Diamond* lowest = field->getDiamondByRowCol(7, 0, true);
    ASSERT_NE(lowest, nullptr);
    EXPECT_LT(std::abs(lowest->getPositionY() - field->mapPointOfCell(-1, 0).y), 60.0f) << "starts just over the top row";
    const std::vector<float> landedAt = landingTimes(field, 8, 45);
    for (int r : {7, 0})
        EXPECT_NEAR(landedAt[std::size_t(r)], 0.32f + float(7 - r) * 0.02f, 2.0f / 60) << "row " << r;
    expectConsistent(field);
}

TEST_F(PlayfieldTest, DamageBreaksSidesAndBelowAndLooseGroundFallsIntoTheHole) {
    UIGaming2* field = start(kPocket);
    ASSERT_NE(field, nullptr);
    settle(field);
    ASSERT_NE(field->getDiamondByRowCol(8, 0, false), nullptr) << "the pocket got its gems";
    EXPECT_EQ(field->getDiamondByRowCol(7, 0, false), nullptr) << "no gem on ground";
    paint(field, checker(7));
    paint(field, {"", "", "", "", "", "", "", "", "333"});
    // The pointer is kept from before the tap, so the check at row 9 proves that the same piece
    // moved down with its ground rather than being made again.
    SpecialTile* gold = tileAt(field, 7, 2);
    ASSERT_NE(gold, nullptr);

    // The three gems of row 8 go together, and each column from 0 to 3 then shows a different
    // outcome. The cells below and beside the group are hit, the row above it isn't.
    tapCell(field, 8, 1);
    settle(field);
    expectConsistent(field);
    // Column 0: the plain ground over the hole dropped two rows (row 9 under it was broken).
    EXPECT_FALSE(ground(field, 7, 0));
    EXPECT_TRUE(ground(field, 9, 0));
    EXPECT_FALSE(ground(field, 8, 0)) << "a gem fell in over it";
    EXPECT_NE(field->getDiamondByRowCol(8, 0, false), nullptr);
    // Column 1: the unbreakable stone holds everything above it; its hole stays empty.
    EXPECT_TRUE(ground(field, 7, 1));
    EXPECT_EQ(field->getDiamondByRowCol(8, 1, true), nullptr);
    EXPECT_EQ(field->getDiamondByRowCol(9, 1, true), nullptr);
    EXPECT_NE(field->getDiamondByRowCol(6, 1, false), nullptr);
    // Column 2: the gold fell with its ground, untouched: damage never goes up.
    EXPECT_EQ(tileAt(field, 9, 2), gold);
    EXPECT_EQ(gold->getHP(), 2);
    // The piece's sprite must follow its row: this is the centre of the row 9 cell, nine cells of
    // 60 and half a cell below the map's top.
    EXPECT_FLOAT_EQ(gold->getPositionY(), field->getMapHeight() - 60 * 9 - 30);
    // Column 3: the ground right of the pocket broke, and the ground over it fell in.
    EXPECT_TRUE(ground(field, 8, 3));
    EXPECT_FALSE(ground(field, 7, 3));
}

TEST_F(PlayfieldTest, EverySpecialTileReactsToAGemHit) {
    UIGaming2* field = start(kSpecials);
    ASSERT_NE(field, nullptr);
    settle(field);
    ASSERT_EQ(field->getSpecialTiles()->count(), 6u);
    ASSERT_EQ(field->getStarTiles()->count(), 1u);
    SpecialTile* stone = tileAt(field, 7, 0);
    SpecialTile* gold = tileAt(field, 7, 1);
    // The lock is stored among the special tiles but is a Skill. A piece of another type would
    // make the cast null, which the ASSERT_TRUE below catches.
    auto* lock = dynamic_cast<Skill*>(tileAt(field, 7, 2));
    SpecialTile* iron = tileAt(field, 7, 5);
    ASSERT_TRUE(stone && gold && lock && iron);
    EXPECT_EQ(stone->getCurFrameIndex(), 1);
    const int timeBefore = GameData::shared()->getRemaindTime();
    paint(field, checker(6));
    // Eight gems of one colour fill row 6, so one tap hits all of row 7 at once and each special
    // tile gets exactly one gem hit from above.
    paint(field, {"", "", "", "", "", "", "33333333"});

    tapCell(field, 6, 0);
    // Long enough for the hits to take effect, yet well inside the star's 1.4 s flight, so the
    // held clock, status 5 and the dimmer can still be seen.
    advanceSeconds(0.2f);
    EXPECT_EQ(stone->getHP(), 1);
    EXPECT_EQ(stone->getCurFrameIndex(), 0);
    EXPECT_EQ(gold->getHP(), 1);
    // Gold pays 60 for each hit, not only when it is used up: 60 here and 120 after the second
    // hit.
    EXPECT_EQ(GameData::shared()->getTotalDigGold(), 60);
    EXPECT_TRUE(lock->getActivate());
    EXPECT_TRUE(field->getActivatedSkills()->containsObject(lock));
    // Waking the lock breaks its ground, whereas the stone and the gold keep theirs even after
    // they are worn away.
    EXPECT_FALSE(ground(field, 7, 2));
    EXPECT_TRUE(field->getSpecialTiles()->containsObject(iron)) << "iron yields only to skills";
    EXPECT_TRUE(ground(field, 7, 5));
    // The star is hit once through its area and collected; its ground stays under a gem's hit.
    EXPECT_EQ(field->getStarIndex(), 0);
    EXPECT_EQ(field->getStarTiles()->count(), 0u);
    EXPECT_TRUE(field->getIsUpdateTime());
    EXPECT_EQ(GameData::shared()->getPassStatus(), 5);
    EXPECT_FALSE(field->getPauseButton()->getEnable());
    // The fragment is taken as an unknown find carrying its probability.
    EXPECT_TRUE(GameData::shared()->getIsDigUnknowGoods());
    ASSERT_EQ(GameData::shared()->getUnknownGoodsData()->count(), 1u);
    auto* find = GameData::shared()->getUnknownGoodsData()->at<engine::Array>(0);
    EXPECT_EQ(find->at<engine::Integer>(0)->getValue(), 35);
    EXPECT_FALSE(ground(field, 7, 7)) << "plain ground breaks at any hit";
    EXPECT_NE(field->getChildByTag(UIGaming2::kTagDimmer), nullptr);
    expectConsistent(field);

    advanceSeconds(3.0f);  // the star flies to the top bar (1.4 s), the bonus clock turns (1 s) and the clock resyncs
    EXPECT_EQ(field->getChildByTag(UIGaming2::kTagDimmer), nullptr);
    // The clock is held from the hit until the bonus is over, so the gain is exactly 15 with no
    // seconds lost to the flight.
    EXPECT_EQ(GameData::shared()->getRemaindTime(), timeBefore + 15);
    EXPECT_EQ(GameData::shared()->getPassStatus(), 0);
    EXPECT_FALSE(field->getIsUpdateTime());
    EXPECT_EQ(field->getTopBarStars()->at<engine::Sprite>(0)->getFrameName(), "xingxing_s.png");
    EXPECT_EQ(field->getGoldLabel()->getString(), "60");
    EXPECT_EQ(field->getFindsLabel()->getString(), "1");
    settle(field);

    // Second hits: the stone and the gold are worn down to 0 and go; their ground stays.
    paint(field, checker(7));
    paint(field, {"", "", "", "", "", "4", "44"});
    tapCell(field, 6, 0);
    settle(field);
    EXPECT_FALSE(field->getSpecialTiles()->containsObject(stone));
    EXPECT_FALSE(field->getSpecialTiles()->containsObject(gold));
    EXPECT_TRUE(ground(field, 7, 0));
    EXPECT_TRUE(ground(field, 7, 1));
    EXPECT_EQ(GameData::shared()->getTotalDigGold(), 120);
    // A second hit on the awake skill does nothing.
    EXPECT_TRUE(field->getActivatedSkills()->containsObject(lock));
    expectConsistent(field);
}

TEST_F(PlayfieldTest, ScrollClearsExactlyTheTwoRowsUnderTheTopBar) {
    UIGaming2* field = start(kOpenOverGround);
    ASSERT_NE(field, nullptr);
    settle(field);
    paint(field, checker(6));
    paint(field, {"", "", "", "", "", "", "33333333"});
    // Sounds of the opening are dropped here, so the search at the end can find the scroll sound
    // only if this scroll played it.
    sound().clear();
    tapCell(field, 6, 0);
    advanceSeconds(0.2f);
    EXPECT_TRUE(field->isMapMoving()) << "row 7, the bottom playable row, is dug out";
    // One scroll moves two rows, from -3 to -1. The new position is set as soon as the scroll
    // begins, while the map node is still on its way.
    EXPECT_EQ(field->getMapLayerUpRow(), -1);
    const int removing = field->getRemovingCount();
    tapCell(field, 3, 3);
    EXPECT_EQ(field->getRemovingCount(), removing) << "taps wait while the map moves";
    advanceSeconds(0.6f);  // the falls are over, the map still moves
    ASSERT_EQ(field->getMovingCount(), 0);
    ASSERT_TRUE(field->isMapMoving());
    std::vector<Diamond*> rowTwo;
    // The gems are noted once the falls have ended but before the scroll finishes. Taken earlier,
    // a cell might be empty or get another gem; taken later, the clearing would already have
    // happened.
    for (int c = 0; c < 8; ++c) rowTwo.push_back(field->getDiamondByRowCol(2, c, false));
    const int before = gemCount();
    advanceSeconds(0.5f);
    settle(field);
    EXPECT_FLOAT_EQ(field->getTileMap()->getPositionY(), 800 - 60);
    EXPECT_EQ(field->getDepthLabel()->getString(), "80");
    // Two rows of eight gems are cleared. A refill would bring the count back up and hide the
    // loss.
    EXPECT_EQ(gemCount(), before - 16) << "nothing refills the rows under the top bar";
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(field->getDiamondByRowCol(0, c, true), nullptr) << "row 0 cleared, col " << c;
        EXPECT_EQ(field->getDiamondByRowCol(1, c, true), nullptr) << "row 1 cleared, col " << c;
        EXPECT_EQ(field->getDiamondByRowCol(2, c, false), rowTwo[std::size_t(c)]) << "row 2 kept, col " << c;
    }
    bool scrollSound = false;
    for (const auto& e : sound().events()) scrollSound |= e.path.find(Audio::fileForId(13)) != std::string::npos;
    EXPECT_TRUE(scrollSound);
    expectConsistent(field);
}

TEST_F(PlayfieldTest, ScrollClearsTheGroundAndTilesOfTheTwoRowsItTakes) {
    UIGaming2* field = start(kGroundUnderTopBar);
    ASSERT_NE(field, nullptr);
    settle(field);
    SpecialTile* stone = tileAt(field, 0, 1);
    SpecialTile* gold = tileAt(field, 0, 2);
    SpecialTile* bedrock = tileAt(field, 1, 0);
    ASSERT_TRUE(stone && gold && bedrock);
    // Kept alive past their removal, to see that the map let them go.
    const engine::RefPtr<SpecialTile> kept[] = {engine::RefPtr<SpecialTile>(stone), engine::RefPtr<SpecialTile>(gold),
                                                engine::RefPtr<SpecialTile>(bedrock)};
    ASSERT_TRUE(ground(field, 0, 0) && ground(field, 1, 2)) << "held up by the unbreakable stones";
    std::vector<std::string> board = checker(7);
    for (int r : {0, 1})
        for (int c : {0, 1, 2}) board[std::size_t(r)][std::size_t(c)] = '.';
    board[6] = "33333333";
    paint(field, board);
    const int goldBefore = GameData::shared()->getTotalDigGold();
    tapCell(field, 6, 0);
    advanceSeconds(0.2f);
    ASSERT_TRUE(field->isMapMoving()) << "row 7 dug out";
    advanceSeconds(1.0f);
    settle(field);
    EXPECT_EQ(field->getMapLayerUpRow(), -1);
    for (int r : {0, 1})
        for (int c = 0; c < 8; ++c) {
            EXPECT_FALSE(ground(field, r, c)) << r << "," << c;
            EXPECT_EQ(field->getDiamondByRowCol(r, c, true), nullptr) << r << "," << c;
        }
    for (const engine::RefPtr<SpecialTile>& tile : kept) {
        EXPECT_FALSE(field->getSpecialTiles()->containsObject(tile.get()));
        EXPECT_EQ(tile->getParent(), nullptr);
    }
    EXPECT_EQ(field->getSpecialTiles()->count(), 0u) << "all five tiles were in the two rows";
    EXPECT_EQ(GameData::shared()->getTotalDigGold(), goldBefore) << "cleared, not dug: the gold pays nothing";
    // No ground edge is left for the cleared cells, and row 2 keeps its gems.
    const float mapHeight = field->getMapHeight();
    for (const engine::RefPtr<engine::Ref>& b : *field->getBorderSprites())
        EXPECT_LT(static_cast<engine::Node*>(b.get())->getPositionY(), mapHeight - 120) << "an edge left in rows 0-1";
    for (int c = 0; c < 8; ++c) EXPECT_NE(field->getDiamondByRowCol(2, c, false), nullptr) << c;
    EXPECT_EQ(field->getDepthLabel()->getString(), "80");
    expectConsistent(field);
}

TEST_F(PlayfieldTest, WinTestOnEvenAndOddRowCountsDownToNineRows) {
    struct Case {
        int layer;
        std::vector<int> rowsToOpen;        // opened in turn, each followed by the digging check
        std::vector<int> upRowAfter;        // the scroll position after each
        std::vector<int> passStatusAfter;
    };
    const Case cases[] = {
        {kEvenRows, {7, 9, 10}, {-1, -1, -1}, {0, 0, 1}},
        {kOddRows, {7, 9, 11}, {-1, 1, 1}, {0, 0, 1}},
        // shorter than the band: no scroll, the last check falls on the row above the floor
        {kTwelveRows, {7, 8}, {-3, -3}, {0, 1}},
        {kNineRows, {6, 7}, {-3, -3}, {0, 1}},
    };
    for (const Case& c : cases) {
        UIGaming2* field = start(c.layer);
        ASSERT_NE(field, nullptr);
        settle(field);
        for (std::size_t i = 0; i < c.rowsToOpen.size(); ++i) {
            for (int col = 0; col < 8; ++col)
                field->getMapBgLayer()->setTileGID(0, Vec2(float(col), float(c.rowsToOpen[i])));
            field->checkBottomTileLand();
            advanceSeconds(1.1f);
            settle(field);
            EXPECT_EQ(field->getMapLayerUpRow(), c.upRowAfter[i]) << "layer " << c.layer << " step " << i;
            EXPECT_EQ(GameData::shared()->getPassStatus(), c.passStatusAfter[i]) << "layer " << c.layer << " step " << i;
        }
        EXPECT_FALSE(field->getPauseButton()->getEnable());
        field->removeFromParent();
        advanceFrames(1);
    }
}

TEST_F(PlayfieldTest, FirstFillAndRecolourReachBelowTheBand) {
    UIGaming2* field = start(kOpenBelowBand);
    ASSERT_NE(field, nullptr);
    settle(field);
    // The first fill lays the column down to row 10, one below the band (rows -3 .. 9).
    for (int c = 0; c < 8; ++c) {
        EXPECT_NE(field->getDiamondByRowCol(10, c, false), nullptr) << c;
        EXPECT_EQ(field->getDiamondByRowCol(11, c, true), nullptr) << c;
    }
    EXPECT_EQ(field->checkInvariants(), "") << "the first fill is a valid board";
    // A recolour in the band's bottom row takes the rows below it too: row 10 keeps its gems in
    // the new colour, row 11 gets new ones.
    Skill* recolour = placeSkill(field, 9, 3, board::kRecolour);
    ASSERT_NE(recolour, nullptr);
    field->handleRemoveDiamond(field->handleSkillRelease(recolour), true);
    settle(field);
    const Diamond* own = field->getDiamondByRowCol(9, 3, true);
    ASSERT_NE(own, nullptr);
    for (int r = 6; r <= 11; ++r)
        for (int c = 0; c < 8; ++c) {
            const Diamond* gem = field->getDiamondByRowCol(r, c, true);
            ASSERT_NE(gem, nullptr) << r << "," << c;
            EXPECT_EQ(gem->getType(), own->getType()) << r << "," << c;
        }
    expectConsistent(field);
}

TEST_F(PlayfieldTest, FloorRowsAreNeverHitFromAbove) {
    struct Case {
        int layer, bottomOpenRow;
    };
    // The floor right under the band, and a floor inside the band, whose bottom row is ground
    // there: only the floor rule keeps the hits out.
    for (const Case& c : {Case{kFloor, 9}, Case{kFloorInsideBand, 6}}) {
        UIGaming2* field = start(c.layer);
        ASSERT_NE(field, nullptr);
        settle(field);
        paint(field, checker(c.bottomOpenRow));
        std::vector<std::string> bottom(std::size_t(c.bottomOpenRow) + 1);
        bottom.back() = "33333333";
        paint(field, bottom);
        tapCell(field, c.bottomOpenRow, 4);
        settle(field);
        for (int col = 0; col < 8; ++col) EXPECT_TRUE(ground(field, c.bottomOpenRow + 1, col)) << c.layer << ": " << col;
        expectConsistent(field);
        field->removeFromParent();
        advanceFrames(1);
    }
}

TEST_F(PlayfieldTest, BadMapsAreReportedAndNeverCrash) {
    struct Case {
        int layer;
        bool made;
        std::vector<std::string> logged;
        bool fixturesOnly = false;  // the game's own map of that name is hidden
    };
    const Case cases[] = {
        {kBadObjects, true, {"tile107.tmx object 2 has unknown type", "tile107.tmx object 3 is a skill lock of skill_type 9",
                             "tile107.tmx object 4 at", "outside the map", "tile107.tmx object 5 has unknown type",
                             "tile107.tmx object 7 at"}},
        {7, false, {"tile108.tmx has no layer \"background\""}},
        {8, false, {"tile109.tmx is 6x16 tiles"}},
        {kEightRows, false, {"tile116.tmx is 8x8 tiles, needs 8 columns and at least 9 rows"}},
        {12, false, {"tile113.tmx is 9x16 tiles, needs 8 columns"}},
        {10, false, {"tile111.tmx", "cannot be read"}},
        {11, false, {"tile112.tmx", "cannot be read"}, true},
    };
    for (const Case& c : cases) {
        engine::FileUtils::shared().setSearchPaths(
            c.fixturesOnly ? std::vector<std::string>{mapsDir_.string()}
                           : std::vector<std::string>{mapsDir_.string(), CAIRNFOLDS_ASSETS_DIR});
        GameData::shared()->setCurPlace(0);
        GameData::shared()->setCurLayer(c.layer);
        GameData::shared()->setTotalScore(77);
        UIGaming2* field = UIGaming2::create();
        EXPECT_EQ(field != nullptr, c.made) << "layer " << c.layer;
        for (const std::string& text : c.logged) EXPECT_TRUE(loggedContaining(text)) << text;
        if (!field) {
            EXPECT_EQ(GameData::shared()->getTotalScore(), 77) << "a refused round leaves the game data alone";
            continue;
        }
        ASSERT_EQ(field->getSpecialTiles()->count(), 1u) << "only the good stone is made";
        EXPECT_EQ(field->getSpecialTiles()->at<SpecialTile>(0)->getType(), 1);
    }
}

// Hit points a piece cannot hold are brought to what it can, with the map and object named, and
// what a round digs from them stays a sum of a few pieces' worth.
TEST_F(PlayfieldTest, HitPointsAMapGivesAreBroughtToWhatThePiecesHold) {
    GameData::shared()->setCurPlace(0);
    GameData::shared()->setCurLayer(kBadHitPoints);
    UIGaming2* field = UIGaming2::create();
    ASSERT_NE(field, nullptr);
    runNode(field);
    struct Case {
        int col, object, hp;
        bool logged;
    };
    const Case cases[] = {
        {0, 1, 1, true},    // gold -1000000
        {1, 2, 1, true},    // gold -2147483648
        {2, 3, 3, true},    // gold 99999
        {3, 4, 1, true},    // gold 0
        {4, 5, 1, true},    // stone 0
        {5, 6, 3, true},    // stone 7
        {6, 7, 100, false}, // stone 100: unbreakable
        {7, 8, 2, false},   // gold 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("object " + std::to_string(c.object));
        SpecialTile* tile = tileAt(field, 7, c.col);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getHP(), c.hp);
        EXPECT_EQ(loggedContaining("tile120.tmx object " + std::to_string(c.object) + " has hp"), c.logged);
        if (c.hp != 100) EXPECT_EQ(tile->getCurFrameIndex(), c.hp - 1);
    }
    EXPECT_TRUE(loggedContaining("tile120.tmx object 2 has hp \"-2147483648\", which a gold tile cannot hold (1..3); 1 is used"));
    EXPECT_TRUE(loggedContaining("tile120.tmx object 6 has hp \"7\", which a stone cannot hold (1..3 or 100); 3 is used"));

    // Gold pays for the hit points it holds; a total near the top of an int stays there.
    GameData* data = GameData::shared();
    data->setTotalDigGold(0);
    field->handleSpecialTile(tileAt(field, 7, 2), 5);
    EXPECT_EQ(data->getTotalDigGold(), 3 * tileAt(field, 7, 7)->getTileValue());
    data->setTotalDigGold(INT_MAX - 10);
    field->handleSpecialTile(tileAt(field, 7, 7), 1);
    EXPECT_EQ(data->getTotalDigGold(), INT_MAX);
    EXPECT_EQ(roundrules::goldGain(INT_MAX, INT_MAX), GameData::kMaxGold);
}

// A tile id is its low bits; the high ones only flip or turn the picture. Id 0 with any of them
// is an empty cell: gems fill it and the playfield's own check holds.
TEST_F(PlayfieldTest, TileIdsWithOnlyFlipBitsAreEmptyCells) {
    // tile101 with row 7 of ids with flip bits: five of no tile (0 flipped, turned or both), then
    // flipped ground; written over the last layer's map for this test.
    std::ifstream in(mapsDir_ / "layer" / "tile101.tmx");
    std::string map{std::istreambuf_iterator<char>(in), {}};
    const std::string row7 = "4,1,2,3,4,1,2,3,\n1,2,3,4";
    ASSERT_NE(map.find(row7), std::string::npos);
    map.replace(map.find(row7), row7.size(),
                "2147483648,1073741824,536870912,4026531840,268435456,2147483649,3221225474,3,\n1,2,3,4");
    std::ofstream(mapsDir_ / "layer" / "tile120.tmx") << map;
    UIGaming2* field = start(kBadHitPoints);
    ASSERT_NE(field, nullptr);
    settle(field);
    expectConsistent(field);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_EQ(field->getMapBgLayer()->tileGIDAt(engine::Vec2(float(c), 7)), 0);
        EXPECT_NE(field->getDiamondByRowCol(7, c, false), nullptr) << "a gem rests in the empty cell";
    }
    for (int c = 5; c < 8; ++c) {
        EXPECT_NE(field->getMapBgLayer()->tileGIDAt(engine::Vec2(float(c), 7)), 0) << "flipped ground is ground, column " << c;
        EXPECT_EQ(field->getDiamondByRowCol(7, c, false), nullptr);
    }
    tapCell(field, 6, 0);
    settle(field);
    expectConsistent(field);
}

TEST_F(PlayfieldTest, SameSeedAndTapsReplayExactlyAndAnotherSeedDealsAnotherBoard) {
    struct Run {
        std::vector<std::string> firstBoard, lastBoard;
        std::string dump;
    };
    auto play = [&](uint32_t seed) {
        // The clock restarts at 0 in every play, as the random seed does in start(). Otherwise
        // time carried over from the previous play could make equal rounds differ.
        engine::Clock::useVirtual(0);
        Run run;
        UIGaming2* field = start(kOpenOverGround, {0}, seed);
        settle(field);
        // Taken before the first tap, so the deal is compared apart from the play that follows. A
        // difference here points to the seeding, one only in the last board to the taps, falls or
        // refills.
        run.firstBoard = field->boardView().describe();
        for (auto cell : {std::pair{6, 0}, {6, 3}, {5, 5}, {6, 7}, {4, 1}}) {
            tapCell(field, cell.first, cell.second);
            settle(field);
            expectConsistent(field);
        }
        run.dump = engine::dumpSceneJson(field);
        run.lastBoard = field->boardView().describe();
        field->removeFromParent();
        advanceFrames(1);
        return run;
    };
    // The third play uses another seed, which shows that the boards depend on the seed at all; two
    // equal boards alone would also come from a fixed deal.
    const Run first = play(7), again = play(7), other = play(8);
    EXPECT_EQ(first.firstBoard, again.firstBoard);
    EXPECT_EQ(first.lastBoard, again.lastBoard);
    // Comparing inside EXPECT_TRUE keeps a failure short, as EXPECT_EQ would print both scene
    // dumps.
    EXPECT_TRUE(first.dump == again.dump) << "the scene dumps differ";
    EXPECT_NE(first.firstBoard, other.firstBoard);
}

TEST_F(PlayfieldTest, BlastEffectsAreBuiltOnceAndRestartedInPlace) {
    UIGaming2* field = start(kOpenOverGround);
    ASSERT_NE(field, nullptr);
    engine::Array* bomb = field->createParticleWithType(0, 100, 200);
    ASSERT_NE(bomb, nullptr);
    ASSERT_EQ(bomb->count(), 3u);
    auto* first = bomb->at<engine::ParticleSystem>(0);
    // The second call returns the same array with the same systems in it, moved to the new point.
    // A caller that keeps the array from an earlier blast will therefore see its effects jump to
    // the next one.
    EXPECT_EQ(field->createParticleWithType(0, 300, 400), bomb);
    EXPECT_EQ(bomb->at<engine::ParticleSystem>(0), first);
    EXPECT_EQ(first->getPosition(), Vec2(300, 400));
    EXPECT_EQ(first->getParent(), field);
    EXPECT_EQ(field->createParticleWithType(5, 0, 0), nullptr);
    engine::Array* dust = field->createParticleWithType(3, 10, 10);
    ASSERT_EQ(dust->count(), 1u);
    EXPECT_TRUE(dust->at<engine::ParticleSystem>(0)->isAutoRemoveOnFinish());
    EXPECT_NE(field->createParticleWithType(3, 10, 10), dust) << "dust is made afresh each time";
}

TEST_F(PlayfieldTest, RandomTapsKeepTheBoardConsistent) {
    // A player tapping about on every kind of map, the invariants checked every frame.
    for (int layer : {kOpenOverGround, kPocket, kSpecials, kOddRows, kFloor}) {
        UIGaming2* field = start(layer, {}, uint32_t(100 + layer));
        ASSERT_NE(field, nullptr);
        settle(field);
        // The taps have their own generator, so choosing them draws nothing from the engine's
        // random numbers, and fixed seeds make a failing tap repeatable. Unsigned arithmetic wraps
        // at 32 bits by definition, and the upper bits are used because the low bits of such a
        // generator repeat quickly. For layer 0 the first draw is 54236, and 54236 % 8 gives 4.
        uint32_t state = 12345u + uint32_t(layer);
        auto next = [&](int n) {
            state = state * 1103515245u + 12345u;
            return int((state >> 16) % uint32_t(n));
        };
        for (int i = 0; i < 120 && GameData::shared()->getPassStatus() != 1; ++i) {
            // Taps stay within the eight playable rows under the top bar: 0 to 7 at an up row of
            // -3, 2 to 9 at -1.
            const int row = field->getMapLayerUpRow() + 3 + next(8);
            tapCell(field, row, next(8));
            // Half a second per tap is shorter than a scroll, so some taps can arrive while the
            // map or the gems are still moving, and the board must stay consistent then too.
            for (int f = 0; f < 30; ++f) {
                advanceFrames(1);
                const std::string faults = field->checkInvariants();
                ASSERT_TRUE(faults.empty()) << "layer " << layer << " tap " << i << ":\n" << faults;
            }
        }
        settle(field, 5);
        EXPECT_EQ(field->getMovingCount(), 0) << "layer " << layer;
        // A removal takes at least three gems and scores one point for each in these tests, so 3
        // means at least one tap removed a group.
        EXPECT_GE(GameData::shared()->getTotalScore(), 3) << "layer " << layer << ": some taps removed gems";
        field->removeFromParent();
        advanceFrames(1);
    }
}

TEST_F(PlayfieldTest, StarBonusClockByTimeLeftAndTreasure) {
    struct Case {
        int timeLeft, status;
        bool serpentStele;
        int statusDuringFlight, timeAfter, statusAfter;
        bool tutorial = false;
        bool pauseAfter = true;
    };
    const Case cases[] = {
        {10, 0, false, 5, 25, 0},
        {10, 0, true, 5, 30, 0},
        {0, 4, false, 4, 0, 4, false, false},  // time was up: no clock, the round stays halted
        // the tutorial's steps hold the round: no clock, but the pause button comes back
        {10, 4, false, 4, 10, 4, true, true},
    };
    for (const Case& c : cases) {
        UIGaming2* field = start(kSpecials);
        ASSERT_NE(field, nullptr);
        settle(field);
        TeachingTool::shared()->setOpenModelOfTeaching(c.tutorial);
        if (c.serpentStele) {
            TreasureGoods* t = GameData::shared()->getTreasureGoods(0);
            while (!t->isCompleteItem()) t->addFragment(t->getFragmentsNum());
        }
        GameData::shared()->setRemaindTime(c.timeLeft);
        GameData::shared()->setPassStatus(c.status);
        EXPECT_TRUE(field->handleTileLand(8, 4, 1)) << "a star stops the hit, through any cell of its area";
        EXPECT_EQ(GameData::shared()->getPassStatus(), c.statusDuringFlight);
        EXPECT_TRUE(field->getIsUpdateTime());
        EXPECT_TRUE(ground(field, 8, 4)) << "a gem's hit leaves the star's ground";
        advanceSeconds(3.0f);
        EXPECT_EQ(GameData::shared()->getRemaindTime(), c.timeAfter);
        EXPECT_EQ(GameData::shared()->getPassStatus(), c.statusAfter);
        EXPECT_FALSE(field->getIsUpdateTime());
        EXPECT_EQ(field->getStarIndex(), 0);
        EXPECT_EQ(field->getPauseButton()->getEnable(), c.pauseAfter) << "time " << c.timeLeft << " status " << c.status;
        expectConsistent(field);
        TeachingTool::shared()->setOpenModelOfTeaching(false);
        field->removeFromParent();
        advanceFrames(1);
    }
}

}  // namespace

// The board's pieces: gems, special tiles, skills, the gem list, and the playfield's particle
// cache and frame choices for pieces made from the level map.
#include <gtest/gtest.h>

#include "Diamond.h"
#include "DiamondManager.h"
#include "GameFixture.h"
#include "ParticleQuad.h"
#include "Skill.h"
#include "SpecialTile.h"
#include "Tool.h"
#include "TreasureGoods.h"
#include "UIGaming2.h"
#include "engine/base/FailedCheck.h"
#include "engine/scene/ParticleSystem.h"

namespace {

// Each test starts from a freshly loaded game with the main menu up, because gems, tiles and
// skills read the shared GameData and DiamondManager. SetUp calls the base fixture first and loads
// only after it.
class BoardPiecesTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadAndShowMainMenu();
    }
    // Fills a treasure item until it reports itself complete. The next fragment is always the
    // current fragment count, so an empty item receives 0, 1, 2 and so on, and an item that is
    // already complete is left alone.
    static void complete(int goods) {
        TreasureGoods* t = GameData::shared()->getTreasureGoods(goods);
        while (!t->isCompleteItem()) t->addFragment(t->getFragmentsNum());
    }
};

TEST_F(BoardPiecesTest, GemsKeepTheirLooksAndSkillByColour) {
    // The new gem carries its target row only as the virtual row. The real row stays -1, so code
    // that looks at getRow() must not take a new gem for one that rests on the board.
    Diamond* gem = DiamondManager::shared()->addDiamond(4, 2, 1, engine::Vec2(10, 20), engine::Vec2());
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->getRow(), -1) << "a new gem rests nowhere until it lands";
    EXPECT_EQ(gem->getVirtualRow(), 4);
    EXPECT_EQ(gem->getDamage(), 1);
    EXPECT_EQ(gem->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(gem->getMaxStoreValue(), 50);
    EXPECT_EQ(gem->getFrameName(), Tool::getFrameNameForDiamondType(1, false));
    gem->setSelected(true);
    EXPECT_EQ(gem->getFrameName(), Tool::getFrameNameForDiamondType(1, true));
    // The same code again keeps frames and highlight but re-applies the skill.
    gem->setMaxStoreValue(7);
    gem->setType(1);
    EXPECT_TRUE(gem->getSelected());
    // The 7 written by hand is gone and 50 is back, which shows that setting the same type ran the
    // skill set-up again.
    EXPECT_EQ(gem->getMaxStoreValue(), 50);
    gem->setType(3);
    EXPECT_FALSE(gem->getSelected());
    EXPECT_EQ(gem->getFrameName(), Tool::getFrameNameForDiamondType(3, false));
    EXPECT_EQ(gem->getSkillType(), 3);
    EXPECT_EQ(gem->getMaxStoreValue(), 80);
    // Colour code and skill type are separate numbers: type 3 gives skill 3, but type 5 gives
    // skill 0 with a store of 100.
    Diamond* orange = DiamondManager::shared()->addDiamond(0, 0, 5, engine::Vec2(), engine::Vec2());
    EXPECT_EQ(orange->getSkillType(), 0);
    EXPECT_EQ(orange->getMaxStoreValue(), 100);
    // Two gems were added; changing the type of the first one altered it in place and added none.
    EXPECT_EQ(DiamondManager::shared()->getArrDiamonds()->count(), 2u);
    DiamondManager::shared()->emptyArrDiamonds();
    EXPECT_TRUE(DiamondManager::shared()->getArrDiamonds()->empty());
}

TEST_F(BoardPiecesTest, SpecialTileFramesAndGoldValue) {
    SpecialTile* stone = SpecialTile::createWithType(3, 4, 1);
    stone->addSpriteFrameFromArray(Tool::getFrameForTypeOfSpecialTile(1, 0));
    ASSERT_EQ(stone->getSpriteFramesCount(), 3);
    // With three frames the valid indexes are 0 to 2. An index past the end and a negative one
    // both end on the last frame, not on the first.
    for (int index : {3, 99, -1}) {
        stone->setCurFrameIndex(index);
        EXPECT_EQ(stone->getCurFrameIndex(), 2) << index;
    }
    stone->setCurFrameIndex(1);
    EXPECT_EQ(stone->getShowSprite()->getFrameName(), "dikuai_shitou02.png");
    EXPECT_EQ(stone->getTileValue(), 0);

    SpecialTile* gold = SpecialTile::createWithType(0, 0, 2);
    EXPECT_EQ(gold->getTileValue(), 60);
    complete(4);
    // The tile was made before item 4 was complete, so its type is set again before the value is
    // read: 60 becomes 90.
    gold->setType(2);
    EXPECT_EQ(gold->getTileValue(), 90);
    gold->setType(2);
    EXPECT_EQ(gold->getTileValue(), 90) << "raised from 60, not from the raised value";
    gold->setType(6);
    EXPECT_EQ(gold->getTileValue(), 90) << "iron leaves the value as it was";
}

TEST_F(BoardPiecesTest, SkillDamageAndActiveLook) {
    struct Case {
        int skillType, damage;
    };
    // Skill type 0 has no damage of its own; types 1 and 2 have 3, and types 3 to 5 have 2.
    for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{2, 3}, Case{3, 2}, Case{4, 2}, Case{5, 2}})
        EXPECT_EQ(Skill::createWithType(1, 1, 3, c.skillType)->getDamage(), c.damage) << c.skillType;
    complete(8);
    EXPECT_EQ(Skill::createWithType(1, 1, 3, 1)->getDamage(), 4) << "the shield strengthens the vertical laser";

    Skill* skill = Skill::createWithType(2, 5, 3, 1);
    skill->addSpriteFrameFromArray(Tool::getFrameForTypeOfSpecialTile(3, 1));
    EXPECT_EQ(skill->getShowSprite()->getFrameName(), "jinengsuo_lan.png");
    skill->setActivate(true);
    EXPECT_TRUE(skill->getActivate());
    EXPECT_EQ(skill->getShowSprite()->getFrameName(), "qizi02_bg.png");
    EXPECT_EQ(skill->getShowSprite()->getChildrenCount(), 1u) << "the icon behind the active look";
    // A second call with the same argument brings the lock frame back, so the look alternates from
    // call to call instead of following the value passed in.
    skill->setActivate(true);
    EXPECT_EQ(skill->getShowSprite()->getFrameName(), "jinengsuo_lan.png");
}

TEST_F(BoardPiecesTest, ParticlesFromTheGameDefinitions) {
    // Loading the game may already have counted failed checks, so the counter is cleared for the
    // exact comparison with 1 below.
    engine::resetFailedCheckCount();
    EXPECT_EQ(ParticleQuad::create(nullptr), nullptr);
    EXPECT_EQ(engine::failedCheckCount(), 1);
    EXPECT_TRUE(loggedContaining("Classes/ParticleQuad function:create"));
    engine::Dictionary* defs = GameData::shared()->getParticleDictionary();
    ASSERT_TRUE(defs && defs->has("dustParticle"));
    ParticleQuad* dust = ParticleQuad::create(&defs->valueForKey("dustParticle").asValueMap(), "dustParticle");
    ASSERT_NE(dust, nullptr);
    EXPECT_NE(dust->getTexture(), nullptr) << "its texture resolves in particle/";
}

TEST(LevelMapFile, LayersUpToNineTakeALeadingZero) {
    // Both indexes count from 0 and the file name from 1, with the layer in two digits: place 1,
    // layer 8 gives 2 and 09, and layer 9 gives 2 and 10.
    EXPECT_EQ(UIGaming2::levelMapFile(0, 0), "layer/tile101.tmx");
    EXPECT_EQ(UIGaming2::levelMapFile(1, 8), "layer/tile209.tmx");
    EXPECT_EQ(UIGaming2::levelMapFile(1, 9), "layer/tile210.tmx");
    EXPECT_EQ(UIGaming2::levelMapFile(3, 19), "layer/tile420.tmx");
}

}  // namespace

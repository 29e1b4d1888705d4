// VisitFixture: the game loaded into its main menu, with the fixture level maps of place 0 for
// rounds, and helpers that walk a visit to a place through the real screens and prepare the
// values a round leaves in the game data.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "PlayfieldFixture.h"
#include "RoundRules.h"
#include "TreasureGoods.h"
#include "UIGaming.h"
#include "UIGaming2.h"
#include "UILevelChoice_Depth.h"
#include "UISkillChoice.h"
#include "engine/base/Integer.h"
#include "engine/scene/DigitLabel.h"
#include "extension/advance/SpriteButton.h"

class VisitFixture : public PlayfieldFixture {
protected:

    // The game scene of a place as the level choice makes it, once its slide-in is over.
    UIGaming* enterPlace(int place) {
        GameData::shared()->setCurPlace(place);
        GameWorld::shared()->createGaming();
        runScene(GameWorld::shared()->getGaming());
        advanceSeconds(0.4f);
        return gaming();
    }
    // The game scene of place/layer as it stands when a round has just ended and sunk back.
    UIGaming* campAfterRound(int place, int layer) {
        GameData* data = GameData::shared();
        data->setLayerData(place, layer, 0, 0);
        UIGaming* camp = enterPlace(place);
        data->setCurLayer(layer);
        camp->removeChild(depthChoice(), true);
        return camp;
    }
    UIGaming* gaming() const { return findFirst<UIGaming>(); }
    UILevelChoice_Depth* depthChoice() const { return findFirst<UILevelChoice_Depth>(); }
    UISkillChoice* skillChoice() const { return findFirst<UISkillChoice>(); }
    engine::Node* overlay() const { return gaming() ? gaming()->getChildByTag(UIGaming::kOverlayTag) : nullptr; }

    SpriteButton* layerButton(int layer) const {
        UILevelChoice_Depth* depth = depthChoice();
        engine::Node* page = depth ? depth->getChildByTag(UILevelChoice_Depth::kPageTagBase) : nullptr;
        return page ? dynamic_cast<SpriteButton*>(page->getChildByTag(layer)) : nullptr;
    }
    // Taps an open layer of the depth choice and waits for the skill choice to slide in.
    UISkillChoice* chooseLayer(int layer) {
        tapNode(layerButton(layer));
        advanceSeconds(0.4f);
        return skillChoice();
    }
    // Taps a skill and waits for it to land.
    void tapSkill(int skill) {
        tapNode(skillChoice()->getSkillButton(skill));
        advanceSeconds(0.3f);
    }

    // A round of place 0 (fixture maps) started from the skill choice, the scene risen into it.
    UIGaming2* playRound(int layer) {
        GameData::shared()->setLayerData(0, layer, 0, 0);
        allColours(0, layer);
        enterPlace(0);
        UISkillChoice* skills = chooseLayer(layer);
        if (!skills) return nullptr;
        tapNode(skills->getStartBtn());
        advanceSeconds(6);
        return gaming()->getPlayfield();
    }

    std::string counterText(int item) const {
        auto* label = dynamic_cast<engine::DigitLabel*>(gaming()->getGoodsAtIndex(item));
        return label ? label->getString() : "(none)";
    }
    static int gold() { return GameData::shared()->getTotalGold(); }
    static int lightning() { return GameData::shared()->getTotalLightning(); }

    // Effects played with a sound id since the recording was last cleared.
    static int effectsPlayed(int id) {
        const std::string file = Audio::fileForId(id);
        const auto& events = sound().events();
        return int(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e.op == engine::RecordingSoundBackend::Op::PlayEffect && e.path.find(file) != std::string::npos;
        }));
    }

    // The level of place/layer with gems of every colour.
    static void allColours(int place, int layer) {
        auto& levels = GameData::shared()->getLevelDictionary()->getValueMap();
        auto& level = levels["BigLevel" + std::to_string(place + 1)].asValueMap()["SmallLevel" + std::to_string(layer + 1)].asValueMap();
        for (const char* colour : {"red", "green", "blue", "yellow", "purple"}) level[colour] = true;
    }
    static void completeGoods(int type) {
        TreasureGoods* goods = GameData::shared()->getTreasureGoods(type);
        for (int f = 0; f < goods->getMaxFragmentsNum(); ++f) goods->addFragment(f);
    }
    // Unknown finds of a round, the last one appraised first.
    static void prepareFinds(std::initializer_list<int> chances) {
        GameData* data = GameData::shared();
        data->getUnknownGoodsData()->removeAllObjects();
        for (int chance : chances) {
            engine::Array* find = engine::Array::create();
            find->addObject(engine::Integer::create(chance));
            data->addUnknownGoodsData(find);
        }
        data->setIsDigUnknowGoods(chances.size() > 0);
    }
    // What the playfield's round end leaves for the screens after it, with the winnings it saves.
    static void prepareRound(int score, int dugGold, int stars, int passStatus) {
        GameData* data = GameData::shared();
        data->setTotalScore(score);
        data->setTotalDigGold(dugGold);
        data->setDigTimeStarNum(stars);
        data->setPassStatus(passStatus);
        data->setIsDigUnknowGoods(false);
        data->getUnknownGoodsData()->removeAllObjects();
        data->recordRoundWinnings(roundrules::goldGain(score, dugGold),
                                  roundrules::lightningReward(stars, passStatus, data->getCurPlace(), data->getCurLayer()));
    }
};

// A visit on a save folder of its own, started as the program starts on one.
class SaveFolderVisitFixture : public VisitFixture {
protected:
    void SetUp() override {
        VisitFixture::SetUp();
        char tmpl[] = "/tmp/cairnfolds-save-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        VisitFixture::TearDown();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    // The game started on the save folder: a fresh store on its file, the data loaded.
    void startOnSaveFolder() {
        purgeGame();
        engine::KeyValueStore::purgeShared();
        ASSERT_TRUE(store().open(dir_));
        loadAndShowMainMenu();
    }

    std::string dir_;
};

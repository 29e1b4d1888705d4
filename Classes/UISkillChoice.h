// UISkillChoice: the last step before a round. Up to three of the five skills go into three
// slots for their gold price (given back when a skill leaves its slot before the round), locked
// skills are unlocked once for gold, and start pays the round's lightning and hands the chosen
// skills to the game scene. Only skills whose gem colour occurs in the layer can be taken.
#pragma once

#include <array>
#include <string>

#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

class SpriteButton;
class UserRecord;

class UISkillChoice : public engine::Layer {
public:
    static constexpr int kSkillCount = 5;
    static constexpr int kSlotCount = 3;
    static constexpr int kLockTagBase = 100;
    static constexpr int kSlotTagBase = 5;
    static constexpr int kStartIconTag = 101;
    static constexpr int kStartCostTag = 102;
    // Why a skill button cannot be taken now (its user object); none means it can.
    static constexpr int kNotAffordable = 1;
    static constexpr int kColourAbsent = 2;
    // The one line that says what the skill last pressed or taken does, and the badge on a
    // skill whose colour the layer has none of.
    static constexpr int kDescriptionTag = 110;
    static constexpr int kAbsentBadgeTagBase = 120;
    // The gold the player had before the skills now in the slots were taken, or -1. Written
    // with every hold and cleared once the round is in view, so that a program stopped before
    // that gives the holds back at the next start (returnHeldGold).
    static constexpr const char* kHeldGoldKey = "goldBeforeSkills";

    static UISkillChoice* create();

    virtual engine::Array* getChoiceSkill() const { return m_pChoiceSkill.get(); }
    virtual void setChoiceSkill(engine::Array* choice) { m_pChoiceSkill = choice; }
    bool init() override;

    void updateLayer();
    void updateSkillBtnsPos(bool refund);
    void checkMoneyForSkillBtn();
    void initDiamondSpecies();

    void onSkillBtnPressedUp(engine::Ref* sender);
    // A finger on a skill shows what it does, for as long as it is held and after.
    void onSkillBtnPressedDown(engine::Ref* sender);
    // "Cross laser: clears its row and its column".
    static std::string skillDescription(int skill);
    void onSkillSlotsBtnPressed(engine::Ref* sender);
    void onStartPressed(engine::Ref* sender);
    void createUnlockSkillLayer(SpriteButton* button, int kind);
    void onPositivePressed(engine::Ref* sender);
    void onNegativePressed(engine::Ref* sender);
    void showLackNotice(int kind);
    void onLackNoticeClosed(engine::Ref* sender);
    void onSkillMoveFinished(engine::Node* node, engine::Ref* data);
    void onLightningMoveFinished(engine::Node* node);
    void onLightningScaleFinished();
    void onMoveOutFinished();

    // Lightning the start button asks: 5, less with treasures 5 and 11, 0 on the first layer.
    static int startCost();
    static int skillPrice(int skill);
    static int unlockPrice(int skill);
    // At start-up: gold held for skills by a choice that never reached its round comes back.
    static void returnHeldGold();
    // The round is in view: the skills' gold is spent for good.
    static void roundBegan();

    SpriteButton* getSkillButton(int skill) const;
    SpriteButton* getStartBtn() const { return m_pStartBtn; }
    int getSlotSkill(int slot) const { return m_nSlotSkill[slot]; }
    bool isSkillUnlocked(int skill) const { return m_nUnlockSkill[skill] == -1; }
    bool isStarting() const { return m_bStarting; }

protected:
    UISkillChoice();

private:
    // Index in the chosen list of the skill, or -1.
    int choiceIndexOf(int skill) const;
    void takeSkill(SpriteButton* button, int skill);
    void putBackSkill(SpriteButton* button, int skill, int index);
    void refreshGaming() const;
    // What the start button asks (its cost label).
    int shownStartCost() const;

    engine::RefPtr<engine::Array> m_pChoiceSkill;
    engine::Size m_winSize;
    std::array<int, kSlotCount> m_nSlotSkill{-1, -1, -1};
    std::array<engine::Vec2, kSlotCount> m_slotPos;
    std::array<engine::Vec2, kSkillCount> m_skillPos;
    std::array<int, kSkillCount> m_nUnlockSkill{};
    std::array<int, kSlotCount> m_nUnlockSlots{};
    bool m_bSkillMoving = false;
    engine::RefPtr<engine::Array> m_pButtons;
    engine::RefPtr<engine::Array> m_pPriceLabels;
    int m_nUnlockIndex = -1;
    UserRecord* m_pRecord = nullptr;
    SpriteButton* m_pStartBtn = nullptr;
    // Set once start has taken the lightning: the layer is on its way out and takes no choice.
    bool m_bStarting = false;
};

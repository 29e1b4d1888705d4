// UIGaming: the root layer of the game scene, two screens high. The upper screen is the camp
// of a place (its background, the gold and lightning counters, the music switch, back and the
// treasures button) over which the choice and after-round screens slide in; the lower screen
// holds the round's playfield, brought into view by raising the whole layer one screen. Each
// screen asks this layer to show the next one: it is the hub of a visit to a place.
#pragma once

#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}
class LightningTimer;
class SpriteButton;
class UIGaming2;
class UISkillChoice;

class UIGaming : public engine::Layer {
public:
    // The overlay shown in the camp (depth, skill, appraisal, grade, backpack, pass, failed).
    static constexpr int kOverlayTag = 9999;
    static constexpr int kTimeUpTag = 999;
    static constexpr int kGoodsCount = 4;
    // Where the back button hides while an after-round screen is shown.
    static constexpr float kBackBtnX = 70, kBackBtnY = 50;

    static UIGaming* create();

    virtual engine::Array* getGoods() const { return m_goods.get(); }
    virtual void setGoods(engine::Array* goods) { m_goods = goods; }
    bool init() override;

    void initLayerPosition();
    void showLevelChoiceDepthLayer();
    void showSkillLayer();
    void showGradeEvaluateLayer();
    void showUnknownGoodsTestingLayer();
    void showTimeIsUpLayer();
    void showGameFailedLayer();
    void showGamePassLayer();
    void showGamePassAllLayer();
    void showUIBackpackLayer();
    void showUIBackpackLayer(int index, bool complete);

    // Makes the round's playfield below the camp unless there is one; nothing (and a log line)
    // when the level cannot be played.
    void createUIGaming2();
    void showUIGaming2();
    void onStartPressed(engine::Ref* sender);
    void onStartFinished();
    void gamingMoveUp();
    void onMoveUpfinished();
    void addTimeForRunningGame(int seconds);

    void updateData();
    void updateLayer();
    void setBottomBtnEnable(bool enable);
    // Item i of the top bar: 0 gold icon, 1 gold counter, 2 lightning icon, 3 lightning counter.
    engine::Node* getGoodsAtIndex(int index) const;
    SpriteButton* getTreasureGoodsBtn() const { return m_pTreasureGoodsBtn; }
    SpriteButton* getBackBtn() const { return m_pBackBtn; }
    UISkillChoice* getSkillLayer() const { return m_pSkillLayer.get(); }
    bool isSkillLayerShowing() const { return m_bSkillLayerShowing; }
    UIGaming2* getPlayfield() const { return m_pPlayfield; }
    LightningTimer* getLightningTimer() const { return m_pLightningTimer; }

    void onBackPressed(engine::Ref* sender);
    void onGoodsPressed(engine::Ref* sender);

protected:
    UIGaming();
    ~UIGaming() override;

private:
    // Adds an overlay with its top-left corner at `position`, under the given tag, at z 1.
    void addOverlay(engine::Layer* overlay, const engine::Vec2& position, int tag);
    void hideBackBtn();
    void showBackBtn();
    void forgetSkillLayer(bool refund);

    engine::RefPtr<engine::Array> m_goods;
    engine::Sprite* m_pBackground = nullptr;
    SpriteButton* m_pBackBtn = nullptr;
    UIGaming2* m_pPlayfield = nullptr;
    engine::RefPtr<UISkillChoice> m_pSkillLayer;
    engine::Size m_size;
    bool m_bSkillLayerShowing = false;
    SpriteButton* m_pTreasureGoodsBtn = nullptr;
    LightningTimer* m_pLightningTimer = nullptr;
};

// UILevelChoice: the four places as pages side by side, turned by a finger or by the arrows.
// Shows gold, lightning and the stars of the place in view; a press on an open place enters it,
// a locked one tells how many stars it needs. Opens on a place, optionally flying its lock off.
#pragma once

#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

namespace engine {
class DigitLabel;
}
class Slide;
class LightningTimer;
class SpriteButton;

class UILevelChoice : public engine::Layer {
public:
    static constexpr int kPageTagBase = 100;
    static constexpr int kPageButtonTag = 999;
    static constexpr int kPageSpacing = 480;
    // The "Need N stars" notices of locked places.
    static constexpr int kStarToastTag = 50;

    static UILevelChoice* create();
    static UILevelChoice* create(int place);
    static UILevelChoice* create(int place, bool showUnlock);

    bool init() override;
    virtual bool init(int);
    virtual bool init(int place, bool showUnlock);

    engine::LayerColor* createPageLayer(int place, const engine::Vec2& position);
    int checkCenterBtnIndex() const;
    void checkDirectionBtn(engine::Ref* sender);
    void onBtnActionFinished();
    void onUnlockAnimationfinished(engine::Node* node);
    void updateLayer();
    void updateLightningLabel(engine::Node* node);

    void onBackPressed(engine::Ref* sender);
    void onLeftBtnPressed(engine::Ref* sender);
    void onRightBtnPressed(engine::Ref* sender);
    void onCenterBtnPressed(engine::Ref* sender);
    void onGoodsPressed(engine::Ref* sender);

    // The "%d/%d" star total of a place.
    static std::string starTotalText(int place);

    Slide* getSlide() const { return m_pSlide; }
    SpriteButton* getLeftBtn() const { return m_pLeftBtn; }
    SpriteButton* getRightBtn() const { return m_pRightBtn; }
    engine::DigitLabel* getStarNumLabel() const { return m_pStarNumLabel; }
    engine::Array* getInfoLabels() const { return m_pInfoLabels.get(); }
    LightningTimer* getLightningTimer() const { return m_pLightningTimer; }
    bool isUnlockAnimationRunning() const { return m_bUnlockAnimation; }

protected:
    UILevelChoice();

private:
    engine::Size m_winSize;
    SpriteButton* m_pBackBtn = nullptr;
    SpriteButton* m_pLeftBtn = nullptr;
    SpriteButton* m_pRightBtn = nullptr;
    engine::DigitLabel* m_pStarNumLabel = nullptr;
    int m_nCurIndex = 0;
    bool m_bUnlockAnimation = false;
    engine::RefPtr<engine::Array> m_pInfoLabels;
    Slide* m_pSlide = nullptr;
    LightningTimer* m_pLightningTimer = nullptr;
};

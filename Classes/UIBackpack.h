// UIBackpack: the twelve treasures, three per place on four shelf pages, with a large panel for
// the selected one: its fragments in place (missing ones dimmed and pulsing) or, once complete,
// the whole treasure before a turning glow. Reads the treasures only; changes nothing saved.
#pragma once

#include <array>

#include "engine/scene/Layer.h"

namespace engine {
class DigitLabel;
class Sprite;
}  // namespace engine
class SpriteButton;
class TreasureGoods;

class UIBackpack : public engine::Layer {
public:
    // Back types decide where the back button leads. The first two return to the UIGaming parent;
    // any other value, including the initial 0, opens the level choice.
    static constexpr int kBackAfterAppraisal = 1;
    static constexpr int kBackToDepthChoice = 2;
    static constexpr int kBackToLevelChoice = 3;
    // Four pages of three make twelve places, so valid indices run from 0 to 11.
    static constexpr int kPageCount = 4;
    static constexpr int kPerPage = 3;

    static UIBackpack* create();
    // Returns null for an index out of range as well as for a failed creation.
    static UIBackpack* create(int index, bool complete);

    virtual int getBackType() const { return m_backType; }
    virtual void setBackType(int type) { m_backType = type; }
    bool init() override;
    // Expects the plain init to have run, as create(index, complete) arranges.
    virtual bool init(int index, bool complete);

    void showGoodsInfo(int index);
    void updateGoodsInfo(TreasureGoods* goods);
    void showFragmentInfo(TreasureGoods* goods);
    void showCompleteGoodsInfo(TreasureGoods* goods, bool animate);
    void showGoodsDetail(TreasureGoods* goods);
    void updateGoodsBtn();
    void onChangeFragToCompleteGoods();

    void onLeftBtnPressed(engine::Ref* sender);
    void onRightBtnPressed(engine::Ref* sender);
    void onBackBtnPressed(engine::Ref* sender);
    void onGoods1BtnPressed(engine::Ref* sender);
    void onGoods2BtnPressed(engine::Ref* sender);
    void onGoods3BtnPressed(engine::Ref* sender);

    int getPage() const { return m_page; }
    int getSlot() const { return m_slot; }
    engine::Sprite* getDetailPanel() const { return m_pDetail; }
    engine::Sprite* getSelectionFrame() const { return m_pSelection; }
    // k is not checked and must be 0 to 2; the button itself may be null if it could not be
    // created.
    SpriteButton* getGoodsButton(int k) const { return m_goodsButtons[k]; }
    SpriteButton* getLeftBtn() const { return m_pLeftBtn; }
    SpriteButton* getRightBtn() const { return m_pRightBtn; }
    engine::DigitLabel* getFractionLabel(int k) const { return m_fractionLabels[k]; }

protected:
    UIBackpack() = default;

private:
    TreasureGoods* goodsAt(int index) const;
    void selectSlot(int slot);
    void moveSelectionUnder(int slot);

    int m_backType = 0;
    engine::Size m_winSize;
    // Stays within 0 to kPageCount - 1; m_slot counts within the page, from 0 to kPerPage - 1.
    int m_page = 0;
    int m_slot = 0;
    bool m_completeOnOpening = false;
    // The index given on opening, compared with the selection when the delayed change to the whole
    // treasure fires.
    int m_openedIndex = 0;
    // Plain pointers to children of the shelf, which keeps them alive.
    std::array<SpriteButton*, kPerPage> m_goodsButtons{};
    SpriteButton* m_pLeftBtn = nullptr;
    SpriteButton* m_pRightBtn = nullptr;
    std::array<engine::DigitLabel*, kPerPage> m_fractionLabels{};
    std::array<engine::Sprite*, kPerPage> m_titles{};
    engine::Sprite* m_pDetail = nullptr;
    engine::Sprite* m_pSelection = nullptr;
};

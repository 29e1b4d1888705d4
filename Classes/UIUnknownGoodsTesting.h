// UIUnknownGoodsTesting: the appraisal of a round's unknown finds, latest first, one face-down
// card at a time. Each card is appraised for 300 gold (into a missing fragment of one of the
// place's treasures, or a handful of gold) or thrown away. Then the backpack, when a fragment
// was won, or the grade evaluation.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class DigitLabel;
class Sprite;
}  // namespace engine
class SpriteButton;

class UIUnknownGoodsTesting : public engine::Layer {
public:
    static constexpr int kIdentifyPrice = 300;
    static constexpr int kCountTag = 99;
    static constexpr int kPrizeTag = 98;
    // The gold an appraisal gave instead of a fragment, and the "+" plate under it; the
    // number ends kGainPlateMargin points before the plate's right edge.
    static constexpr int kGainTag = 97;
    static constexpr int kGainPlateTag = 96;
    static constexpr float kGainPlateMargin = 6;
    static constexpr int kCardFlipOpen = 1;
    static constexpr int kCardFlipNext = 2;

    static UIUnknownGoodsTesting* create();
    bool init() override;

    void updateLayer();
    void onIdentifyPressed(engine::Ref* sender);
    void onAbandonPessed(engine::Ref* sender);
    void identifyGoods();

    void onSearchFinished(engine::Node* node);
    void onCardScaledMinFinished(engine::Node* card);
    void onCardScaledFinished();
    void onGainGoodsMoveFinished(engine::Node* node);
    void onGainGoldMoveStart(engine::Node* node);
    void onGainGoldMoveFinished(engine::Node* node);
    void onAddGoldMoveFinished(engine::Node* node);
    void onAbandonCardMoveFinished(engine::Node* node);

    SpriteButton* getIdentifyBtn() const { return m_pIdentifyBtn; }
    SpriteButton* getAbandonBtn() const { return m_pAbandonBtn; }
    engine::Sprite* getCard() const { return m_pCard; }
    bool hasGained() const { return m_bGained; }
    int getGoodsIndex() const { return m_nGoodsIndex; }
    int getFragmentIndex() const { return m_nFragmentIndex; }
    // The latest draw gave a fragment (otherwise gold).
    bool isDrawWon() const { return m_bDrawWon; }

protected:
    UIUnknownGoodsTesting() = default;

private:
    int findsLeft() const;
    void showCount();
    void nextCardOrLeave();
    void leave();
    engine::Node* gamingGoods(int index) const;

    engine::Size m_winSize;
    SpriteButton* m_pIdentifyBtn = nullptr;
    SpriteButton* m_pAbandonBtn = nullptr;
    engine::Sprite* m_pCard = nullptr;
    bool m_bGained = false;
    int m_nGoodsIndex = -1;
    int m_nFragmentIndex = -1;
    // A card is being appraised: from the press until the next card is up.
    bool m_bIdentifying = false;
    bool m_bLeft = false;
    bool m_bDrawWon = false;
    int m_nGoldGain = 0;
};

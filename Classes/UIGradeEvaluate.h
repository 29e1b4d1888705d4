// UIGradeEvaluate: the close of a round. Drains the score into gold, adds the gold dug, pays
// the lightning reward and saves; then flies the icons to the counters, shows the stars
// earned and the depth beside the layer's record, and lets the player leave: to the depth
// choice, or to the level choice when the round opened a new place.
#pragma once

#include <array>

#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

namespace engine {
class DigitLabel;
}
class SpriteButton;

class UIGradeEvaluate : public engine::Layer {
public:
    static constexpr int kScoreTicks = 30;
    static constexpr int kGoldTag = 1;
    static constexpr int kLightningTag = 2;
    // "New record!" beside the deepest dig, after a round that dug deeper than it.
    static constexpr int kNewRecordTag = 30;

    static UIGradeEvaluate* create();
    bool init() override;

    void onScoreStartChange();
    void onScoreChanging();
    void onScoreChangeFinished();
    void onSmallScoreAddFinished(engine::Node* node);
    void onGoldMoveFinished(engine::Node* node);
    void showStar();
    void onStarMoveFinished();
    void showDigDepthRecord();
    void onDepthRecordActionFinished();
    void onBackPressed(engine::Ref* sender);

    engine::DigitLabel* getScoreLabel() const { return m_pScoreLabel; }
    engine::DigitLabel* getDigLabel(int i) const;
    SpriteButton* getBackBtn() const { return m_pBackBtn; }
    int getScoreStep() const { return m_nScoreStep; }
    int getShownStars() const { return m_nStarIndex; }
    bool isPaidOut() const { return m_bPaidOut; }

protected:
    UIGradeEvaluate() = default;

private:
    engine::Node* gamingGoods(int index) const;

    engine::Size m_winSize;
    engine::RefPtr<engine::Array> m_pDigLabels;
    engine::DigitLabel* m_pScoreLabel = nullptr;
    int m_nScoreStep = 1;
    int m_nStarIndex = 0;
    int m_nFlyCount = 0;
    int m_nTotalScore = 0;
    // Stars of the round, taken at the pay-out (the round's values are cleared there).
    int m_nStars = 0;
    SpriteButton* m_pBackBtn = nullptr;
    std::array<engine::Vec2, 3> m_starPos{engine::Vec2(170, 357), engine::Vec2(240, 387), engine::Vec2(310, 357)};
    bool m_bPaidOut = false;
    bool m_bLeaving = false;
};

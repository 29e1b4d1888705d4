// UITimeIsUpLayer: the modal panel when a round's clock runs out: 20 more seconds for 3
// lightning, or giving up.
#pragma once

#include "extension/advance/TouchDisableLayer.h"

class SpriteButton;

class UITimeIsUpLayer : public TouchDisableLayer {
public:
    static constexpr int kAddTimeCost = 3;
    static constexpr int kAddTimeSeconds = 20;
    static constexpr int kTagGiveUpCaption = 7301;  // "Give up" beside the back button

    static UITimeIsUpLayer* create();
    bool init() override;

    void onAddTimePressed(engine::Ref* sender);
    void onBackPressed(engine::Ref* sender);
    void showLackNotice();

    SpriteButton* getAddTimeBtn() const { return m_pAddTimeBtn; }
    SpriteButton* getBackBtn() const { return m_pBackBtn; }

protected:
    UITimeIsUpLayer() = default;

private:
    engine::Size m_winSize;
    SpriteButton* m_pAddTimeBtn = nullptr;
    SpriteButton* m_pBackBtn = nullptr;
    bool m_bDone = false;
};

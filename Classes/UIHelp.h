// UIHelp: the tall instructions picture. The finger drags it; a throw makes it glide on with an
// even deceleration, stopping inside fixed margins with a small overshoot. Back returns to a new
// main menu or pops the scene it was pushed over, as its opener chose.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}
class SpriteButton;

class UIHelp : public engine::Layer {
public:
    static constexpr int kReturnToMainMenu = 1;
    static constexpr int kReturnByPop = 2;
    // Points per second per second of the glide's deceleration.
    static constexpr double kDeceleration = 600;
    // The band under the back button, from the bottom edge up.
    static constexpr float kButtonBandHeight = 100;
    static constexpr int kButtonBandTag = 20;

    static UIHelp* create();
    bool init() override;

    void setReturnMode(int mode) { m_returnMode = mode; }
    int getReturnMode() const { return m_returnMode; }
    engine::Sprite* getPicture() const { return m_pPicture; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override {}
    // Keys: Up and Down scroll the picture a step, within the margins a throw keeps.
    bool onInputAction(engine::InputAction action) override;
    static constexpr float kKeyScroll = 240;

    void onBackPressed(engine::Ref* sender);

private:
    UIHelp() = default;
    // Where the picture's top may stand: no lower than the screen's top, no higher than its length.
    double clampedTop(double y) const;

    int m_returnMode = 0;
    int m_touchStartY = 0;
    int m_lastY = 0;
    int m_curY = 0;
    engine::Sprite* m_pPicture = nullptr;
    SpriteButton* m_pBackButton = nullptr;
    engine::Size m_size;
    double m_startTime = 0;
    double m_endTime = 0;
};

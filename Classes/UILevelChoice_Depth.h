// UILevelChoice_Depth: the twenty layers of the current place as a grid of buttons, locked or
// numbered with the stars earned on them, under the place's title and star total. A press on
// an open layer makes it the current one and moves on to the skill choice. Under each open
// layer stands the depth of its bottom.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

class UILevelChoice_Depth : public engine::Layer {
public:
    static constexpr int kPageTagBase = 100;
    // Locked layer k's tile on the page, and the notice a press on one shows.
    static constexpr int kLockedTagBase = 200;
    static constexpr int kLockedNoticeTag = 300;
    static constexpr float kLockedNoticeY = 128;  // the notice's middle, on the screen
    static constexpr int kTagLayerDepth = 7401;  // an open layer's depth label, on its button
    static constexpr float kDepthY = -8;          // its middle, below the button's bottom edge

    static UILevelChoice_Depth* create();

    virtual int getCurPage() const { return m_nCurPage; }
    virtual void setCurPage(int page) { m_nCurPage = page; }
    bool init() override;

    // Only page 0 exists; other pages build nothing.
    void createPageLayer(int page, const engine::Vec2& position);
    void onLayerBtnPressed(engine::Ref* sender);
    void onBackPressed(engine::Ref* sender);

    // Touches reach the layer only where no button took them: a press on a locked tile
    // shakes it and says which layer opens it.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // "Earn a star on layer 4 to open it" for layer index 4 (the fifth layer).
    static std::string lockedNoticeText(int layer);

protected:
    UILevelChoice_Depth() = default;

private:
    // The locked tile under a point in this layer's space, or null.
    engine::Node* lockedTileAt(const engine::Vec2& point) const;
    void addLayerDepth(engine::Node* button, int place, int layer);

    engine::Size m_winSize;
    int m_nCurPage = 0;
    bool m_bLeaving = false;
};

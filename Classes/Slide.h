// Slide: a touch-driven scroller of window-sized content along one axis. The content follows
// the finger, glides on after release by an amount that grows with the speed of the gesture,
// snaps to whole tiles (pages) within the content's ends and tells a listener when it stops.
// Buttons registered with it see a touch's end only when the touch was a tap.
#pragma once

#include "engine/base/CallBack.h"
#include "engine/base/Types.h"
#include "extension/advance/TouchDisableLayer.h"

namespace engine {
class LayerColor;
}

enum slideType { SLIDE_HORIZONTAL = 0, SLIDE_VERTICAL = 1 };

struct SlideBorder {
    int top = 0, bottom = 0, left = 0, right = 0;
    void setBorder(int t, int b, int l, int r) {
        top = t;
        bottom = b;
        left = l;
        right = r;
    }
};

class Slide : public TouchDisableLayer {
public:
    // Below this many points between the touch's start and its last move, a touch is a tap.
    static constexpr int kTapSlop = 7;
    // Points per second per second of the release glide's deceleration.
    static constexpr double kDeceleration = 1000;

    static Slide* create();
    bool init() override;
    ~Slide() override = default;

    virtual int getMaxSlideLength() const { return m_nMaxSlideLength; }
    virtual void setMaxSlideLength(int length) { m_nMaxSlideLength = length; }
    virtual slideType getSlideType() const { return m_eSlideType; }
    // Also resets the content length to the window's length along the axis.
    virtual void setSlideType(slideType type);
    virtual const engine::Rect& getTouchRect() const { return m_touchRect; }
    virtual void setTouchRect(const engine::Rect& rect) { m_touchRect = rect; }
    virtual bool getIsTileAbsorb() const { return m_bIsTileAbsorb; }
    virtual void setIsTileAbsorb(bool on) { m_bIsTileAbsorb = on; }
    virtual const SlideBorder& getBorder() const { return m_border; }
    // Stores the margins and shifts the content by them at once (again on every call).
    virtual void setBorder(const SlideBorder& border);

    engine::LayerColor* getScrollBg() const { return m_pScrollBg; }
    void addNode(engine::Node* node);
    void addNode(engine::Node* node, int zOrder);
    // n = 0 changes nothing.
    void setTileLength(int n);
    int getTileLength() const { return m_nTileLength; }
    // The member function takes the slide.
    template <class Target, class Method>
        requires engine::CallBackParts<Target, Method, engine::Ref*>
    void setSlideMoveDownListener(Target target, Method method) {
        setSlideMoveDownListener(engine::CallBack<engine::Ref*>(target, method));
    }
    void setSlideMoveDownListener(engine::CallBack<engine::Ref*> listener);
    void onSlideMoveDown();

    void slideHorizon();
    void slideVertical();

    // Keys: its buttons within the touch rectangle, which it takes; Left and Right (Up and Down
    // when vertical) glide to the next page as a release would.
    engine::Rect addPressTargets(std::vector<engine::Node*>& out) override;
    bool onInputAction(engine::InputAction action) override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    Slide() = default;

private:
    int axisOf(const engine::Vec2& point) const;
    // Speed of the whole touch in points per second; a touch within one clock tick has none.
    int releaseSpeed() const;
    void runGlide(const engine::Vec2& target, float distance);

    int m_nMaxSlideLength = 0;
    slideType m_eSlideType = SLIDE_HORIZONTAL;
    engine::Rect m_touchRect;
    bool m_bIsTileAbsorb = false;
    SlideBorder m_border;
    engine::LayerColor* m_pScrollBg = nullptr;
    engine::Size m_winSize;
    int m_nTileLength = 0;
    int m_nBeganPos = 0;
    int m_nLastPos = 0;
    int m_nCurPos = 0;
    double m_beganTime = 0;
    double m_endedTime = 0;
    bool m_bDelegateClaimed = false;
    engine::CallBack<engine::Ref*> m_listener;
};

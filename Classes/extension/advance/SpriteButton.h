// SpriteButton: the game's one push button. A small touch layer (priority 2, swallowing what
// it claims) showing one sprite that swaps between normal, pressed and disabled frames,
// optionally zooming while pressed; the release inside the button is the click.
#pragma once

#include "engine/asset/SpriteFrame.h"
#include "engine/base/CallBack.h"
#include "engine/input/KeyFocus.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ColorOpacity.h"

namespace engine {
class Sprite;
}

class SpriteButton : public engine::Layer, public engine::ColorOpacity, public engine::Pressable {
public:
    static constexpr int kTouchPriority = 2;
    static constexpr float kZoomScale = 1.1f;
    static constexpr float kZoomSeconds = 0.1f;
    // The tag of the zoom actions, so that a new one replaces a running one.
    static constexpr int kZoomActionTag = 0x5b7;

    // normal is required; highlight and disable may be null.
    static SpriteButton* createWithFrame(engine::SpriteFrame* normal, engine::SpriteFrame* highlight = nullptr,
                                         engine::SpriteFrame* disable = nullptr);
    // Around a ready sprite whose picture never changes.
    static SpriteButton* createWithSprite(engine::Sprite* sprite);
    static SpriteButton* create();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    bool init() override;
    void cleanup() override;

    // Handlers are a target and its member function taking the button; a null target removes
    // the handler.
    virtual void setPressedDownHandler(engine::CallBack<engine::Ref*> handler);
    virtual void setPressedUpHandler(engine::CallBack<engine::Ref*> handler);
    virtual void setPressedMoveInsideHandler(engine::CallBack<engine::Ref*> handler);
    virtual void setPressedMoveOutsideHandler(engine::CallBack<engine::Ref*> handler);

    template <class Target, class Method>
        requires engine::CallBackParts<Target, Method, engine::Ref*>
    void setPressedDownHandler(Target target, Method method) {
        setPressedDownHandler(engine::CallBack<engine::Ref*>(target, method));
    }
    template <class Target, class Method>
        requires engine::CallBackParts<Target, Method, engine::Ref*>
    void setPressedUpHandler(Target target, Method method) {
        setPressedUpHandler(engine::CallBack<engine::Ref*>(target, method));
    }
    template <class Target, class Method>
        requires engine::CallBackParts<Target, Method, engine::Ref*>
    void setPressedMoveInsideHandler(Target target, Method method) {
        setPressedMoveInsideHandler(engine::CallBack<engine::Ref*>(target, method));
    }
    template <class Target, class Method>
        requires engine::CallBackParts<Target, Method, engine::Ref*>
    void setPressedMoveOutsideHandler(Target target, Method method) {
        setPressedMoveOutsideHandler(engine::CallBack<engine::Ref*>(target, method));
    }

    // Stored values, passed on to every coloured child.
    uint8_t getOpacity() const override { return m_opacity; }
    void setOpacity(uint8_t opacity) override;
    const engine::RgbColor& getColor() const override { return m_color; }
    void setColor(const engine::RgbColor& color) override;
    bool isOpacityModifyRGB() const override { return m_opacityModifyRGB; }
    void setOpacityModifyRGB(bool on) override;

    // Shown at once, whatever the state.
    virtual void setNormalFrame(engine::SpriteFrame* frame);
    virtual engine::SpriteFrame* getNormalFrame() const { return m_normalFrame.get(); }
    // Shown from the next change of state.
    virtual void setHighlightFrame(engine::SpriteFrame* frame);
    virtual engine::SpriteFrame* getHighlightFrame() const { return m_highlightFrame.get(); }
    virtual void setDisableFrame(engine::SpriteFrame* frame);
    virtual engine::SpriteFrame* getDisableFrame() const { return m_disableFrame.get(); }
    virtual bool getZoomInOnHighlight() const { return m_zoomOnHighlight; }
    virtual void setZoomInOnHighlight(bool on) { m_zoomOnHighlight = on; }
    virtual bool getEnable() const { return m_enable; }
    // Disabling shows the disable frame, or tints with the unable colour when there is none;
    // enabling shows the normal frame and tints white.
    virtual void setEnable(bool enable);
    virtual const engine::RgbColor& getUnableColor() const { return m_unableColor; }
    virtual void setUnableColor(const engine::RgbColor& color) { m_unableColor = color; }

    virtual void onPressedDown();
    virtual void onPressedUp();
    virtual void onPressedMoveInside();
    virtual void onPressedMoveOutside();
    virtual void onPressedCancel();
    // Every ancestor visible; the button's own visibility is not part of it.
    virtual bool isAllParentVisible() const;
    virtual bool initWithFrame(engine::SpriteFrame* normal, engine::SpriteFrame* highlight,
                               engine::SpriteFrame* disable);
    virtual bool initWithSprite(engine::Sprite* sprite);

    bool isSpriteMode() const { return m_spriteMode; }
    bool isPressed() const { return m_pressed; }
    engine::Sprite* getDisplaySprite() const { return m_displaySprite; }
    // Against the bounding box in the parent's space (zoom included); never without a parent.
    bool isTouchInside(engine::Touch* touch) const;

    // Keys and gamepads: the focus stands on a button that a touch would press and that has a
    // handler; Back presses the screen's back button, and the focus starts on a first one.
    bool canBePressed() const override;
    bool isBackButton() const override { return m_backButton; }
    void setBackButton(bool on) { m_backButton = on; }
    bool isFocusFirst() const override { return m_focusFirst; }
    void setFocusFirst(bool on) { m_focusFirst = on; }
    engine::Rect addPressTargets(std::vector<engine::Node*>& out) override;

protected:
    SpriteButton() = default;
    ~SpriteButton() override = default;

private:
    using Handler = engine::CallBack<engine::Ref*>;
    void call(const Handler& handler);
    void showFrame(engine::SpriteFrame* frame);
    void placeDisplaySprite();
    void zoomTo(float scale);

    uint8_t m_opacity = 0;
    engine::RgbColor m_color{0, 0, 0};
    bool m_opacityModifyRGB = false;
    bool m_zoomOnHighlight = false;
    bool m_enable = true;
    engine::RgbColor m_unableColor{128, 128, 128};
    Handler m_pressedDown, m_pressedUp, m_moveInside, m_moveOutside;
    bool m_pressed = false;
    engine::RefPtr<engine::SpriteFrame> m_normalFrame, m_highlightFrame, m_disableFrame;
    engine::Sprite* m_displaySprite = nullptr;  // a child, owned by the node tree
    bool m_spriteMode = false;
    bool m_backButton = false;
    bool m_focusFirst = false;
};

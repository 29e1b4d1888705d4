// Layer: a full-screen node that can take single touches and the Back key. A touch-enabled
// layer registers with the touch dispatcher when it enters the stage and leaves it on exit;
// subclasses override registerWithTouchDispatcher() for their own priority or swallowing.
// LayerColor: a layer filled with one colour.
#pragma once

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/ColorOpacity.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Used by the default registration: priority 0, swallowing claimed touches.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer() = default;

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

// A layer filled with one colour and opacity: backdrops, dimmers, colour patches.
class LayerColor : public Layer, public ColorOpacityHolder {
public:
    static LayerColor* create();
    // Fills the design area.
    static LayerColor* create(const RgbaColor& color);
    static LayerColor* create(const RgbaColor& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const RgbaColor& color, float width, float height);

    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() : ColorOpacityHolder(RgbColor::BLACK, 0) {}

private:
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine

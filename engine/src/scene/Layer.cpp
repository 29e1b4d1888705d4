/*
 * Provides a window-sized node that can receive touch and key input, and a variant that fills its
 * rectangle with one colour. The enabled flags record what is wanted, while registration with the
 * Director's dispatchers follows the stage: onEnter registers, onExit unregisters, and the
 * enabling setters act at once when the layer is running. LayerColor reuses Layer::init and then
 * applies its own colour and size.
 */
#include "engine/scene/Layer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/render/RenderQueue.h"

namespace engine {

RgbaColor displayedColor(const RgbColor& c, uint8_t opacity, bool opacityModifiesRGB) {
    if (!opacityModifiesRGB) return {c.r, c.g, c.b, opacity};
    // Adding 127 makes the division round to nearest: 200 at opacity 128 gives 25727 / 255 = 100.
    // Opacity 255 leaves a channel unchanged.
    auto mul = [opacity](uint8_t v) { return uint8_t((unsigned(v) * opacity + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), opacity};
}

Layer* Layer::create() {
    auto* l = new Layer();
    if (!l->init()) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Layer::init() {
    // The position then refers to the lower-left corner, while the central anchor set next still
    // serves as the pivot for scale and rotation.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Off stage the flag alone changes; onEnter reads it and registers later.
    if (!isRunning()) return;
    if (enabled) registerWithTouchDispatcher();
    else unregisterWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    TouchDispatcher* td = Director::shared()->getTouchDispatcher();
    // If the layer is not registered, the stored priority is passed on by the next registration.
    if (td->isRegistered(this)) td->setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchEnabled_ && isRunning()) {
        // The swallow setting is handed over at registration, so a change needs a fresh one.
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    Director::shared()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::unregisterWithTouchDispatcher() {
    // Layers may leave the stage when no Director exists; there is then nothing to unregister
    // from.
    if (Director* d = Director::sharedIfExists()) d->getTouchDispatcher()->removeDelegate(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    KeypadDispatcher* kd = Director::shared()->getKeypadDispatcher();
    if (enabled) kd->addDelegate(this);
    else kd->removeDelegate(this);
}

// This layer registers before Node::onEnter reaches its children, so parent layers are added to
// the dispatchers ahead of their child layers.
void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::shared()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

// The flags are left as they are, so entering the stage again restores the same registrations.
void Layer::onExit() {
    if (touchEnabled_) unregisterWithTouchDispatcher();
    if (keypadEnabled_)
        if (Director* d = Director::sharedIfExists()) d->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

// ---- LayerColor ----

LayerColor* LayerColor::create() {
    auto* l = new LayerColor();
    if (!l->init()) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

LayerColor* LayerColor::create(const RgbaColor& color) {
    Size win = Director::shared()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const RgbaColor& color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::init() {
    Size win = Director::shared()->getWinSize();
    // The default is fully transparent black across the window.
    return initWithColor(RgbaColor{0, 0, 0, 0}, win.width, win.height);
}

bool LayerColor::initWithColor(const RgbaColor& color, float width, float height) {
    if (!Layer::init()) return false;
    color_ = {color.r, color.g, color.b};
    opacity_ = color.a;
    // This must follow Layer::init, which sets the size to that of the window.
    setContentSize({width, height});
    return true;
}

void LayerColor::changeWidth(float w) { setContentSize({w, getContentSize().height}); }
void LayerColor::changeHeight(float h) { setContentSize({getContentSize().width, h}); }
void LayerColor::changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }

// Fills the content rectangle with a single untextured quad. Size and colour are read at draw
// time, so the change methods above need no further update.
void LayerColor::draw(RenderQueue& queue, const AffineTransform& m) {
    const Size s = getContentSize();
    const RgbaColor c = displayedColor(color_, opacity_, opacityModifyRGB_);
    Quad q;
    q.tl = {m.apply({0, s.height}), c, 0, 0};
    q.bl = {m.apply({0, 0}), c, 0, 1};
    q.tr = {m.apply({s.width, s.height}), c, 1, 0};
    q.br = {m.apply({s.width, 0}), c, 1, 1};
    queue.drawQuads(nullptr, blend_, &q, 1);
}

}  // namespace engine

/*
 * Runs a push button as a touch layer around one child sprite. The factories build the layer, then
 * attach the sprite and take its size as the touch area. A touch that begins inside sets
 * m_pressed, and the later touch events do nothing without it; they go through the onPressed
 * methods, which subclasses can override, to the stored handlers. In sprite mode the press,
 * release and enable steps leave the picture alone, and only zoom and tint can show the state.
 */
#include "extension/advance/SpriteButton.h"

#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/FailedCheck.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kSource = "Classes/extension/advance/SpriteButton";
}

SpriteButton* SpriteButton::create() {
    auto* button = new SpriteButton();
    if (!button->init()) {
        // A failed init drops the constructor's reference, which destroys the button. On success
        // autorelease hands that reference to the pool, so a caller who wants to keep the button
        // must retain it or add it to a parent.
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

SpriteButton* SpriteButton::createWithFrame(engine::SpriteFrame* normal, engine::SpriteFrame* highlight,
                                            engine::SpriteFrame* disable) {
    // A missing picture is reported and gives no button, rather than a button that shows nothing.
    if (!normal) {
        engine::reportFailedCheck(kSource, __func__, __LINE__);
        return nullptr;
    }
    SpriteButton* button = create();
    if (!button) return nullptr;
    button->m_spriteMode = false;
    // A button that fails here is already in the autorelease pool, so returning null does not leak
    // it.
    return button->initWithFrame(normal, highlight, disable) ? button : nullptr;
}

SpriteButton* SpriteButton::createWithSprite(engine::Sprite* sprite) {
    SpriteButton* button = create();
    if (!button) return nullptr;
    button->m_spriteMode = true;
    return button->initWithSprite(sprite) ? button : nullptr;
}

bool SpriteButton::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    // The position then means the button's centre, and the zoom grows evenly around it.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The size stays empty until placeDisplaySprite copies the sprite's.
    setContentSize(engine::Size());
    return true;
}

bool SpriteButton::initWithFrame(engine::SpriteFrame* normal, engine::SpriteFrame* highlight,
                                 engine::SpriteFrame* disable) {
    if (!normal) {
        engine::reportFailedCheck(kSource, __func__, __LINE__);
        return false;
    }
    m_normalFrame = normal;
    m_highlightFrame = highlight;
    m_disableFrame = disable;
    m_displaySprite = engine::Sprite::createWithSpriteFrame(normal);
    if (!m_displaySprite) return false;
    placeDisplaySprite();
    return true;
}

bool SpriteButton::initWithSprite(engine::Sprite* sprite) {
    // A node can have only one parent, and placeDisplaySprite is about to add this sprite as a
    // child, so one already placed elsewhere is refused.
    if (!sprite || sprite->getParent()) {
        engine::reportFailedCheck(kSource, __func__, __LINE__);
        return false;
    }
    m_displaySprite = sprite;
    placeDisplaySprite();
    return true;
}

void SpriteButton::placeDisplaySprite() {
    engine::Size size = m_displaySprite->getContentSize();
    setContentSize(size);
    // Centres the sprite in the layer: an 80 by 40 sprite makes an 80 by 40 button and sits at
    // (40, 20).
    m_displaySprite->setPosition(size.width / 2, size.height / 2);
    addChild(m_displaySprite, 0);
}

void SpriteButton::registerWithTouchDispatcher() {
    engine::Director::shared()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void SpriteButton::cleanup() {
    // Forgets the press, so a move or end that still arrives afterwards calls no handler.
    m_pressed = false;
    Layer::cleanup();
}

void SpriteButton::setPressedDownHandler(engine::CallBack<engine::Ref*> handler) {
    m_pressedDown = std::move(handler);
}
void SpriteButton::setPressedUpHandler(engine::CallBack<engine::Ref*> handler) {
    m_pressedUp = std::move(handler);
}
void SpriteButton::setPressedMoveInsideHandler(engine::CallBack<engine::Ref*> handler) {
    m_moveInside = std::move(handler);
}
void SpriteButton::setPressedMoveOutsideHandler(engine::CallBack<engine::Ref*> handler) {
    m_moveOutside = std::move(handler);
}

void SpriteButton::call(const Handler& handler) {
    if (!handler) return;
    // A handler may take the button off the stage; keep it alive until the call returns.
    engine::RefPtr<SpriteButton> keep(this);
    handler(this);
}

void SpriteButton::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    // Children that carry no colour are skipped. A child added later does not get the stored value
    // until the next call.
    for (engine::Node* child : getChildren())
        if (auto* rgba = dynamic_cast<engine::ColorOpacity*>(child)) rgba->setOpacity(opacity);
}

void SpriteButton::setColor(const engine::RgbColor& color) {
    m_color = color;
    for (engine::Node* child : getChildren())
        if (auto* rgba = dynamic_cast<engine::ColorOpacity*>(child)) rgba->setColor(color);
}

void SpriteButton::setOpacityModifyRGB(bool on) {
    m_opacityModifyRGB = on;
    for (engine::Node* child : getChildren())
        if (auto* rgba = dynamic_cast<engine::ColorOpacity*>(child)) rgba->setOpacityModifyRGB(on);
}

void SpriteButton::showFrame(engine::SpriteFrame* frame) {
    // A null frame leaves the current picture, so callers may pass optional frames unchecked.
    if (m_displaySprite && frame) m_displaySprite->setDisplayFrame(frame);
}

void SpriteButton::setNormalFrame(engine::SpriteFrame* frame) {
    m_normalFrame = frame;
    showFrame(frame);
}

void SpriteButton::setHighlightFrame(engine::SpriteFrame* frame) { m_highlightFrame = frame; }

void SpriteButton::setDisableFrame(engine::SpriteFrame* frame) { m_disableFrame = frame; }

void SpriteButton::setEnable(bool enable) {
    // Asking for the current state again must not reset a colour set in the meantime.
    if (enable == m_enable) return;
    m_enable = enable;
    if (enable) {
        if (!m_spriteMode) showFrame(m_normalFrame.get());
        // Undoes the unable colour, but also replaces any other tint the button had before it was
        // disabled.
        setColor(engine::RgbColor::WHITE);
    } else if (m_disableFrame) {
        if (!m_spriteMode) showFrame(m_disableFrame.get());
    } else {
        setColor(m_unableColor);
    }
}

// True for a button without a parent, which is why canBePressed and addPressTargets test
// getParent() as well.
bool SpriteButton::isAllParentVisible() const {
    for (engine::Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

bool SpriteButton::isTouchInside(engine::Touch* touch) const {
    engine::Node* parent = getParent();
    if (!parent || !touch) return false;
    // The box is in the parent's space, so the touch is converted to that space too. Since it
    // follows the scale, a button 100 wide at the full 1.1 zoom takes touches up to 55 from its
    // centre instead of 50.
    return boundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

bool SpriteButton::canBePressed() const {
    return m_enable && isVisible() && isAllParentVisible() && getParent() && (m_pressedUp || m_pressedDown);
}

engine::Rect SpriteButton::addPressTargets(std::vector<engine::Node*>& out) {
    // What a touch begin would claim: the same tests as onTouchBegan's, but for the point.
    if (!m_enable || !isVisible() || !isAllParentVisible() || !getParent()) return engine::Rect();
    // A button without an up or down handler adds no target but still returns its area, because
    // onTouchBegan would claim a touch there all the same.
    if (canBePressed()) out.push_back(this);
    return worldBoundingBox();
}

void SpriteButton::zoomTo(float scale) {
    // Press and release can come closer together than the zoom lasts; two running zooms would pull
    // the scale both ways.
    stopActionByTag(kZoomActionTag);
    engine::Action* zoom = engine::ScaleTo::create(kZoomSeconds, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

bool SpriteButton::onTouchBegan(engine::Touch* touch) {
    m_pressed = false;
    // Returning false leaves the touch to other delegates. A button with no handlers still claims
    // it.
    if (!m_enable || !isVisible() || !isAllParentVisible() || !isTouchInside(touch)) return false;
    // Set before onPressedDown, so that the handler already sees isPressed() as true.
    m_pressed = true;
    if (m_zoomOnHighlight) zoomTo(kZoomScale);
    onPressedDown();
    return true;
}

void SpriteButton::onTouchMoved(engine::Touch* touch) {
    if (!m_pressed) return;
    if (isTouchInside(touch)) onPressedMoveInside();
    else onPressedMoveOutside();
}

void SpriteButton::onTouchEnded(engine::Touch* touch) {
    if (!m_pressed) return;
    // The look is restored wherever the finger lifts, but only a release inside counts as a click.
    // The handler comes last because it may take the button off the stage.
    if (!m_spriteMode) showFrame(m_normalFrame.get());
    if (m_zoomOnHighlight) zoomTo(1.0f);
    if (isTouchInside(touch)) onPressedUp();
}

void SpriteButton::onTouchCancelled(engine::Touch* touch) {
    if (m_pressed) onPressedCancel();
}

void SpriteButton::onPressedDown() {
    // The picture changes before the handler runs; without a highlight frame the normal one stays.
    if (!m_spriteMode && m_highlightFrame) showFrame(m_highlightFrame.get());
    call(m_pressedDown);
}

void SpriteButton::onPressedUp() { call(m_pressedUp); }

void SpriteButton::onPressedMoveInside() { call(m_moveInside); }

void SpriteButton::onPressedMoveOutside() { call(m_moveOutside); }

// Puts the button back at once instead of zooming, and calls no handler, so a cancelled touch
// never counts as a click.
void SpriteButton::onPressedCancel() {
    m_pressed = false;
    if (!m_spriteMode) showFrame(m_normalFrame.get());
    // A zoom still running would undo the reset.
    stopActionByTag(kZoomActionTag);
    setScale(1.0f);
}

/*
 * Shows one tall picture that is scrolled by moving its top edge. A touch stops the motion and
 * records where and when it began, moves shift the picture by the finger's steps, and the release
 * turns the average speed into a glide. Throws and key steps both pass through clampedTop, which
 * keeps the margins. The opener must set a return mode, since back leads nowhere without one.
 */
#include "UIHelp.h"

#include <cmath>

#include "Audio.h"
#include "GameWorld.h"
#include "Tool.h"
#include "UIMainMenu.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/input/KeyFocus.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

UIHelp* UIHelp::create() {
    auto* layer = new UIHelp();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIHelp::init() {
    if (!Layer::init()) return false;
    m_size = Director::shared()->getWinSize();
    addChild(LayerColor::create(RgbaColor{255, 221, 204, 255}));

    m_pPicture = Sprite::create(Tool::getFullPath("bangzhu.png"));
    // An empty sprite stands in for a picture that fails to load, so the touch and key code can
    // use m_pPicture without null tests.
    if (!m_pPicture) m_pPicture = Sprite::create();
    // Anchored at its top edge, so the picture's y is the y of its top; clampedTop relies on this.
    m_pPicture->setAnchorPoint(Vec2(0.5f, 1));
    m_pPicture->setPosition(m_size.width / 2, m_size.height - 10);
    addChild(m_pPicture);
    // The back button stands on a band of the background's colour, so that the picture's
    // text scrolls under the band rather than under the button.
    if (Sprite* band = Tool::createSprite("bg_bangzhu_di.png")) {
        band->setAnchorPoint(Vec2(0, 0));
        band->setScaleX(m_size.width / band->getContentSize().width);
        band->setScaleY(kButtonBandHeight / band->getContentSize().height);
        addChild(band, 0, kButtonBandTag);
    }

    m_pBackButton = SpriteButton::createWithFrame(Tool::getFrameByName("an_fanhui.png"), nullptr, nullptr);
    if (m_pBackButton) {
        m_pBackButton->setZoomInOnHighlight(true);
        m_pBackButton->setPosition(70, 50);
        m_pBackButton->setPressedUpHandler(this, &UIHelp::onBackPressed);
        m_pBackButton->setBackButton(true);
        addChild(m_pBackButton, 1);
    }
    setTouchPriority(3);
    setTouchEnabled(true);
    return true;
}

void UIHelp::registerWithTouchDispatcher() {
    // The same priority that init passes to setTouchPriority; keep the two equal.
    Director::shared()->getTouchDispatcher()->addTargetedDelegate(this, 3, true);
}

bool UIHelp::onTouchBegan(Touch* touch) {
    m_touchStartY = m_lastY = m_curY = Tool::touchCoordinate(touch->getLocation().y);
    // Catches a picture that is still gliding, which would otherwise fight the finger.
    m_pPicture->stopAllActions();
    m_startTime = Clock::nowSeconds();
    return true;
}

void UIHelp::onTouchMoved(Touch* touch) {
    m_curY = Tool::touchCoordinate(touch->getLocation().y);
    // Follows the finger without limits; the margins are applied on release.
    m_pPicture->setPositionY(m_pPicture->getPositionY() + float(m_curY - m_lastY));
    m_lastY = m_curY;
}

void UIHelp::onTouchEnded(Touch*) {
    m_endTime = Clock::nowSeconds();
    const double elapsedMs = (m_endTime - m_startTime) * 1000.0;
    // A press and release within one clock tick has no measurable speed.
    const int speed = Tool::pointsPerSecond(m_curY - m_touchStartY, elapsedMs);
    // Stopping distance is v²/2a, so 1200 points per second gives 1200 points. Squaring loses the
    // sign, which the next line restores.
    double distance = 0.5 * double(speed) * double(speed) / kDeceleration;
    if (speed < 0) distance = -distance;

    const float y = m_pPicture->getPositionY();
    // Clamped even at zero speed, which brings back a picture dragged past a margin and let go.
    const double target = clampedTop(y + distance);

    // From d = at²/2, cut to whole seconds: 1200 points take 2 seconds, and anything under 300
    // gives 0.
    const int duration = int(std::sqrt(2.0 * std::abs(target - y) / kDeceleration));
    m_pPicture->runAction(
        EaseBackOut::create(MoveTo::create(float(duration), Vec2(m_pPicture->getPositionX(), float(target)))));
}

// With an 800-high window and a 1500-high picture, the top stays between 790 and 1510: 700 becomes
// 790 and 1600 becomes 1510. The range needs a picture no shorter than the window less 20.
double UIHelp::clampedTop(double target) const {
    const float height = m_pPicture->getContentSize().height;
    if (target < m_size.height - 10) return m_size.height - 10;
    if (target - height > 10) return height + 10;
    return target;
}

bool UIHelp::onInputAction(InputAction action) {
    if (action != InputAction::Up && action != InputAction::Down) return false;
    const float y = m_pPicture->getPositionY();
    // Down raises the picture to bring its lower part into view.
    const double target = clampedTop(y + (action == InputAction::Down ? kKeyScroll : -kKeyScroll));
    m_pPicture->stopAllActions();
    m_pPicture->runAction(EaseExponentialOut::create(MoveTo::create(0.25f, Vec2(m_pPicture->getPositionX(), float(target)))));
    return true;
}

void UIHelp::onBackPressed(Ref*) {
    Audio::shared()->play(10);
    if (m_returnMode == kReturnToMainMenu) {
        GameWorld* world = GameWorld::shared();
        world->replaceToScene(world->makeScene(UIMainMenu::create()));
    } else if (m_returnMode == kReturnByPop) {
        Director::shared()->popScene();
    }
    // Clearing the mode makes a further press play the sound without changing scenes again.
    m_returnMode = 0;
}

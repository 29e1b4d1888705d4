/*
 * Scrolls a content layer along one axis by finger or by key. A touch stops any running glide and
 * drags the content step by step; its release turns the speed of the whole gesture into a target,
 * which is snapped to a tile if that is on, held within the borders and handed to runGlide. Keys
 * skip the speed and aim at a neighbouring page, but end in the same runGlide, so the listener
 * hears of both. Touch positions are whole numbers along the current axis, so the slide type
 * should be set before the borders and the content length.
 */
#include "Slide.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Tool.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/input/KeyFocus.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {
constexpr const char* kSource = "Classes/Slide";
}

Slide* Slide::create() {
    auto* slide = new Slide();
    if (!slide->init()) {
        slide->release();
        return nullptr;
    }
    slide->autorelease();
    return slide;
}

bool Slide::init() {
    if (!TouchDisableLayer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    m_touchRect = Rect(0, 0, m_winSize.width, m_winSize.height);
    m_nMaxSlideLength = int(m_eSlideType == SLIDE_HORIZONTAL ? m_winSize.width : m_winSize.height);
    m_nTileLength = m_nMaxSlideLength;
    m_pScrollBg = LayerColor::create(RgbaColor{0, 0, 0, 0}, m_winSize.width, m_winSize.height);
    m_pScrollBg->ignoreAnchorPointForPosition(false);
    // With the anchor at the top left corner, the content rests at y = window height. The vertical
    // glide and the vertical paging both measure from that height.
    m_pScrollBg->setAnchorPoint(Vec2(0, 1));
    m_pScrollBg->setPosition(0, m_winSize.height);
    addChild(m_pScrollBg);
    return true;
}

void Slide::setSlideType(slideType type) {
    m_eSlideType = type;
    // This overwrites a length given earlier through setMaxSlideLength, so set the type first.
    m_nMaxSlideLength = int(type == SLIDE_HORIZONTAL ? m_winSize.width : m_winSize.height);
}

void Slide::setBorder(const SlideBorder& border) {
    m_border = border;
    // The axis is chosen by the type at the time of the call; a later change of type does not move
    // the shift to the other axis.
    if (m_eSlideType == SLIDE_HORIZONTAL)
        m_pScrollBg->setPositionX(m_pScrollBg->getPositionX() + float(border.left));
    else
        m_pScrollBg->setPositionY(m_pScrollBg->getPositionY() - float(border.top));
}

void Slide::addNode(Node* node) { addNode(node, 0); }

void Slide::addNode(Node* node, int zOrder) {
    if (node) m_pScrollBg->addChild(node, zOrder);
}

void Slide::setTileLength(int n) {
    if (n == 0) return;
    m_nTileLength = n;
    // Giving a tile length also turns snapping on. init sets the length directly, so a new slide
    // has a page size for the keys but does not snap.
    m_bIsTileAbsorb = true;
}

void Slide::setSlideMoveDownListener(CallBack<Ref*> listener) { m_listener = std::move(listener); }

void Slide::onSlideMoveDown() {
    m_listener(this);
}

int Slide::axisOf(const Vec2& point) const {
    return Tool::touchCoordinate(m_eSlideType == SLIDE_VERTICAL ? point.y : point.x);
}

bool Slide::onTouchBegan(Touch* touch) {
    if (!m_touchRect.containsPoint(touch->getLocation())) return false;
    m_bDelegateClaimed = offerBeganToDelegates(touch, kSource);
    // Setting both positions makes a touch that never moves count as a distance of 0, which is a
    // tap.
    m_nBeganPos = m_nLastPos = axisOf(touch->getLocation());
    // Stopping the glide also drops the callback at the end of its sequence, so an interrupted
    // glide is not reported.
    m_pScrollBg->stopAllActions();
    m_beganTime = Clock::nowSeconds();
    return true;
}

void Slide::onTouchMoved(Touch* touch) {
    if (m_bDelegateClaimed) passToClaimed(touch, kMoved);
    m_nCurPos = axisOf(touch->getLocation());
    // The step is not limited here, so the content can be dragged past its ends; the glide after
    // release brings it back.
    const float step = float(m_nCurPos - m_nLastPos);
    if (m_eSlideType == SLIDE_VERTICAL)
        m_pScrollBg->setPositionY(m_pScrollBg->getPositionY() + step);
    else
        m_pScrollBg->setPositionX(m_pScrollBg->getPositionX() + step);
    m_nLastPos = m_nCurPos;
}

void Slide::onTouchEnded(Touch* touch) {
    // The distance runs to the last move, not to the point of release: 6 points still reach the
    // button, 7 do not. This has to come before clearClaimed, which lets go of the buttons.
    if (m_bDelegateClaimed && std::abs(m_nBeganPos - m_nLastPos) < kTapSlop) passToClaimed(touch, kEnded);
    clearClaimed();
    m_nCurPos = axisOf(touch->getLocation());
    m_endedTime = Clock::nowSeconds();
    // A tap glides too, so content that the touch caught between two tiles still settles.
    if (m_eSlideType == SLIDE_VERTICAL)
        slideVertical();
    else
        slideHorizon();
}

void Slide::onTouchCancelled(Touch* touch) {
    if (m_bDelegateClaimed) {
        passToClaimed(touch, kCancelled);
        clearClaimed();
    }
}

int Slide::releaseSpeed() const {
    // This is an average over the whole touch: a drag that returns to its start has speed 0, and a
    // pause before release lowers the result.
    return Tool::pointsPerSecond(m_nCurPos - m_nBeganPos, (m_endedTime - m_beganTime) * 1000.0);
}

namespace {
// The snap to whole tiles, in a wide type: the glide target may lie far beyond int.
double snapToTile(double t, int L, double centre) {
    const long long tile = L;
    // The division cuts toward zero, giving the last whole tile between centre and t. The clamp
    // keeps the cast within the range of long long.
    const long long n = static_cast<long long>(std::clamp(t - centre, -1e15, 1e15)) / tile * tile;
    // Past half a tile the next one outward wins. With L = 320 and centre 0, t = -470 gives -320,
    // while t = -500 gives -640. The result is an offset from centre, so the vertical caller adds
    // the height back.
    if (std::fabs(t) < double(std::llabs(n) + tile / 2) + centre) return double(n);
    return double(t < centre ? n - tile : n + tile);
}
}  // namespace

void Slide::runGlide(const Vec2& target, float distance) {
    // The time to stop from a constant deceleration over this distance: 320 points take 0.8
    // seconds. The distance is signed, hence the abs.
    const float seconds = float(std::sqrt(2.0 * std::abs(distance) / kDeceleration));
    m_pScrollBg->runAction(Sequence::create({EaseExponentialOut::create(MoveTo::create(seconds, target)),
                                             CallBackAction::create(this, &Slide::onSlideMoveDown)}));
}

void Slide::slideHorizon() {
    const float x = m_pScrollBg->getPositionX();
    const int v = releaseSpeed();
    // The stopping distance is v² / (2 · 1000), so 800 points a second carry 320 points. Squaring
    // loses the direction, which the next line restores.
    float d = float(v) * 0.5f * float(v) / 1000.0f;
    if (v < 0) d = -d;
    float t = x + d;

    if (m_bIsTileAbsorb && m_nTileLength != 0) t = float(snapToTile(t, m_nTileLength, 0));
    t += float(m_border.left);
    if (t > float(m_border.left))
        t = float(m_border.left);
    else if (t + float(m_nMaxSlideLength) < m_winSize.width - float(m_border.right))
        t = m_winSize.width - float(m_border.right) - float(m_nMaxSlideLength);

    runGlide(Vec2(t, m_pScrollBg->getPositionY()), t - x);
}

void Slide::slideVertical() {
    const float y = m_pScrollBg->getPositionY();
    const float h = m_winSize.height;
    const int v = releaseSpeed();
    float d = float(v) * 0.5f * float(v) / 1000.0f;
    if (v < 0) d = -d;
    float t = y + d;

    if (m_bIsTileAbsorb && m_nTileLength != 0) t = float(snapToTile(t, m_nTileLength, h) + h);
    // The limits come after the snap, so an end of the content wins over a tile boundary. With a
    // window height of 480, a length of 1440 and no borders, y stays between 480 and 1440.
    if (t < h - float(m_border.top))
        t = h - float(m_border.top);
    else if (t - float(m_nMaxSlideLength) > float(m_border.bottom))
        t = float(m_nMaxSlideLength) + float(m_border.bottom);

    runGlide(Vec2(m_pScrollBg->getPositionX(), t), t - y);
}

Rect Slide::addPressTargets(std::vector<Node*>& out) {
    TouchDisableLayer::addPressTargets(out);
    return m_touchRect;
}

bool Slide::onInputAction(InputAction action) {
    const bool vertical = m_eSlideType == SLIDE_VERTICAL;
    int pages = 0;
    if (!vertical && action == InputAction::Left) pages = -1;
    else if (!vertical && action == InputAction::Right) pages = 1;
    else if (vertical && action == InputAction::Up) pages = -1;
    else if (vertical && action == InputAction::Down) pages = 1;
    // Keys across the axis are left unhandled. Those along it count as handled even when the
    // content is already at its end.
    if (pages == 0) return false;
    const int tile = m_nTileLength != 0 ? m_nTileLength : m_nMaxSlideLength;
    if (tile <= 0) return true;
    m_pScrollBg->stopAllActions();
    if (!vertical) {
        // The content moves the other way: the next page comes in from the right.
        const float x = m_pScrollBg->getPositionX() - float(m_border.left);
        // Rounding to the nearest page first lets a key work from between pages: with tile 320 and
        // no border, Right at x = -330 aims at -640.
        float t = float(std::lround(x / float(tile)) * tile) - float(pages * tile) + float(m_border.left);
        t = std::min(t, float(m_border.left));
        // The inner min keeps content shorter than the window at the left border instead of
        // pushing it to the right one.
        t = std::max(t, std::min(float(m_border.left), m_winSize.width - float(m_border.right) - float(m_nMaxSlideLength)));
        runGlide(Vec2(t, m_pScrollBg->getPositionY()), t - m_pScrollBg->getPositionX());
    } else {
        const float h = m_winSize.height;
        const float y = m_pScrollBg->getPositionY() - h;
        // Here the page is added, since y grows upward and the content must rise to show what lies
        // below.
        float t = float(std::lround(y / float(tile)) * tile) + float(pages * tile) + h;
        t = std::max(t, h - float(m_border.top));
        t = std::min(t, std::max(h - float(m_border.top), float(m_nMaxSlideLength + m_border.bottom)));
        runGlide(Vec2(m_pScrollBg->getPositionX(), t), t - m_pScrollBg->getPositionY());
    }
    return true;
}

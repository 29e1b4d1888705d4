/*
 * Blocks touches by claiming each one that begins while the layer is enabled and its ancestors are
 * visible, letting only chosen delegates react. A new touch is offered to the delegates in
 * m_delegates, and those that accept it go into m_claimed. Moves, the end or a cancel then go to
 * m_claimed alone, which is emptied once the touch is over.
 */
#include "extension/advance/TouchDisableLayer.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/base/FailedCheck.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;

namespace {
constexpr const char* kSource = "Classes/extension/advance/TouchDisableLayer";

// Gives null for an object that takes no touches. addDelegate keeps such objects out of the list,
// so the later calls use the result unchecked.
TouchDelegate* asDelegate(Ref* object) { return dynamic_cast<TouchDelegate*>(object); }
}  // namespace

bool TouchDisableLayer::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TouchDisableLayer::registerWithTouchDispatcher() {
    Director::shared()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void TouchDisableLayer::addDelegate(std::initializer_list<Ref*> delegates) {
    // Size is tested first, as an empty list has no first element to read. A null first entry
    // rejects the whole call, while a null further on is just skipped.
    if (delegates.size() == 0 || !*delegates.begin()) {
        reportFailedCheck(kSource, __func__, __LINE__);
        return;
    }
    for (Ref* next : delegates) {
        // Listing the layer itself would make onTouchBegan call itself without end.
        if (next == this) {
            reportFailedCheck(kSource, __func__, __LINE__);
            continue;
        }
        if (!next || !asDelegate(next)) continue;
        // A delegate listed twice would get the same touch twice.
        auto known = std::find_if(m_delegates.begin(), m_delegates.end(), [next](const auto& d) { return d.get() == next; });
        if (known == m_delegates.end()) m_delegates.emplace_back(next);
    }
}

void TouchDisableLayer::removeDelegate(std::initializer_list<Ref*> delegates) {
    if (delegates.size() == 0 || !*delegates.begin()) {
        reportFailedCheck(kSource, __func__, __LINE__);
        return;
    }
    for (Ref* next : delegates) {
        if (!next) continue;
        // Only m_delegates changes: a delegate that has already claimed a touch still gets its
        // moves and its end.
        m_delegates.erase(std::remove_if(m_delegates.begin(), m_delegates.end(),
                                         [next](const auto& d) { return d.get() == next; }),
                          m_delegates.end());
    }
}

void TouchDisableLayer::removeAllDelegate() { m_delegates.clear(); }

bool TouchDisableLayer::isAllParentVisible() const {
    for (Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

Rect TouchDisableLayer::addPressTargets(std::vector<Node*>& out) {
    // The same conditions as in onTouchBegan: when touches would pass through, the layer covers
    // nothing.
    if (!m_enable || !isAllParentVisible()) return Rect();
    for (const auto& d : m_delegates)
        if (auto* node = dynamic_cast<Node*>(d.get())) out.push_back(node);
    // Every touch, wherever it lands.
    return Rect(-1e9f, -1e9f, 2e9f, 2e9f);
}

bool TouchDisableLayer::offerBeganToDelegates(Touch* touch, const char* source) {
    bool claimed = false;
    // A delegate may remove delegates (a button closing its dialog), so walk a copy.
    const auto delegates = m_delegates;
    for (const auto& d : delegates) {
        if (d.get() == this) {
            reportFailedCheck(source, __func__, __LINE__);
            continue;
        }
        // The loop goes on after a claim, so two overlapping buttons can both take the same touch.
        if (asDelegate(d.get())->onTouchBegan(touch)) {
            m_claimed.push_back(d);
            claimed = true;
        }
    }
    return claimed;
}

void TouchDisableLayer::passToClaimed(Touch* touch, int phase) {
    // A copy again, so the loop stays valid if a handler leads to a change of m_claimed.
    const auto claimed = m_claimed;
    for (const auto& d : claimed) {
        TouchDelegate* delegate = asDelegate(d.get());
        if (phase == kMoved)
            delegate->onTouchMoved(touch);
        else if (phase == kEnded)
            delegate->onTouchEnded(touch);
        else
            delegate->onTouchCancelled(touch);
    }
}

bool TouchDisableLayer::onTouchBegan(Touch* touch) {
    if (!m_enable || !isAllParentVisible()) return false;
    // The result is ignored on purpose: the touch is claimed even when no delegate wants it, which
    // keeps it from whatever lies beneath.
    offerBeganToDelegates(touch, kSource);
    return true;
}

void TouchDisableLayer::onTouchMoved(Touch* touch) { passToClaimed(touch, kMoved); }

void TouchDisableLayer::onTouchEnded(Touch* touch) {
    passToClaimed(touch, kEnded);
    // Cleared only after the delegates have been told, or they would miss the end of their touch.
    m_claimed.clear();
}

void TouchDisableLayer::onTouchCancelled(Touch* touch) {
    passToClaimed(touch, kCancelled);
    m_claimed.clear();
}

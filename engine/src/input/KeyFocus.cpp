/*
 * Lets keys drive an interface built for touch by keeping a focus on one of the nodes a tap could
 * reach. For a key, dispatch has reach() ask the touch handlers what can be pressed and settle()
 * bring the focus in line with the answer. It then offers the action to the handlers, and what
 * they leave goes to move() or becomes a tap at a node's centre. update() repeats held directions
 * and keeps the focus in step with the screen. A finger touch ends key use until the next accepted
 * key.
 */
#include "engine/input/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

namespace {

Vec2 centreOf(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

bool hasArea(const Rect& r) { return r.size.width > 0 && r.size.height > 0; }

bool covers(const Rect& outer, const Rect& inner) {
    return outer.getMinX() <= inner.getMinX() && outer.getMinY() <= inner.getMinY() &&
           outer.getMaxX() >= inner.getMaxX() && outer.getMaxY() >= inner.getMaxY();
}

// Without a Director the rectangle has no area.
Rect screenRect() {
    const Director* d = Director::sharedIfExists();
    const Size s = d ? d->getWinSize() : Size();
    return Rect(0, 0, s.width, s.height);
}

// Two centres this close in height stand in one row.
constexpr float kRowTolerance = 12;

// Rows from the top, each from the left.
void sortReadingOrder(std::vector<Node*>& nodes) {
    std::vector<std::pair<Vec2, Node*>> items;
    for (Node* n : nodes) items.push_back({centreOf(n->worldBoundingBox()), n});
    // Two passes are needed because "within the tolerance" is not transitive and so cannot serve
    // as a sort order. A row is measured from its top item: heights 100, 92 and 85 give the rows
    // {100, 92} and {85}, though 85 is only 7 below 92.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.y > b.first.y; });
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && items[i].first.y - items[j].first.y <= kRowTolerance) ++j;
        std::stable_sort(items.begin() + long(i), items.begin() + long(j),
                         [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
        i = j;
    }
    nodes.clear();
    for (const auto& item : items) nodes.push_back(item.second);
}

// Pressable is a separate interface, so the node is cast across to it; a node without it is simply
// not a back button.
bool isBack(Node* node) {
    auto* p = dynamic_cast<Pressable*>(node);
    return p && p->isBackButton();
}

bool isFirst(Node* node) {
    auto* p = dynamic_cast<Pressable*>(node);
    return p && p->isFocusFirst();
}

}  // namespace

// The "?" is reached only by a value outside the listed actions.
const char* inputActionName(InputAction action) {
    switch (action) {
        case InputAction::Up: return "up";
        case InputAction::Down: return "down";
        case InputAction::Left: return "left";
        case InputAction::Right: return "right";
        case InputAction::Next: return "next";
        case InputAction::Previous: return "previous";
        case InputAction::Activate: return "activate";
        case InputAction::Back: return "back";
        case InputAction::Skill1: return "skill 1";
        case InputAction::Skill2: return "skill 2";
        case InputAction::Skill3: return "skill 3";
        case InputAction::Pause: return "pause";
    }
    return "?";
}

bool isDirection(InputAction a) {
    return a == InputAction::Up || a == InputAction::Down || a == InputAction::Left || a == InputAction::Right;
}

// Draws a dark frame first and the coloured one over it. The dark one starts 1 unit further out
// and is 2 wider, so at lineWidth 3 it spans -1 to 4 against 0 to 3, leaving a 1 unit edge on both
// sides.
void drawRectOutline(RenderQueue& queue, const Rect& rect, float lineWidth, const RgbaColor& color) {
    auto frame = [&](const Rect& r, float w, const RgbaColor& c) {
        const float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
        // The side strips stop short of the top and bottom ones, so that a translucent colour is
        // not blended twice in the corners.
        const Rect strips[4] = {Rect(x0, y1 - w, x1 - x0, w), Rect(x0, y0, x1 - x0, w), Rect(x0, y0 + w, w, y1 - y0 - 2 * w),
                                Rect(x1 - w, y0 + w, w, y1 - y0 - 2 * w)};
        Quad quads[4];
        for (int i = 0; i < 4; ++i) {
            const Rect& s = strips[i];
            quads[i].tl = {{s.getMinX(), s.getMaxY()}, c, 0, 0};
            quads[i].bl = {{s.getMinX(), s.getMinY()}, c, 0, 1};
            quads[i].tr = {{s.getMaxX(), s.getMaxY()}, c, 1, 0};
            quads[i].br = {{s.getMaxX(), s.getMinY()}, c, 1, 1};
        }
        queue.drawQuads(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, quads, 4);
    };
    // Three fifths of the colour's own alpha: 255 gives 153. The product is computed as int, so it
    // does not overflow a byte.
    const RgbaColor edge{0, 0, 0, uint8_t(color.a * 3 / 5)};
    frame(Rect(rect.getMinX() - 1, rect.getMinY() - 1, rect.size.width + 2, rect.size.height + 2), lineWidth + 2, edge);
    frame(rect, lineWidth, color);
}

// touches is used without a null check, so it must be valid for as long as this object is used.
KeyFocus::KeyFocus(TouchDispatcher* touches) : touches_(touches) {}

KeyFocus::~KeyFocus() = default;

// Visits handlers in the dispatcher's order and keeps the nodes whose centre a tap would really
// reach. The owner is the first handler whose area covers the whole screen; the walk stops there,
// so whatever lies behind it cannot be focused.
KeyFocus::Reach KeyFocus::reach() const {
    Reach r;
    const Rect screen = screenRect();
    std::vector<Rect> taken;
    touches_->forEachHandler([&](TouchDelegate* handler) {
        r.handlers.push_back(handler);
        std::vector<Node*> offered;
        const Rect area = handler->addPressTargets(offered);
        for (Node* n : offered) {
            auto* p = dynamic_cast<Pressable*>(n);
            if (!p || !n->isRunning() || !p->canBePressed()) continue;
            const Vec2 c = centreOf(n->worldBoundingBox());
            // The centre is what counts, because that is the point tapAt will touch.
            if (!screen.containsPoint(c)) continue;
            // A handler before this one would take the tap.
            if (std::any_of(taken.begin(), taken.end(), [&](const Rect& t) { return t.containsPoint(c); })) continue;
            // Two handlers may offer the same node; it is listed once so that stepping does not
            // stop on it twice.
            if (std::find(r.targets.begin(), r.targets.end(), n) == r.targets.end()) r.targets.push_back(n);
        }
        if (!hasArea(area)) return true;
        // Added only after the handler's own targets were tested, otherwise its area would hide
        // its own buttons.
        taken.push_back(area);
        if (covers(area, screen)) {
            r.owner = handler;
            return false;
        }
        return true;
    });
    sortReadingOrder(r.targets);
    return r;
}

// A TransitionFade as the running scene means a fade is under way. Having no Director does not
// block input.
bool KeyFocus::touchesTaken() const {
    if (!touches_->takesNewTouches()) return false;
    const Director* d = Director::sharedIfExists();
    return !(d && dynamic_cast<TransitionFade*>(d->getRunningScene()));
}

// Any change in the count since the last look means a finger was used. It has to run before
// keysInUse_ is read, or the answer would be stale.
void KeyFocus::noticeFingers() {
    const unsigned long fingers = touches_->getFingerTouchCount();
    if (fingers == fingersSeen_) return;
    fingersSeen_ = fingers;
    keysInUse_ = false;
}

// A node marked as first wins, the earliest in reading order if there are several. The result is
// null only for an empty list.
Node* KeyFocus::firstOf(const std::vector<Node*>& targets) {
    for (Node* n : targets)
        if (isFirst(n)) return n;
    // Otherwise the one nearest the middle of the screen: the screen's main matter, rather
    // than the corner buttons (music, back).
    const Vec2 middle = centreOf(screenRect());
    Node* best = nullptr;
    float bestDistance = 0;
    for (Node* n : targets) {
        const Vec2 c = centreOf(n->worldBoundingBox());
        const float distance = std::hypot(c.x - middle.x, c.y - middle.y);
        // The half unit makes near ties go to the earlier node: after a distance of 100, one of
        // 99.7 changes nothing but 99.4 takes over.
        if (!best || distance < bestDistance - 0.5f) {
            best = n;
            bestDistance = distance;
        }
    }
    return best;
}

// Order matters here: stored nodes that left the stage go first, then an owner change swaps in the
// focus remembered for the new owner, then an unreachable focus is dropped, and only then are
// defaults chosen. Null means nothing can be pressed.
Node* KeyFocus::settle(const Reach& r) {
    auto holds = [&](Node* n) { return std::find(r.targets.begin(), r.targets.end(), n) != r.targets.end(); };
    std::erase_if(remembered_, [](const auto& entry) { return !entry.second->isRunning(); });
    const bool ownerChanged = r.owner != owner_;
    if (ownerChanged) {
        if (focused_) {
            // Removing the old entry first keeps at most one per owner. The owner pointer serves
            // only as a key for comparison in this list.
            std::erase_if(remembered_, [&](const auto& entry) { return entry.first == owner_; });
            remembered_.emplace_back(owner_, focused_);
        }
        owner_ = r.owner;
        focused_ = nullptr;
        for (auto it = remembered_.begin(); it != remembered_.end(); ++it)
            if (it->first == owner_) {
                // Restored only if it can be pressed now; the entry is used up either way.
                if (holds(it->second.get())) focused_ = it->second;
                remembered_.erase(it);
                break;
            }
    }
    if (focused_ && !holds(focused_.get())) focused_ = nullptr;
    // A screen that slides in over others (the game scene's) takes the focus to its start.
    for (Node* n : r.targets)
        if (!ownerChanged && isFirst(n) && std::find(lastTargets_.begin(), lastTargets_.end(), n) == lastTargets_.end()) {
            // Only a node absent from lastTargets_ gets here, so it takes the focus on arrival and
            // the player can then move away. An owner change is excluded because it would override
            // the focus just restored.
            focused_ = n;
            break;
        }
    lastTargets_.assign(r.targets.begin(), r.targets.end());
    if (!focused_) focused_ = firstOf(r.targets);
    return focused_.get();
}

// Null means there is nowhere to go, and the caller then leaves the focus in place.
Node* KeyFocus::move(const Reach& r, Node* from, InputAction action) const {
    const std::vector<Node*>& targets = r.targets;
    if (action == InputAction::Next || action == InputAction::Previous) {
        auto at = std::find(targets.begin(), targets.end(), from);
        if (at == targets.end() || targets.empty()) return nullptr;
        const long n = long(targets.size()), i = long(at - targets.begin());
        // The remainder of a negative number is negative in C++, so n is added before the second
        // one. With three targets, Previous from index 0 gives (-1 + 3) % 3 = 2, the last.
        return targets[std::size_t(((action == InputAction::Next ? i + 1 : i - 1) % n + n) % n)];
    }
    Vec2 dir;
    switch (action) {
        case InputAction::Up: dir = {0, 1}; break;
        case InputAction::Down: dir = {0, -1}; break;
        case InputAction::Left: dir = {-1, 0}; break;
        case InputAction::Right: dir = {1, 0}; break;
        default: return nullptr;
    }
    const Vec2 c = centreOf(from->worldBoundingBox());
    Node* best = nullptr;
    float bestScore = 0;
    for (Node* n : targets) {
        if (n == from) continue;
        const Vec2 t = centreOf(n->worldBoundingBox());
        // Distance in the direction pressed; anything less than 1 unit ahead counts as level or
        // behind and is skipped.
        const float along = (t.x - c.x) * dir.x + (t.y - c.y) * dir.y;
        if (along < 1) continue;
        // Sideways distance, which weighs double in the score: a node 100 straight ahead scores
        // 100 and beats one 60 ahead but 30 aside, which scores 120.
        const float across = std::fabs((t.x - c.x) * dir.y - (t.y - c.y) * dir.x);
        // Straight ahead beats a little nearer but off to the side.
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = n;
            bestScore = score;
        }
    }
    return best;
}

void KeyFocus::dispatch(InputAction action) {
    noticeFingers();
    // Like a tap, a key does nothing while a scene fades or a change of scene is on its way.
    if (!touchesTaken()) return;
    // Read before it is overwritten, since it decides whether a pointing key acts or merely
    // reveals the focus.
    const bool wasInUse = keysInUse_;
    keysInUse_ = true;
    const Reach r = reach();
    Node* focus = settle(r);
    const bool ownCursor =
        std::any_of(r.handlers.begin(), r.handlers.end(), [](TouchDelegate* h) { return h->hasOwnCursor(); });
    const bool pointing = isDirection(action) || action == InputAction::Next || action == InputAction::Previous ||
                          action == InputAction::Activate;
    // The first key after a touch shows where the focus stands instead of acting blind.
    if (!wasInUse && pointing && (focus || ownCursor)) return;

    // A handler may take itself or others off the stage.
    std::vector<RefPtr<Ref>> keep;
    // The list holds plain pointers, so a reference is taken on handlers that are Ref objects
    // before any of them runs.
    for (TouchDelegate* h : r.handlers)
        if (auto* ref = dynamic_cast<Ref*>(h)) keep.emplace_back(ref);
    // The first handler to accept the action ends the dispatch; the default behaviour below is
    // only for actions none of them took.
    for (TouchDelegate* h : r.handlers)
        if (h->onInputAction(action)) return;
    // With a handler that draws its own cursor, pointing keys do not move the focus or tap. Back
    // still goes on to the code below.
    if (ownCursor && pointing) return;

    switch (action) {
        case InputAction::Up:
        case InputAction::Down:
        case InputAction::Left:
        case InputAction::Right:
        case InputAction::Next:
        case InputAction::Previous:
            if (focus)
                if (Node* to = move(r, focus, action)) focused_ = to;
            break;
        case InputAction::Activate:
            if (focus) tapAt(centreOf(focus->worldBoundingBox()));
            break;
        case InputAction::Back: {
            auto back = std::find_if(r.targets.begin(), r.targets.end(), isBack);
            if (back != r.targets.end()) {
                // Set before the tap, because the tap can change the screen and with it the focus.
                focused_ = *back;
                tapAt(centreOf((*back)->worldBoundingBox()));
            } else if (Director* d = Director::sharedIfExists()) {
                // No way back on this screen: the phone's Back key.
                d->getKeypadDispatcher()->dispatchBack();
            }
            break;
        }
        default: break;
    }
}

void KeyFocus::press(InputAction action) {
    // Stored before dispatching, so that a clear() set off by the action also cancels the repeat.
    if (isDirection(action)) held_[action] = Clock::nowSeconds() + kRepeatDelay;
    dispatch(action);
}

void KeyFocus::release(InputAction action) { held_.erase(action); }

void KeyFocus::update() {
    noticeFingers();
    const double now = Clock::nowSeconds();
    // Gathered first because a dispatched action may change held_, which would upset the loop over
    // it.
    std::vector<InputAction> due;
    // The tiny allowance keeps rounding in the time sums from delaying a repeat by one update. The
    // next time counts from now, so a long stall yields one repeat per key rather than a burst.
    for (auto& [action, next] : held_)
        if (now + 1e-9 >= next) {
            next = now + kRepeatInterval;
            due.push_back(action);
        }
    for (InputAction a : due) dispatch(a);
    // Unseen, the focus need not follow the screen (the first key settles it); a focus on a
    // screen that is gone is let go either way.
    if (keysInUse_ && touchesTaken()) {
        settle(reach());
        return;
    }
    if (focused_ && !focused_->isRunning()) focused_ = nullptr;
    std::erase_if(remembered_, [](const auto& entry) { return !entry.second->isRunning(); });
}

// Drops the focus, its history and held keys, but leaves keysInUse_ and the finger count as they
// are.
void KeyFocus::clear() {
    focused_ = nullptr;
    owner_ = nullptr;
    remembered_.clear();
    lastTargets_.clear();
    held_.clear();
}

// Refused while another touch is in progress, so that the made-up tap does not mix with it. Both
// halves are sent at once at the same point; false means nothing was sent.
bool KeyFocus::tapAt(const Vec2& point) {
    if (!touchesTaken() || touches_->touchesInProgress() > 0) return false;
    touches_->touchBegan(kTouchId, point);
    touches_->touchEnded(kTouchId, point);
    return true;
}

bool KeyFocus::isKeysInUse() {
    noticeFingers();
    return keysInUse_;
}

// Can change the focus, since it settles on the current screen first. While touches are not taken
// it only reports the present focus, provided that node is still running.
Node* KeyFocus::getFocused() {
    if (!touchesTaken()) return focused_ && focused_->isRunning() ? focused_.get() : nullptr;
    return settle(reach());
}

std::vector<Node*> KeyFocus::pressTargets() { return reach().targets; }

bool KeyFocus::isRingShown() {
    if (!isKeysInUse() || !touchesTaken()) return false;
    const Reach r = reach();
    // Settling here also guarantees that focused_ is set when this returns true, which draw relies
    // on.
    if (!settle(r)) return false;
    return std::none_of(r.handlers.begin(), r.handlers.end(), [](TouchDelegate* h) { return h->hasOwnCursor(); });
}

void KeyFocus::draw(RenderQueue& queue) {
    if (!isRingShown()) return;
    const Rect box = focused_->worldBoundingBox();
    drawRectOutline(queue,
                    Rect(box.getMinX() - kRingMargin, box.getMinY() - kRingMargin, box.size.width + 2 * kRingMargin,
                         box.size.height + 2 * kRingMargin),
                    kRingWidth, kRingColor);
}

}  // namespace engine

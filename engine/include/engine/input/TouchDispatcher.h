// TouchDispatcher: offers each new touch to the registered single-touch handlers in ascending
// priority (among equal priorities the latest registration first) until one claims it; the
// claimant gets that touch's moves and its end or cancel. A swallowing claimant stops the offer;
// a non-swallowing one lets later handlers claim the same touch too. Handlers may be added or
// removed while a touch is being dispatched: additions wait for the next touch, and a handler
// removed meanwhile is not called again.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Node;
class Touch;
enum class InputAction;

// What a single-touch handler implements. Handlers default to "not handled".
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    // Return true to claim the touch.
    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}

    // ---- keys and gamepads (KeyFocus) ----
    // Adds the buttons that a finger could press through this handler now to out, and returns
    // the area (design points) whose touches it takes, so that what handlers after it offer
    // there cannot be reached; an empty rectangle when it takes none or does not tell.
    virtual Rect addPressTargets(std::vector<Node*>& out) { return Rect(); }
    // An action for a handler that plays the finger itself (a board's cursor, a pager); true
    // when it used it. Only the handlers a finger could reach now are asked, in touch order.
    virtual bool onInputAction(InputAction action) { return false; }
    // True while it moves a cursor of its own with the directions: the focus ring stays hidden.
    virtual bool hasOwnCursor() const { return false; }
};

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate that is also a Ref is retained while registered. Registering one twice logs
    // and keeps the first registration.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    // Also forgets the delegate's claims, so it sees nothing more of touches in progress.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(TouchDelegate* delegate) const;

    // When off (during a scene fade) new touches are ignored; touches in progress still end.
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }
    // Set by the director from a scene change being asked for until it takes effect: a press
    // meanwhile would act on the scene that is leaving (many taps in one frame would each
    // start a change of their own).
    void setHoldingPresses(bool on) { holdingPresses_ = on; }
    bool isHoldingPresses() const { return holdingPresses_; }
    // Whether a new touch would be offered to anyone now.
    bool takesNewTouches() const { return dispatchEvents_ && !holdingPresses_; }

    // The registered handlers in the order a new touch is offered to them, until visit
    // returns false. Handlers must not be added or removed meanwhile.
    template <class Visit>
    void forEachHandler(Visit visit) {
        if (dispatching_ == 0) sortHandlers();
        for (auto& h : handlers_)
            if (!h->removed && !visit(h->delegate)) return;
    }
    // The id of the taps that keys make (KeyFocus); every other id is a finger or the mouse.
    static constexpr int kKeyTouchId = -77;
    // Touches begun by fingers (or the mouse) so far, taken or not.
    unsigned long getFingerTouchCount() const { return fingerTouches_; }

    // Input from the host, in design points. A begin for an id already down ends the old touch
    // as cancelled first; moves and ends for unknown ids are ignored.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id);
    // Cancels every touch in progress (focus lost, scene torn down).
    void cancelAllTouches();
    std::size_t touchesInProgress() const { return touches_.size(); }

private:
    struct Handler {
        TouchDelegate* delegate;
        Ref* ref;  // the delegate as a Ref, retained; may be null
        int priority;
        bool swallows;
        unsigned long order;
        bool removed;
    };
    enum class Phase { Moved, Ended, Cancelled };
    void sortHandlers();
    void follow(int id, Phase phase, const Vec2* location);
    void compact();
    void dropHandler(Handler& h);
    Handler* find(TouchDelegate* delegate);
    const Handler* find(TouchDelegate* delegate) const;

    std::vector<std::unique_ptr<Handler>> handlers_;
    struct Active {
        Touch* touch;                        // retained
        std::vector<TouchDelegate*> claimants;  // in the order they claimed
    };
    std::map<int, Active> touches_;
    unsigned long nextOrder_ = 0;
    int dispatching_ = 0;
    bool dispatchEvents_ = true;
    bool holdingPresses_ = false;
    bool needsSort_ = false;
    unsigned long fingerTouches_ = 0;
};

}  // namespace engine

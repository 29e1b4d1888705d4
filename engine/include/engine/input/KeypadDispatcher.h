// KeypadDispatcher: delivers the Back key (Escape on desktop) and the menu key to the layers
// that switched the keypad on. Each key goes to every registered delegate, latest first.
#pragma once

#include <vector>

namespace engine {

class Ref;

// What a layer implements to hear the keys; both default to doing nothing.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    ~KeypadDispatcher();
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(KeypadDelegate* delegate) const;
    // Off while a scene fade runs: keys are dropped, so that two scenes never both act.
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }
    // Set by the director from a scene change being asked for until it takes effect: a press
    // meanwhile would act on the scene that is leaving (many taps in one frame would each
    // start a change of their own).
    void setHoldingPresses(bool on) { holdingPresses_ = on; }
    // Returns false when nobody was registered (or keys are off).
    bool dispatchBack();
    bool dispatchMenu();

private:
    struct Entry {
        KeypadDelegate* delegate;
        Ref* ref;  // retained while registered; may be null
        bool removed;
    };
    bool dispatch(bool back);
    std::vector<Entry> delegates_;
    int dispatching_ = 0;
    bool dispatchEvents_ = true;
    bool holdingPresses_ = false;
};

}  // namespace engine

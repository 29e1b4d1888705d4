/*
 * Sends the back and menu keys to the registered delegates, newest first; none of them can stop a
 * key from reaching the rest. Removal only marks an entry, and the sweep that erases marked
 * entries waits until no dispatch is running, so indices stay valid while callbacks add or remove
 * delegates. A delegate that is also a Ref is retained from registration until that sweep.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

KeypadDispatcher::~KeypadDispatcher() { removeAllDelegates(); }

bool KeypadDispatcher::isRegistered(KeypadDelegate* d) const {
    return std::any_of(delegates_.begin(), delegates_.end(),
                       [d](const Entry& e) { return e.delegate == d && !e.removed; });
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
    if (!d || isRegistered(d)) return;
    Ref* ref = dynamic_cast<Ref*>(d);
    if (ref) ref->retain();
    delegates_.push_back({d, ref, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    std::vector<Ref*> toRelease;
    for (Entry& e : delegates_)
        if (e.delegate == d && !e.removed) {
            e.removed = true;
        }
    if (dispatching_ > 0) return;
    std::erase_if(delegates_, [&](const Entry& e) {
        if (!e.removed) return false;
        if (e.ref) toRelease.push_back(e.ref);
        return true;
    });
    // Released after the erase, since a release may run a destructor that calls back in here.
    for (Ref* r : toRelease) r->release();
}

void KeypadDispatcher::removeAllDelegates() {
    for (Entry& e : delegates_) e.removed = true;
    // Null matches no entry, as addDelegate refuses it, so this only sweeps out marked ones.
    removeDelegate(nullptr);
}

bool KeypadDispatcher::dispatch(bool back) {
    if (!dispatchEvents_ || holdingPresses_) return false;
    ++dispatching_;
    // Latest first; delegates added meanwhile wait for the next key.
    const std::size_t n = delegates_.size();
    bool any = false;
    for (std::size_t i = n; i-- > 0;) {
        // A copy, because a callback that adds a delegate can reallocate the vector.
        Entry e = delegates_[i];
        if (e.removed) continue;
        any = true;
        if (back) e.delegate->keyBackClicked();
        else e.delegate->keyMenuClicked();
    }
    --dispatching_;
    removeDelegate(nullptr);
    return any;
}

bool KeypadDispatcher::dispatchBack() { return dispatch(true); }
bool KeypadDispatcher::dispatchMenu() { return dispatch(false); }

}  // namespace engine

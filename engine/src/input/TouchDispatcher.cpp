/*
 * Offers a new touch to registered delegates in priority order until a swallowing one claims it,
 * then sends its moves and its end or cancellation only to delegates that claimed it. Live touches
 * are kept by id, each with a retained Touch and its claimants. Callbacks may remove delegates:
 * removal only marks the handler and drops its claims, and the erasing waits until no dispatch is
 * running.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine {

TouchDispatcher::~TouchDispatcher() {
    // Must come first: once the delegates are removed, no claimant would be left to hear the
    // cancellation.
    cancelAllTouches();
    removeAllDelegates();
    compact();
}

TouchDispatcher::Handler* TouchDispatcher::find(TouchDelegate* d) {
    for (auto& h : handlers_)
        if (h->delegate == d && !h->removed) return h.get();
    return nullptr;
}

const TouchDispatcher::Handler* TouchDispatcher::find(TouchDelegate* d) const {
    for (const auto& h : handlers_)
        if (h->delegate == d && !h->removed) return h.get();
    return nullptr;
}

bool TouchDispatcher::isRegistered(TouchDelegate* d) const { return find(d) != nullptr; }

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    if (find(delegate)) {
        log("TouchDispatcher: delegate registered twice; the first registration stays");
        return;
    }
    auto h = std::make_unique<Handler>();
    h->delegate = delegate;
    // Only delegates that are also a Ref are kept alive by the registration; others must be
    // removed before they are destroyed.
    h->ref = dynamic_cast<Ref*>(delegate);
    if (h->ref) h->ref->retain();
    h->priority = priority;
    h->swallows = swallows;
    h->order = ++nextOrder_;
    handlers_.push_back(std::move(h));
    needsSort_ = true;
}

void TouchDispatcher::dropHandler(Handler& h) {
    h.removed = true;
    for (auto& [id, active] : touches_) std::erase(active.claimants, h.delegate);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (Handler* h = find(delegate)) {
        dropHandler(*h);
        compact();
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_)
        if (!h->removed) dropHandler(*h);
    compact();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (Handler* h = find(delegate)) {
        h->priority = priority;
        needsSort_ = true;
    }
}

void TouchDispatcher::compact() {
    // Dispatch loops hold raw Handler pointers, so nothing is erased until the outermost one has
    // finished and calls this again.
    if (dispatching_ > 0) return;
    // Release after erasing: a release may destroy a layer whose exit removes other handlers.
    std::vector<Ref*> toRelease;
    std::erase_if(handlers_, [&](const std::unique_ptr<Handler>& h) {
        if (!h->removed) return false;
        if (h->ref) toRelease.push_back(h->ref);
        return true;
    });
    for (Ref* r : toRelease) r->release();
}

void TouchDispatcher::sortHandlers() {
    if (!needsSort_) return;
    // Lower priority first; among equals the latest registration first.
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const auto& a, const auto& b) {
        // Priorities 0, 0 and -1 registered in that order are offered a touch as third, second,
        // first.
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order > b->order;
    });
    needsSort_ = false;
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    if (id != kKeyTouchId) ++fingerTouches_;
    // An id that begins again while still live has its old touch cancelled first, even when the
    // new one is then ignored.
    if (touches_.count(id)) touchCancelled(id);
    if (!dispatchEvents_ || holdingPresses_) return;
    if (dispatching_ == 0) sortHandlers();

    Touch* touch = Touch::create(id, location);
    // This reference outlives the autorelease; follow() drops it when the touch ends or is
    // cancelled.
    touch->retain();
    touch->setTouchInfo(location, Clock::nowSeconds());

    ++dispatching_;
    std::vector<Handler*> offer;
    offer.reserve(handlers_.size());
    // A snapshot: delegates added by a callback may reallocate handlers_, but the Handler objects
    // stay put, and newcomers miss this touch.
    for (auto& h : handlers_) offer.push_back(h.get());
    std::vector<TouchDelegate*> claimants;
    for (Handler* h : offer) {
        if (h->removed) continue;
        // A delegate that removes itself during the call gets no claim, and its swallowing doesn't
        // count.
        if (h->delegate->onTouchBegan(touch) && !h->removed) {
            claimants.push_back(h->delegate);
            if (h->swallows) break;
        }
    }
    --dispatching_;

    if (!claimants.empty()) {
        touches_[id] = Active{touch, std::move(claimants)};
    } else {
        touch->release();
    }
    compact();
}

void TouchDispatcher::follow(int id, Phase phase, const Vec2* location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* touch = it->second.touch;
    if (location) touch->setTouchInfo(*location, Clock::nowSeconds());
    // Copy: a claimant may unregister itself or others while handling the touch.
    const std::vector<TouchDelegate*> claimants = it->second.claimants;
    if (phase != Phase::Moved) {
        // Erased before the callbacks, so cancelling the same id from inside one finds nothing and
        // cannot notify twice.
        touches_.erase(it);
    }
    ++dispatching_;
    for (TouchDelegate* d : claimants) {
        // Skip those removed meanwhile (removal also drops their claims).
        const Handler* h = find(d);
        if (!h) continue;
        if (phase == Phase::Moved) {
            // The claim is looked up again because an earlier claimant may have cancelled the
            // touch, or removed and re-registered this delegate, which find() alone would let
            // through.
            auto cur = touches_.find(id);
            if (cur == touches_.end() || std::find(cur->second.claimants.begin(), cur->second.claimants.end(), d) ==
                                             cur->second.claimants.end())
                continue;
            d->onTouchMoved(touch);
        } else if (phase == Phase::Ended) {
            d->onTouchEnded(touch);
        } else {
            d->onTouchCancelled(touch);
        }
    }
    --dispatching_;
    if (phase != Phase::Moved) touch->release();
    compact();
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) { follow(id, Phase::Moved, &location); }
void TouchDispatcher::touchEnded(int id, const Vec2& location) { follow(id, Phase::Ended, &location); }
void TouchDispatcher::touchCancelled(int id) { follow(id, Phase::Cancelled, nullptr); }

void TouchDispatcher::cancelAllTouches() {
    // Ids are copied because each cancellation erases from touches_.
    std::vector<int> ids;
    for (auto& [id, active] : touches_) ids.push_back(id);
    for (int id : ids) touchCancelled(id);
}

}  // namespace engine

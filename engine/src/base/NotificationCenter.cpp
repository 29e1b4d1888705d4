/*
 * Delivers named notifications to observers at once, in order of registration. Removal only marks
 * an entry, and compact() erases it when no post is running, so indexes stay valid while callbacks
 * add or remove observers or post again.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(CallBack<Ref*> callBack, const std::string& name, Ref* object) {
    Ref* target = callBack.target();
    // Removal finds entries by target, so a callback without one is refused.
    if (!target) return;
    // A target has one live entry per name: a second is dropped even if its callback or object
    // differs.
    for (const Observer& o : observers_)
        if (!o.removed && o.target == target && o.name == name) return;
    observers_.push_back({target, std::move(callBack), name, object, false});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (Observer& o : observers_)
        if (o.target == target && o.name == name) o.removed = true;
    compact();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int n = 0;
    for (Observer& o : observers_)
        if (o.target == target && !o.removed) {
            o.removed = true;
            ++n;
        }
    compact();
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    // Index loop: observers added during the post land past 'end' and wait for the next one.
    const std::size_t end = observers_.size();
    for (std::size_t i = 0; i < end; ++i) {
        // A copy, because the callback may add observers and so move the vector's storage.
        Observer o = observers_[i];
        if (o.removed || o.name != name) continue;
        if (o.object && o.object != object) continue;
        o.callBack(object);
    }
    --posting_;
    compact();
}

std::size_t NotificationCenter::observerCount() const {
    return std::count_if(observers_.begin(), observers_.end(), [](const Observer& o) { return !o.removed; });
}

void NotificationCenter::compact() {
    // With nested posts, only the outermost one erases.
    if (posting_ > 0) return;
    std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

}  // namespace engine

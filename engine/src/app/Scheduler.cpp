/*
 * Drives per-frame node updates and timed callbacks from a single update(dt) call, which runs the
 * updates in priority order and then the timers. Pausing is kept apart from scheduling, in a set
 * of targets that both loops consult. Removal only marks an entry, and compact() erases the marked
 * ones once no update is running, so callbacks may schedule and unschedule freely while the loops
 * walk by index.
 */
#include "engine/app/Scheduler.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// A target has at most one live entry. Scheduling it again can change the priority but keeps the
// old order number, and paused = false does not lift an earlier pause.
void Scheduler::scheduleUpdateForTarget(Node* target, int priority, bool paused) {
    if (!target) return;
    if (paused) pausedTargets_.insert(target);
    for (UpdateEntry& u : updates_)
        if (u.target == target && !u.removed) {
            if (u.priority != priority) {
                u.priority = priority;
                updatesDirty_ = true;
            }
            return;
        }
    updates_.push_back({target, priority, ++nextOrder_, false});
    updatesDirty_ = true;
}

void Scheduler::unscheduleUpdateForTarget(Node* target) {
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.removed = true;
    compact();
}

// A callback that is already scheduled only gets the new interval; its repeat, delay and elapsed
// time stay as they were.
void Scheduler::schedule(const CallBack<float>& callBack, float interval, unsigned repeat, float delay, bool paused) {
    Ref* target = callBack.target();
    if (!target) return;
    if (paused) pausedTargets_.insert(target);
    interval = std::max(0.0f, interval);
    for (Timer& t : timers_)
        if (t.callBack == callBack && !t.removed) {
            t.interval = interval;
            return;
        }
    timers_.push_back({target, callBack, interval, repeat, std::max(0.0f, delay), 0.0, 0, delay > 0, false});
}

void Scheduler::unschedule(const CallBack<float>& callBack) {
    for (Timer& t : timers_)
        if (t.callBack == callBack) t.removed = true;
    compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    pausedTargets_.erase(target);
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.removed = true;
    for (Timer& t : timers_)
        if (t.target == target) t.removed = true;
    compact();
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry& u : updates_) u.removed = true;
    for (Timer& t : timers_) t.removed = true;
    pausedTargets_.clear();
    compact();
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(Ref* target) { pausedTargets_.erase(target); }

bool Scheduler::isTargetPaused(Ref* target) const { return pausedTargets_.count(target) != 0; }

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [target](const UpdateEntry& u) { return u.target == target && !u.removed; });
}

std::size_t Scheduler::updateCount() const {
    return std::count_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return !u.removed; });
}

bool Scheduler::isScheduled(const CallBack<float>& callBack) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return t.callBack == callBack && !t.removed;
    });
}

// Erasing during update() would shift the entries under its indices, so removal waits for the
// outermost call to finish.
void Scheduler::compact() {
    if (updating_ > 0) return;
    std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
}

// Lower priorities run first and ties go by order of scheduling: A(0), B(0), C(-1) run as C, A, B.
void Scheduler::sortUpdates() {
    if (!updatesDirty_) return;
    std::stable_sort(updates_.begin(), updates_.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order < b.order;
    });
    updatesDirty_ = false;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    if (updating_ == 0) sortUpdates();
    ++updating_;
    // Entries added during this frame start with the next one.
    const std::size_t nUpdates = updates_.size();
    for (std::size_t i = 0; i < nUpdates; ++i) {
        // A copy, because the node's update may schedule another and make the vector reallocate.
        const UpdateEntry u = updates_[i];
        if (u.removed || pausedTargets_.count(u.target)) continue;
        // A node may remove itself from its parent in its own update.
        RefPtr<Node> keep(u.target);
        u.target->update(dt);
    }
    const std::size_t nTimers = timers_.size();
    for (std::size_t i = 0; i < nTimers; ++i) {
        if (timers_[i].removed || pausedTargets_.count(timers_[i].target)) continue;
        timers_[i].elapsed += dt;
        const Timer t = timers_[i];
        const double due = t.waitingForDelay ? t.delay : t.interval;
        // A timer fires at most once a frame and time past the due point is not carried over: with
        // interval 0.5 and steps of 0.2 it fires on the third step, is passed 0.6, and starts
        // again from 0.
        if (t.elapsed < due - kTimeEpsilon) continue;
        timers_[i].elapsed = 0;
        timers_[i].waitingForDelay = false;
        const unsigned called = ++timers_[i].timesCalled;
        // repeat counts the calls after the first.
        if (t.repeat != kRepeatForever && called > t.repeat) timers_[i].removed = true;
        RefPtr<Ref> keep(t.target);
        t.callBack(float(t.elapsed));
    }
    --updating_;
    compact();
}

}  // namespace engine

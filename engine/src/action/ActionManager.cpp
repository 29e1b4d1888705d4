/*
 * Owns the running actions of the nodes and advances them once per frame. Each entry holds a
 * reference to its action and its node, so both survive a call-back that removes either. Removal
 * has two stages: the action stops and its entry is marked at once, while the entry and its
 * references go only when no step is in progress. Entries therefore keep their index during a
 * step, which the loops rely on.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    // Clears the step counter so that compact cannot put off the final release.
    updating_ = 0;
    compact();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null %s", action ? "target" : "action");
        return;
    }
    // An action object holds the state of one run, so it cannot run twice at once. A removed entry
    // does not count, so an action may be added again straight after its removal.
    for (const Entry& e : entries_)
        if (e.action == action && !e.removed) {
            log("ActionManager::addAction: action is already running; ignored");
            return;
        }
    action->retain();
    target->retain();
    entries_.push_back({action, target, false});
    ++liveCount_[target];
    // Passing false does not resume a target that is already paused.
    if (paused) pausedTargets_.insert(target);
    // Comes last, so that the entry and count are in place if starting the action calls back here.
    action->startWithTarget(target);
}

// Stops the action now; the references go when no step is in progress.
void ActionManager::retire(Entry& e) {
    if (e.removed) return;
    // Marked before stopping, so a nested removal of the same action does nothing. The stop itself
    // comes last because it may add entries, which can move the vector and invalidate e.
    e.removed = true;
    auto it = liveCount_.find(e.target);
    if (it != liveCount_.end() && --it->second == 0) liveCount_.erase(it);
    e.action->stop();
}

void ActionManager::compact() {
    if (updating_ > 0) return;
    // Dead entries are copied out first, so entries_ is already consistent when the releases run.
    std::vector<Entry> dead;
    std::erase_if(entries_, [&](const Entry& e) {
        if (!e.removed) return false;
        dead.push_back(e);
        return true;
    });
    // Releasing may destroy nodes whose destructors call back into this manager.
    for (Entry& e : dead) {
        e.action->release();
        e.target->release();
    }
}

void ActionManager::removeAllActions() {
    for (std::size_t i = 0; i < entries_.size(); ++i) retire(entries_[i]);
    pausedTargets_.clear();
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Done before the early return, so the pause is lifted even for a node without actions.
    pausedTargets_.erase(target);
    if (!liveCount_.count(target)) return;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].target == target) retire(entries_[i]);
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].action == action && !entries_[i].removed) {
            retire(entries_[i]);
            break;
        }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!liveCount_.count(target)) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            // Only the first match in order of adding is removed; others with the same tag go on.
            retire(e);
            break;
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (!liveCount_.count(target)) return nullptr;
    for (const Entry& e : entries_)
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    auto it = liveCount_.find(target);
    return it == liveCount_.end() ? 0 : it->second;
}

void ActionManager::pauseTarget(Node* target) {
    // Works for a node without actions too; those added later then wait until it is resumed.
    if (target) pausedTargets_.insert(target);
}

void ActionManager::resumeTarget(Node* target) { pausedTargets_.erase(target); }

bool ActionManager::isTargetPaused(Node* target) const { return pausedTargets_.count(target) != 0; }

std::size_t ActionManager::totalRunningActions() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
}

void ActionManager::update(float dt) {
    // A counter rather than a flag: if a step leads to another update, entries stay until the
    // outermost one ends.
    ++updating_;
    // Actions added during this step wait for the next frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].removed) continue;
        Node* target = entries_[i].target;
        if (!pausedTargets_.empty() && pausedTargets_.count(target)) continue;
        // The pointer stays valid through the step because the entry's reference is not given up
        // before compact.
        Action* action = entries_[i].action;
        action->step(dt);
        // Re-read: the step may have added entries (moving the vector) or removed this one.
        Entry& e = entries_[i];
        if (!e.removed && action->isDone()) retire(e);
    }
    --updating_;
    compact();
}

}  // namespace engine

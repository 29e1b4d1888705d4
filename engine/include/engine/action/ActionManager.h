// ActionManager: steps every running action once per frame. Running actions are retained and
// retain their targets. Actions and targets may be added or removed from inside a step (a
// call-back may remove the very node that runs it): removal is deferred until the step is over.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target. Null arguments, or an action that is already running,
    // log and do nothing.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;
    std::size_t totalRunningActions() const;

    // One frame: steps each action of each unpaused target, in order of addition.
    void update(float dt);

private:
    struct Entry {
        Action* action;  // retained
        Node* target;    // retained
        bool removed;
    };
    void retire(Entry& e);
    void compact();
    std::vector<Entry> entries_;
    std::unordered_set<Node*> pausedTargets_;
    std::unordered_map<Node*, unsigned> liveCount_;  // running actions per target
    int updating_ = 0;
};

}  // namespace engine

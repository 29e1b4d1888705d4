// Scheduler: per-frame updates of nodes (by priority, lower first) and timed call-backs. Targets
// are not retained; a node unschedules itself in cleanup() and on destruction. Scheduling
// and unscheduling from inside a call is safe: new entries start with the next frame.
#pragma once

#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/CallBack.h"

namespace engine {

class Node;

inline constexpr unsigned kRepeatForever = 0xffffffffu;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls target->update(dt) every frame. Scheduling again changes the priority.
    void scheduleUpdateForTarget(Node* target, int priority, bool paused);
    void unscheduleUpdateForTarget(Node* target);
    // interval 0 = every frame; repeat = calls after the first (kRepeatForever: no end); the
    // first call comes delay seconds after scheduling (or interval, when delay is 0).
    // Scheduling the same call-back (target and member function) again updates its interval.
    void schedule(const CallBack<float>& callBack, float interval, unsigned repeat, float delay, bool paused);
    void unschedule(const CallBack<float>& callBack);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;
    bool isUpdateScheduled(const Node* target) const;
    std::size_t updateCount() const;
    bool isScheduled(const CallBack<float>& callBack) const;

    // Multiplies every dt (slow motion in tests and tools). 1 by default.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // One frame: updates in priority order, then timed call-backs.
    void update(float dt);

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        unsigned long order;
        bool removed;
    };
    struct Timer {
        Ref* target;
        CallBack<float> callBack;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed;
        unsigned timesCalled;
        bool waitingForDelay;
        bool removed;
    };
    void compact();
    void sortUpdates();
    bool updatesDirty_ = false;
    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    std::unordered_set<const Ref*> pausedTargets_;
    unsigned long nextOrder_ = 0;
    int updating_ = 0;
    float timeScale_ = 1;
};

}  // namespace engine

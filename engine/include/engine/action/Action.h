// Action: something that changes a node over time, run by the action manager. The base
// contract: startWithTarget(node), then step(dt) once per frame until isDone(), then stop().
// TimedAction adds a duration; ActionInterval is the base for everything that takes time
// and is stepped with the elapsed fraction; ActionInstant finishes in its first step.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called once when the action leaves its target (done or stopped).
    virtual void stop();
    virtual bool isDone() const { return true; }
    virtual void step(float dt) {}
    // Sets the target's state for progress t (0 = start, 1 = end).
    virtual void update(float t) {}
    // A fresh, unstarted action with the same parameters (for reuse on several nodes).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;          // not retained: the action manager retains it
    Node* originalTarget_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

// An action with a known duration, which sequences and spawns can compose.
class TimedAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    // The action that undoes this one, or nullptr when there is none (absolute "to" actions).
    virtual TimedAction* reverse() const { return nullptr; }
    TimedAction* clone() const override = 0;

protected:
    float duration_ = 0;
};

// Base of everything that takes time; stepped with the elapsed fraction of its duration.
class ActionInterval : public TimedAction {
public:
    // A blank interval action of a duration; game code derives from it and overrides
    // update(t), clone() and, to read the target's state at start, startWithTarget() (calling
    // ActionInterval::startWithTarget first).
    virtual bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    // elapsed += dt; update(min(1, elapsed / duration)). The step that reaches the duration
    // calls update(1), so end states are exact whatever the frame step.
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }
    // Time past the end in the last step (seconds); composites carry it into the next child.
    double getOvershoot() const;

protected:
    ActionInterval() = default;
    double elapsed_ = 0;
};

// Takes no time: does its work in its first step.
class ActionInstant : public TimedAction {
public:
    void step(float dt) override { update(1); }
    bool isDone() const override { return true; }
};

// Repeats an interval action forever; time past the end of one run carries into the next.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ~RepeatForever() override;

private:
    ActionInterval* inner_ = nullptr;  // retained
};

// Duration within which two times count as equal: float frame steps never add up exactly.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine

// Instant actions: call-backs and one-shot state changes, mostly the ends of sequences.
// A call-back keeps its target (and any data) alive until the action is gone; a null target
// means no call-back.
#pragma once

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/CallBack.h"
#include "engine/base/Types.h"

namespace engine {

// Calls a member function of a target (or a function) once, with no arguments.
class CallBackAction : public ActionInstant {
public:
    template <class Target, class Method>
        requires CallBackParts<Target, Method>
    static CallBackAction* create(Target target, Method method) {
        return createWith(CallBack<>(target, method));
    }
    // For engine and test code that has no member function to hand.
    static CallBackAction* create(std::function<void()> function);
    static CallBackAction* createWith(CallBack<> callBack);
    void update(float t) override;
    CallBackAction* clone() const override;
    TimedAction* reverse() const override;
    Ref* getTargetCallback() const { return callTarget_; }

protected:
    ~CallBackAction() override;
    virtual void execute();
    // Keeps the call-back's target alive while the action lives.
    void holdTarget(Ref* target);

private:
    Ref* callTarget_ = nullptr;  // retained
    CallBack<> callBack_;
    std::function<void()> function_;
};

// Calls with the node that runs the action.
class NodeCallBackAction : public CallBackAction {
public:
    template <class Target, class Method>
        requires CallBackParts<Target, Method, Node*>
    static NodeCallBackAction* create(Target target, Method method) {
        return createWith(CallBack<Node*>(target, method));
    }
    static NodeCallBackAction* createWith(CallBack<Node*> callBack);
    NodeCallBackAction* clone() const override;

protected:
    void execute() override;

private:
    CallBack<Node*> callBack_;
};

// Calls with the node and a data value that the action owns (retained, released with it).
class NodeDataCallBackAction : public CallBackAction {
public:
    template <class Target, class Method>
        requires CallBackParts<Target, Method, Node*, Ref*>
    static NodeDataCallBackAction* create(Target target, Method method, Ref* data) {
        return createWith(CallBack<Node*, Ref*>(target, method), data);
    }
    static NodeDataCallBackAction* createWith(CallBack<Node*, Ref*> callBack, Ref* data);
    NodeDataCallBackAction* clone() const override;
    Ref* getData() const { return data_; }

protected:
    ~NodeDataCallBackAction() override;
    void execute() override;

private:
    CallBack<Node*, Ref*> callBack_;
    Ref* data_ = nullptr;  // retained
};

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    TimedAction* reverse() const override;
};

// Hides the target.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    TimedAction* reverse() const override;
};

// Puts the target at a position at once.
class PlaceAt : public ActionInstant {
public:
    static PlaceAt* create(const Vec2& position);
    void update(float t) override;
    PlaceAt* clone() const override;

private:
    Vec2 position_;
};

// Takes the target out of its parent (with clean-up) safely from inside an action step.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;
    RemoveSelf* clone() const override;
};

}  // namespace engine

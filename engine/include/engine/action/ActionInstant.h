// Instant actions: call-backs and one-shot state changes, mostly the ends of sequences.
// A call-back keeps its target (and any data) alive until the action is gone; a null target
// means no call-back.
#pragma once

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Selectors.h"
#include "engine/base/Types.h"

namespace engine {

// Calls a member function of a target (or a function) once, with no arguments.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    // For engine and test code that has no member function to hand.
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;
    FiniteTimeAction* reverse() const override;
    Ref* getTargetCallback() const { return callTarget_; }

protected:
    ~CallFunc() override;
    virtual void execute();
    Ref* callTarget_ = nullptr;  // retained

private:
    SEL_CallFunc selector_ = nullptr;
    std::function<void()> function_;
};

// Calls with the node that runs the action.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    CallFuncN* clone() const override;

protected:
    void execute() override;

private:
    SEL_CallFuncN selectorN_ = nullptr;
};

// Calls with the node and a data value that the action owns (retained, released with it).
class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, Ref* data);
    CallFuncND* clone() const override;
    Ref* getData() const { return data_; }

protected:
    ~CallFuncND() override;
    void execute() override;

private:
    SEL_CallFuncND selectorND_ = nullptr;
    Ref* data_ = nullptr;  // retained
};

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    FiniteTimeAction* reverse() const override;
};

// Hides the target.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    FiniteTimeAction* reverse() const override;
};

// Puts the target at a position at once.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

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

#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T* handOver(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

// ---- CallFunc family ----

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* a = new CallFunc();
    if (target && selector) {
        a->callTarget_ = target;
        target->retain();
        a->selector_ = selector;
    }
    return handOver(a);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    a->function_ = std::move(function);
    return handOver(a);
}

CallFunc::~CallFunc() {
    if (callTarget_) callTarget_->release();
}

void CallFunc::update(float) {
    execute();
}

void CallFunc::execute() {
    if (function_) function_();
    else callSelector(callTarget_, selector_);
}

CallFunc* CallFunc::clone() const {
    if (function_) return create(function_);
    return create(callTarget_, selector_);
}

FiniteTimeAction* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* a = new CallFuncN();
    if (target && selector) {
        a->callTarget_ = target;
        target->retain();
        a->selectorN_ = selector;
    }
    return handOver(a);
}

void CallFuncN::execute() {
    callSelector(callTarget_, selectorN_, target_);
}

CallFuncN* CallFuncN::clone() const { return create(callTarget_, selectorN_); }

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, Ref* data) {
    auto* a = new CallFuncND();
    if (target && selector) {
        a->callTarget_ = target;
        target->retain();
        a->selectorND_ = selector;
    }
    if (data) {
        a->data_ = data;
        data->retain();
    }
    return handOver(a);
}

CallFuncND::~CallFuncND() {
    if (data_) data_->release();
}

void CallFuncND::execute() {
    callSelector(callTarget_, selectorND_, target_, data_);
}

CallFuncND* CallFuncND::clone() const { return create(callTarget_, selectorND_, data_); }

// ---- state changes ----

Show* Show::create() { return handOver(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
FiniteTimeAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return handOver(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
FiniteTimeAction* Hide::reverse() const { return Show::create(); }

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return handOver(a);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

RemoveSelf* RemoveSelf::create() { return handOver(new RemoveSelf()); }
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const { return create(); }

}  // namespace engine

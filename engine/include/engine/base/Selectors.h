// Call-back types: a target object plus one of its member functions. Derived classes' member
// functions convert to these with the *_selector macros; a null target means no call-back.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node* sender);
// The data value is owned (retained) by whoever stores the call-back.
using SEL_CallFuncND = void (Ref::*)(Node* sender, Ref* data);
using SEL_CallFuncO = void (Ref::*)(Ref* object);
using SEL_MenuHandler = void (Ref::*)(Ref* sender);
using SEL_SCHEDULE = void (Ref::*)(float dt);

// Calls target->*selector(args...) when both are set. Use it rather than writing ->* on data
// members: GCC 12's UBSan instrumentation miscompiles `(member->*memberSelector)(...)` inside
// member functions (a false "invalid vptr" report, then a crash); parameters are safe.
template <class Selector, class... Args>
inline void callSelector(Ref* target, Selector selector, Args... args) {
    if (target && selector) (target->*selector)(args...);
}

}  // namespace engine

#define callfunc_selector(SEL) static_cast<engine::SEL_CallFunc>(&SEL)
#define callfuncN_selector(SEL) static_cast<engine::SEL_CallFuncN>(&SEL)
#define callfuncND_selector(SEL) static_cast<engine::SEL_CallFuncND>(&SEL)
#define callfuncO_selector(SEL) static_cast<engine::SEL_CallFuncO>(&SEL)
#define menu_selector(SEL) static_cast<engine::SEL_MenuHandler>(&SEL)
#define schedule_selector(SEL) static_cast<engine::SEL_SCHEDULE>(&SEL)

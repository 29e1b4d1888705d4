/*
 * A call-back pairs a target object with one of its member functions, and these tests cover how it
 * is built, called and compared. Compile-time checks settle which pairs are accepted at all, so a
 * bad pair breaks the build instead of a test run. At run time the handlers append to one string,
 * heard, which records both which handlers ran and in what order.
 */
#include <gtest/gtest.h>

#include <concepts>
#include <string>

#include "engine/base/CallBack.h"

namespace {

using engine::CallBack;
using engine::Ref;

class Base : public Ref {
public:
    // The comparison is written as 1 or 0, so "base:1" proves that the argument arrived unchanged
    // as well as that the handler ran.
    void onBase(Ref* sender) { heard += "base:" + std::to_string(sender == this); }
    std::string heard;
};

class Listener : public Base {
public:
    void onPressed(Ref* sender) { heard += "pressed:" + std::to_string(sender == this); }
    void onOther(Ref*) { heard += "other"; }
    // Scaling to a whole number keeps float formatting out of the expected text: 0.5 becomes
    // "tick:5".
    void onTick(float dt) { heard += "tick:" + std::to_string(int(dt * 10)); }
    void onNumber(int) {}
};

class Stranger : public Ref {
public:
    void onPressed(Ref*) {}
};

// The shape of a handler is checked where it is given: wrong parameters, a class the target
// is not, or no target class at all do not build a call-back.
static_assert(std::constructible_from<CallBack<Ref*>, Listener*, void (Listener::*)(Ref*)>);
// A function inherited from Base fits a Listener target, because every Listener is a Base.
static_assert(std::constructible_from<CallBack<Ref*>, Listener*, void (Base::*)(Ref*)>);
static_assert(!std::constructible_from<CallBack<Ref*>, Listener*, void (Listener::*)(float)>);
// Parameter types must match exactly: a float would convert to int in an ordinary call, yet the
// pair is refused.
static_assert(!std::constructible_from<CallBack<float>, Listener*, void (Listener::*)(int)>);
// The reverse of the inherited case fails, since a Base need not be a Listener.
static_assert(!std::constructible_from<CallBack<Ref*>, Base*, void (Listener::*)(Ref*)>);
static_assert(!std::constructible_from<CallBack<Ref*>, Listener*, void (Stranger::*)(Ref*)>);
static_assert(!engine::CallBackParts<Listener*, void (Listener::*)(Ref*), float>);

TEST(CallBack, CallsTheMemberFunctionOfItsTargetWithTheArguments) {
    Listener l;
    CallBack<Ref*> pressed(&l, &Listener::onPressed);
    CallBack<Ref*> inherited(&l, &Base::onBase);
    CallBack<float> tick(&l, &Listener::onTick);
    pressed(&l);
    inherited(&l);
    tick(0.5f);
    EXPECT_EQ(l.heard, "pressed:1base:1tick:5");
    EXPECT_EQ(pressed.target(), &l);
    EXPECT_TRUE(pressed);
}

TEST(CallBack, ANullTargetOrFunctionIsNoCallBack) {
    Listener l;
    const CallBack<Ref*> none[] = {CallBack<Ref*>(), CallBack<Ref*>(nullptr), CallBack<Ref*>(nullptr, nullptr),
                                   CallBack<Ref*>(nullptr, &Listener::onPressed), CallBack<Ref*>(&l, nullptr),
                                   CallBack<Ref*>(&l, static_cast<void (Listener::*)(Ref*)>(nullptr))};
    // A half-given pair counts as empty: even where &l was passed, target() is null and the
    // call-back equals a default one.
    for (const CallBack<Ref*>& c : none) {
        EXPECT_FALSE(c);
        EXPECT_EQ(c.target(), nullptr);
        c(&l);  // does nothing
        EXPECT_EQ(c, CallBack<Ref*>());
    }
    EXPECT_EQ(l.heard, "");
}

TEST(CallBack, EqualWhenTargetAndFunctionAreTheSame) {
    Listener a, b;
    const CallBack<Ref*> aPressed(&a, &Listener::onPressed);
    const CallBack<Ref*> copy = aPressed;
    EXPECT_EQ(copy, aPressed);
    EXPECT_EQ(CallBack<Ref*>(&a, &Listener::onPressed), aPressed);
    EXPECT_NE(CallBack<Ref*>(&b, &Listener::onPressed), aPressed);
    EXPECT_NE(CallBack<Ref*>(&a, &Listener::onOther), aPressed);
    EXPECT_NE(CallBack<Ref*>(&a, &Base::onBase), aPressed);
    EXPECT_NE(CallBack<Ref*>(), aPressed);
}

}  // namespace

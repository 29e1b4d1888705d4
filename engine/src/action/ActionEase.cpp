/*
 * Bends the timing of a wrapped interval action. An ease starts, updates and stops its inner
 * action together with itself, but passes each progress value through a curve first, so the inner
 * action sees changed timing over an unchanged duration. The curves are plain functions from
 * progress to eased progress. One macro stamps out the concrete eases, pairing each with the curve
 * that mirrors it, which is what lets a whole eased action be reversed.
 */
#include "engine/action/ActionEase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace engine {

namespace ease {
namespace {
constexpr double kBackOvershoot = 1.70158;
constexpr double kHalfPi = std::numbers::pi / 2;
// Limits the input only: an ease nested in an overshooting ease may receive 1.08, which counts as
// 1 here. The back curves still return values outside 0..1.
double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
}  // namespace

// Each curve returns its end points literally so that eased moves land exactly.
double exponentialOut(double t) {
    t = clamp01(t);
    // Without the literal end the curve would stop at 1 - 2^-10, about 0.99902, leaving a visible
    // remainder on long moves.
    return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t);
}
double exponentialIn(double t) {
    t = clamp01(t);
    return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1));
}
double backOut(double t) {
    t = clamp01(t);
    if (t == 0 || t == 1) return t;
    const double u = t - 1;
    // Passes the goal and returns: at t = 0.5, u is -0.5 and the result is 0.25 * 0.35079 + 1,
    // about 1.088.
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}
double backIn(double t) {
    t = clamp01(t);
    if (t == 0 || t == 1) return t;
    // Dips below zero first: t = 0.5 gives about -0.088, so the inner action briefly moves
    // backwards.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
double sineIn(double t) {
    t = clamp01(t);
    if (t == 0 || t == 1) return t;
    return 1 - std::cos(t * kHalfPi);
}
double sineOut(double t) {
    t = clamp01(t);
    if (t == 0 || t == 1) return t;
    return std::sin(t * kHalfPi);
}
double sineInOut(double t) {
    t = clamp01(t);
    if (t == 0 || t == 1) return t;
    return -(std::cos(std::numbers::pi * t) - 1) / 2;
}
}  // namespace ease

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

// The wrapper keeps its own reference to the inner action, released in the destructor, and copies
// its duration so that both span the same time.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    action->retain();
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The inner update must cope with values below 0 or above 1, which the back curves produce.
void ActionEase::update(float t) { inner_->update(float(curve(t))); }

namespace {
ActionInterval* reversedInner(ActionInterval* inner) {
    return static_cast<ActionInterval*>(inner->reverse());
}
}  // namespace

// The created ease is autoreleased, so a caller that keeps it must retain it. Reversing takes both
// the reversed inner action and the mirrored curve, since in(t) equals 1 - out(1 - t):
// exponentialIn(0.1) is 2^-9 and exponentialOut(0.9) is 1 - 2^-9. An inner action without a
// reverse makes the result null.
#define ENGINE_DEFINE_EASE(Name, curveFn, Reverse)                                        \
    Name* Name::create(ActionInterval* action) {                                          \
        if (!action) {                                                                    \
            log(#Name "::create: null action");                                           \
            return nullptr;                                                               \
        }                                                                                 \
        auto* e = new Name();                                                             \
        e->initWithAction(action);                                                        \
        e->autorelease();                                                                 \
        return e;                                                                         \
    }                                                                                     \
    Name* Name::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); } \
    TimedAction* Name::reverse() const {                                             \
        ActionInterval* r = reversedInner(inner_);                                        \
        return r ? Reverse::create(r) : nullptr;                                          \
    }                                                                                     \
    double Name::curve(double t) const { return ease::curveFn(t); }

ENGINE_DEFINE_EASE(EaseExponentialOut, exponentialOut, EaseExponentialIn)
ENGINE_DEFINE_EASE(EaseExponentialIn, exponentialIn, EaseExponentialOut)
ENGINE_DEFINE_EASE(EaseBackOut, backOut, EaseBackIn)
ENGINE_DEFINE_EASE(EaseBackIn, backIn, EaseBackOut)
ENGINE_DEFINE_EASE(EaseSineIn, sineIn, EaseSineOut)
ENGINE_DEFINE_EASE(EaseSineOut, sineOut, EaseSineIn)
ENGINE_DEFINE_EASE(EaseSineInOut, sineInOut, EaseSineInOut)

}  // namespace engine

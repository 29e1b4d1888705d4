// Ease actions: wrap one interval action and bend its time with a curve g, so that
// update(p) becomes inner.update(g(p)). Curves hit 0 and 1 exactly at the ends; back curves
// overshoot, which inner actions must tolerate.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

namespace ease {
double exponentialOut(double t);
double exponentialIn(double t);
double backOut(double t);
double backIn(double t);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
}  // namespace ease

// Base of the eases: runs the inner action on a bent time line.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionEase() = default;
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    virtual double curve(double t) const = 0;
    ActionInterval* inner_ = nullptr;  // retained
};

#define ENGINE_DECLARE_EASE(Name)                                \
    class Name : public ActionEase {                             \
    public:                                                      \
        static Name* create(ActionInterval* action);             \
        Name* clone() const override;                            \
        TimedAction* reverse() const override;              \
                                                                 \
    protected:                                                   \
        double curve(double t) const override;                   \
    };

ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)

#undef ENGINE_DECLARE_EASE

}  // namespace engine

// ProgressTo and ProgressFromTo: move a progress view's percentage to a target over a
// duration. Targets that are not progress views are left alone.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

protected:
    ProgressTo() = default;
    float to_ = 0;
    float from_ = 0;
};

class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    ProgressFromTo* clone() const override;
    TimedAction* reverse() const override;

private:
    float start_ = 0;
};

}  // namespace engine

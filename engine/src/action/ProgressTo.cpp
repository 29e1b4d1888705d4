/*
 * Moves the percentage of a progress view from a start to an end value in step with the action's
 * progress. One form reads the start from the view when it begins, the other carries its own start
 * and can therefore be reversed. Targets of another type are left unchanged.
 */
#include "engine/action/ProgressTo.h"

#include "engine/scene/ProgressView.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->to_ = percent;
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressView*>(target)) from_ = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressView*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->start_ = fromPercent;
    a->to_ = toPercent;
    a->autorelease();
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Restored at each start, so a repeated run jumps back to the given start instead of going on
    // from the percentage reached.
    from_ = start_;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, start_, to_); }

TimedAction* ProgressFromTo::reverse() const { return create(duration_, to_, start_); }

}  // namespace engine

/*
 * Runs timed actions: each step adds the frame time to a total and hands update() a progress from
 * 0 to 1. A looping wrapper restarts its inner action on the same target whenever that finishes.
 * Starting comes before stepping, since it sets the target and zeroes the clock.
 */
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
}

// originalTarget_ keeps its value, so the node stays known after stopping.
void Action::stop() { target_ = nullptr; }

// ---- ActionInterval ----

bool ActionInterval::initWithDuration(float seconds) {
    duration_ = std::max(0.0f, seconds);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += double(dt);
    double p = 1;
    // With duration 2, elapsed 0.5 gives 0.25; at the end p stays exactly 1, so the final state is
    // reached.
    if (duration_ > 0 && elapsed_ < double(duration_) - kTimeEpsilon) p = std::max(0.0, elapsed_ / double(duration_));
    update(float(p));
}

bool ActionInterval::isDone() const { return elapsed_ >= double(duration_) - kTimeEpsilon; }

double ActionInterval::getOvershoot() const { return std::max(0.0, elapsed_ - double(duration_)); }

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    auto* inner = static_cast<ActionInterval*>(inner_->clone());
    return create(inner);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // A zero-length inner action runs once per frame rather than forever within one. A
    // call-back inside may have stopped this action (target gone): then nothing restarts.
    for (int guard = 0; target_ && inner_->isDone() && guard < 1000; ++guard) {
        // Read before the restart, which zeroes the inner clock.
        const double over = inner_->getOvershoot();
        inner_->stop();
        if (!target_) break;
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0 || over <= kTimeEpsilon) break;
        // Carries spare time over: a 1 s action at 2.5 s restarts twice and ends at 0.5 s.
        inner_->step(float(over));
    }
}

}  // namespace engine

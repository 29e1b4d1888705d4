/*
 * Actions that change a node over time, and the containers that combine them. Starting an action
 * captures the node's current state, and update(t) then computes the new state from that start and
 * the progress t, not from the previous frame. The containers Sequence, Spawn and Repeat are
 * interval actions too: they convert their own progress to seconds, then to the progress of each
 * child, and take care of starting and stopping it. They retain their children, and a reverse of
 * null from a child makes the container's reverse null.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/ColorOpacity.h"

namespace engine {

namespace {
// Sets the duration and gives the creator's reference to the autorelease pool, so containers must
// retain what they are given.
template <class T>
T* handOver(T* a, float duration) {
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

// Works in float so that falling values come out right: 200 to 100 at t = 0.25 gives 175. The
// clamp stops an overshooting ease from wrapping the byte: 0 to 255 at t = 1.1 is 280.5 and
// becomes 255.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    const float v = float(from) + (float(to) - float(from)) * t;
    return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// Retains each non-null action; returns them in order.
std::vector<TimedAction*> retainAll(const std::vector<TimedAction*>& in) {
    std::vector<TimedAction*> out;
    for (TimedAction* a : in)
        if (a) {
            a->retain();
            out.push_back(a);
        }
    return out;
}

// The copies carry no extra reference; the container built from them retains them before the
// autorelease pool drains.
std::vector<TimedAction*> cloneAll(const std::vector<TimedAction*>& in) {
    std::vector<TimedAction*> out;
    for (TimedAction* a : in) out.push_back(a->clone());
    return out;
}

// Runs an action from start to end within one call (children skipped over by a big step).
void runThrough(TimedAction* a, Node* target) {
    // The start cannot be skipped even for a jump to the end, because relative actions read their
    // starting values from the node here.
    a->startWithTarget(target);
    a->update(1);
    a->stop();
}
}  // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->delta_ = delta;
    return handOver(a, duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Each position is computed from the captured start, so rounding does not build up over frames. It
// also means that a position set by other code during the move is overwritten.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
TimedAction* MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->end_ = position;
    return handOver(a, duration);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, which the base call has just filled. Working the offset out at each start lets
    // one action run again from another place: to x = 100 from x = 30 the delta is 70.
    delta_ = end_ - start_;
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->endX_ = sx;
    a->endY_ = sy;
    return handOver(a, duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    a->endX_ = sx;
    a->endY_ = sy;
    return handOver(a, duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The end values are factors here, not scales: a node at scale 2 with factor 1.5 gets a delta
    // of 1 and ends at 3.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

TimedAction* ScaleBy::reverse() const {
    // A factor of zero has no inverse, so there is no action that could restore the scale.
    if (endX_ == 0 || endY_ == 0) return nullptr;
    return create(duration_, 1 / endX_, 1 / endY_);
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->end_ = degrees;
    return handOver(a, duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Takes the shorter way round by reducing the difference to -180..180. From 350 to 10 the raw
    // -340 becomes 20, so the node finishes at 370, which looks the same as 10.
    delta_ = float(std::remainder(double(end_) - double(start_), 360.0));
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->delta_ = degrees;
    return handOver(a, duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not reduced, so a delta of 720 makes two full turns.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
TimedAction* RotateBy::reverse() const { return create(duration_, -delta_); }

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->to_ = opacity;
    return handOver(a, duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A target without colour and opacity support is left alone, here and in update, so the fade
    // just takes up its time.
    if (auto* rgba = dynamic_cast<ColorOpacity*>(target)) from_ = rgba->getOpacity();
}

void FadeTo::update(float t) {
    if (auto* rgba = dynamic_cast<ColorOpacity*>(target_)) rgba->setOpacity(lerpByte(from_, to_, t));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->to_ = 255;
    return handOver(a, duration);
}
FadeIn* FadeIn::clone() const { return create(duration_); }
// The reverse fades to fully transparent, whatever opacity the node had before the fade in.
TimedAction* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->to_ = 0;
    return handOver(a, duration);
}
FadeOut* FadeOut::clone() const { return create(duration_); }
TimedAction* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- TintTo ----

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->to_ = {r, g, b};
    return handOver(a, duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* rgba = dynamic_cast<ColorOpacity*>(target)) from_ = rgba->getColor();
}

void TintTo::update(float t) {
    if (auto* rgba = dynamic_cast<ColorOpacity*>(target_))
        rgba->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

// ---- Delay ----

Delay* Delay::create(float duration) { return handOver(new Delay(), duration); }
Delay* Delay::clone() const { return create(duration_); }
TimedAction* Delay::reverse() const { return create(duration_); }

// ---- Bézier ----

BezierBy* BezierBy::create(float duration, const BezierPath& config) {
    auto* a = new BezierBy();
    // config_ keeps the values as given for clone and reverse; relative_ holds the offsets that
    // update uses, and is set again at each start.
    a->config_ = a->relative_ = config;
    return handOver(a, duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    relative_ = config_;
}

void BezierBy::update(float t) {
    if (!target_) return;
    const double p = t, q = 1 - p;
    // Weights of a cubic Bézier curve whose first point is the node's start, offset zero, so the q
    // cubed term drops out. At t = 0.5 the weights are 0.375, 0.375 and 0.125.
    const double k1 = 3 * q * q * p, k2 = 3 * q * p * p, k3 = p * p * p;
    auto axis = [&](float c1, float c2, float e) { return float(k1 * c1 + k2 * c2 + k3 * e); };
    const BezierPath& c = relative_;
    target_->setPosition(start_ + Vec2(axis(c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x),
                                       axis(c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y)));
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

TimedAction* BezierBy::reverse() const {
    // The same path backwards, relative to the end point.
    BezierPath r;
    // The control points swap places and are measured from the old end. With points (0,100),
    // (100,100) and end (100,0), the result is (0,100), (-100,100) and (-100,0).
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    r.endPosition = -config_.endPosition;
    return create(duration_, r);
}

BezierTo* BezierTo::create(float duration, const BezierPath& config) {
    auto* a = new BezierTo();
    a->config_ = a->relative_ = config;
    return handOver(a, duration);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Converts absolute points to offsets from the captured start. config_ stays absolute, so a
    // clone or a second start from elsewhere still reaches the same end.
    relative_.controlPoint_1 = config_.controlPoint_1 - start_;
    relative_.controlPoint_2 = config_.controlPoint_2 - start_;
    relative_.endPosition = config_.endPosition - start_;
}

BezierTo* BezierTo::clone() const { return create(duration_, config_); }

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<TimedAction*> actions) {
    return create(std::vector<TimedAction*>(actions));
}

Sequence* Sequence::create(const std::vector<TimedAction*>& actions) {
    auto* s = new Sequence();
    s->actions_ = retainAll(actions);
    double total = 0;
    for (TimedAction* a : s->actions_) {
        // ends_ holds the time at which each child finishes: durations 1, 0 and 2 give 1, 1 and 3.
        // An instant child therefore ends where it begins.
        total += a->getDuration();
        s->ends_.push_back(total);
    }
    return handOver(s, float(total));
}

Sequence* Sequence::createWithTwoActions(TimedAction* one, TimedAction* two) { return create({one, two}); }

Sequence::~Sequence() {
    for (TimedAction* a : actions_) a->release();
}

Sequence* Sequence::clone() const {
    auto copies = cloneAll(actions_);
    return create(copies);
}

TimedAction* Sequence::reverse() const {
    std::vector<TimedAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        TimedAction* r = (*it)->reverse();
        // One child that cannot be reversed spoils the whole, since leaving it out would change
        // the result. The reversed children made so far are left to the autorelease pool.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child starts here. The first update picks one, so that each child captures the state left
    // by those before it.
    current_ = -1;
    currentStopped_ = true;
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones have been stopped already and later ones
    // have not started.
    if (current_ >= 0 && !currentStopped_) actions_[current_]->stop();
    currentStopped_ = true;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const int n = int(actions_.size());
    if (n == 0) return;
    const double time = double(t) * duration_;
    // The child whose span holds 'time'; children already passed never run again.
    int k = 0;
    while (k < n - 1 && time >= ends_[k] - kTimeEpsilon) ++k;
    // At the end the last child is chosen whatever the rounding of the summed times says.
    if (t >= 1) k = n - 1;
    // Progress may go backwards under an ease. Holding on to the current child keeps finished
    // children, and the call-backs among them, from running twice.
    k = std::max(k, current_);

    // Kept in a local because target_ is also the sign that the sequence is still running, tested
    // after each child below.
    Node* target = target_;
    // Finish the running child and run through any that the step jumped over.
    for (int i = std::max(current_, 0); i < k; ++i) {
        // With durations 1, 0 and 2, a step from inside the first child to 1.5 s finishes child 0,
        // runs child 1 through in one go, and starts child 2 at progress (1.5 - 1) / 2 = 0.25.
        if (i == current_ && !currentStopped_) {
            // The last update brings the child to its exact end state before it stops, since the
            // previous frame left it somewhere short of it.
            actions_[i]->update(1);
            actions_[i]->stop();
            currentStopped_ = true;
        } else if (i > current_) {
            runThrough(actions_[i], target);
        }
        if (!target_) return;  // the sequence was stopped from inside a call-back
    }
    if (k != current_ || currentStopped_) {
        if (k != current_) {
            current_ = k;
            actions_[k]->startWithTarget(target);
            currentStopped_ = false;
        }
    }
    if (currentStopped_) return;
    const double begin = k == 0 ? 0 : ends_[k - 1];
    const double d = actions_[k]->getDuration();
    // A child without duration has no progress to divide, so it gets its end state at once.
    const double local = d > 0 ? (time - begin) / d : 1;
    // The last child stays started until the sequence stops, so that an overshooting ease
    // can still move it; t == 1 reaches its end state exactly.
    actions_[k]->update((t == 1.0f && k == n - 1) ? 1.0f : float(local));
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<TimedAction*> actions) {
    return create(std::vector<TimedAction*>(actions));
}

Spawn* Spawn::create(const std::vector<TimedAction*>& actions) {
    auto* s = new Spawn();
    s->actions_ = retainAll(actions);
    float longest = 0;
    // The longest child decides the duration; with no children it stays 0.
    for (TimedAction* a : s->actions_) longest = std::max(longest, a->getDuration());
    return handOver(s, longest);
}

Spawn::~Spawn() {
    for (TimedAction* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
    auto copies = cloneAll(actions_);
    return create(copies);
}

TimedAction* Spawn::reverse() const {
    std::vector<TimedAction*> reversed;
    for (TimedAction* a : actions_) {
        TimedAction* r = a->reverse();
        // As in a sequence, one child without a reverse makes the whole irreversible.
        if (!r) return nullptr;
        // Shorter children end together with the longest when played backwards.
        const float wait = duration_ - a->getDuration();
        // With children of 3 s and 1 s, the short one ran during the first second, so backwards it
        // must wait 2 s and run during the last.
        reversed.push_back(wait > 0 ? Sequence::create({Delay::create(wait), r}) : r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The flags are sized before any child starts; update and stop index them by child and rely on
    // this.
    finished_.assign(actions_.size(), false);
    for (TimedAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) {
            actions_[i]->stop();
            finished_[i] = true;
        }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // Children share the clock in seconds, not the progress: in a spawn of 4 s, t = 0.25 is 1 s,
    // which is progress 0.5 for a child of 2 s.
    const double time = double(t) * duration_;
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        const double d = actions_[i]->getDuration();
        // The tolerance absorbs rounding in summed durations, and several children may count as
        // longest.
        const bool longest = d >= double(duration_) - kTimeEpsilon;
        if (longest) {
            // Runs until the spawn stops (see Sequence: an ease may overshoot and come back).
            actions_[i]->update(t == 1.0f || d <= 0 ? (d <= 0 ? 1.0f : t) : float(time / d));
        } else if (time >= d - kTimeEpsilon) {
            // A shorter child gets its exact end state once and is then skipped, even if an ease
            // later takes the time back.
            actions_[i]->update(1);
            if (finished_[i]) continue;  // stopped from inside the update
            // Marked before the call, so that a stop of the whole spawn triggered from within does
            // not stop this child a second time.
            finished_[i] = true;
            actions_[i]->stop();
        } else {
            actions_[i]->update(float(d > 0 ? time / d : 1));
        }
    }
}

// ---- Repeat ----

Repeat* Repeat::create(TimedAction* action, unsigned times) {
    if (!action) {
        log("Repeat::create: null action");
        return nullptr;
    }
    auto* r = new Repeat();
    // One inner action is started again for each run, not copied, so it must take its start state
    // afresh in startWithTarget. Relative moves therefore add up: three runs of 10 units end 30
    // units away.
    r->inner_ = action;
    action->retain();
    r->times_ = times;
    return handOver(r, action->getDuration() * float(times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

TimedAction* Repeat::reverse() const {
    TimedAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // The inner action waits for the first update, so zero repeats never touch the node.
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (times_ == 0) return;
    const double d = inner_->getDuration();
    const double time = double(t) * duration_;
    // Runs that the time has passed (all of them at the end).
    unsigned passed = times_;
    // Counts whole runs, for example 3 s into runs of 2 s gives 1. The clamp keeps a negative
    // progress from an ease from being cast to a huge unsigned number. An inner action without
    // duration counts as passed altogether, so the first update makes all its runs.
    if (t < 1 && d > 0) passed = unsigned(std::clamp(std::floor(time / d + kTimeEpsilon), 0.0, double(times_)));
    Node* target = target_;
    while (completed_ < passed && target_) {
        // The run in progress is finished from where it stands; runs that a long step jumped over
        // are played from start to end, so none of their call-backs are lost.
        if (innerRunning_) {
            inner_->update(1);
            inner_->stop();
            innerRunning_ = false;
        } else {
            runThrough(inner_, target);
        }
        ++completed_;
    }
    // After the last run nothing starts again, and a stop from inside a call-back ends the work
    // here.
    if (completed_ >= times_ || !target_) return;
    if (!innerRunning_) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
    // Progress within the current run: at 3 s with one run of 2 s completed it is (3 - 2) / 2 =
    // 0.5.
    inner_->update(float(d > 0 ? (time - double(completed_) * d) / d : 1));
}

}  // namespace engine

// The interval actions: moves, scales, rotations, fades, tints, delays, Bézier moves and the
// composites (sequence, spawn, repeat). "By" actions add to the state at start; "to" actions
// go to a given state. All accept progress slightly outside 0..1 (ease overshoot): moves,
// scales and rotations extrapolate, colours and opacities clamp.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

// Moves by a fixed offset from wherever the target is when the action starts. Moves (and
// Bézier moves) set the position outright, start + offset x progress: run one at a time on a
// node, or the latest to step wins.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    TimedAction* reverse() const override;

protected:
    Vec2 delta_;
    Vec2 start_;
};

// Moves to a fixed position; the offset is taken at start.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    TimedAction* reverse() const override { return nullptr; }

private:
    Vec2 end_;
};

// Scales to given factors, per axis or both at once.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale at start by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    TimedAction* reverse() const override;
};

// Degrees, clockwise. "To" turns the shorter way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

// Turns by a number of degrees, clockwise for positive values.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    TimedAction* reverse() const override;

private:
    float delta_ = 0, start_ = 0;
};

// Opacity of targets that have one (ColorOpacity); others are left alone.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// Fades to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    TimedAction* reverse() const override;
};

// Fades to transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    TimedAction* reverse() const override;
};

// Tints toward a colour; targets without colour are left alone.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    RgbColor to_, from_;
};

// Does nothing for its duration: the pause between steps of a sequence.
class Delay : public ActionInterval {
public:
    static Delay* create(float duration);
    Delay* clone() const override;
    TimedAction* reverse() const override;
};

// Two control points and an end point of a cubic Bézier move.
struct BezierPath {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

// Cubic Bézier relative to the position at start: S + B(p) with P0 = 0.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierPath& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    TimedAction* reverse() const override;

protected:
    BezierPath config_;  // as given
    BezierPath relative_;  // relative to start_ once started
    Vec2 start_;
};

// Absolute points, made relative to the position at start.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierPath& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;
    TimedAction* reverse() const override { return nullptr; }
};

// Runs its actions one after another; each finishes with update(1) before the next starts,
// and time past the end of one goes to the next within the same step.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped; an empty list gives a zero-length sequence.
    static Sequence* create(std::initializer_list<TimedAction*> actions);
    static Sequence* create(const std::vector<TimedAction*>& actions);
    static Sequence* createWithTwoActions(TimedAction* one, TimedAction* two);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    TimedAction* reverse() const override;

protected:
    ~Sequence() override;

private:
    std::vector<TimedAction*> actions_;  // retained
    std::vector<double> ends_;                // cumulative end time of each child
    int current_ = -1;                        // child running now; -1 before the first
    bool currentStopped_ = true;
};

// Runs its actions side by side; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<TimedAction*> actions);
    static Spawn* create(const std::vector<TimedAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    TimedAction* reverse() const override;

protected:
    ~Spawn() override;

private:
    std::vector<TimedAction*> actions_;  // retained
    std::vector<bool> finished_;
};

// Runs its action times times; time past the end of one run carries into the next.
class Repeat : public ActionInterval {
public:
    static Repeat* create(TimedAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    TimedAction* reverse() const override;

protected:
    ~Repeat() override;

private:
    TimedAction* inner_ = nullptr;  // retained
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

}  // namespace engine

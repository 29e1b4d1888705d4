// myAction: moves its target once round a circle, clockwise from the top, over its duration.
// The target's position when the action starts sets only the radius.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Types.h"

class myAction : public engine::ActionInterval {
public:
    static myAction* create(float duration, const engine::Vec2& centre);
    using engine::ActionInterval::initWithDuration;
    bool initWithDuration(float duration, const engine::Vec2& centre);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    myAction* clone() const override;

    int getRadius() const { return m_radius; }

protected:
    myAction() = default;

private:
    engine::Vec2 m_startPoint;
    engine::Vec2 m_centrePoint;
    int m_radius = 0;
};

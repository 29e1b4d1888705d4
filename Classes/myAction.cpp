/*
 * Places a target on a circle from a stored centre, a radius measured at start and the progress t.
 * Starting must come before updating, since the radius is 0 until then.
 */
#include "myAction.h"

#include <cmath>

#include "engine/scene/Node.h"

using namespace engine;

myAction* myAction::create(float duration, const Vec2& centre) {
    auto* action = new myAction();
    if (!action->initWithDuration(duration, centre)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool myAction::initWithDuration(float duration, const Vec2& centre) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_centrePoint = centre;
    m_radius = 0;
    return true;
}

void myAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPoint = target->getPosition();
    const double dx = m_centrePoint.x - m_startPoint.x, dy = m_centrePoint.y - m_startPoint.y;
    // The cast drops the fraction: an offset of (3,4) gives 5, but (1,1) gives 1.
    m_radius = int(std::sqrt(dx * dx + dy * dy));
}

void myAction::update(float t) {
    if (!target_) return;
    // One turn is 6.28 radians, a hair short of a full circle.
    const double angle = t * 6.28;
    // Sine drives x and cosine y, so t = 0 is straight above the centre.
    const float x = float(m_radius * std::sin(angle));
    const float y = float(m_radius * std::cos(angle));
    target_->setPosition(m_centrePoint.x + x, m_centrePoint.y + y);
}

// The radius is not copied; the clone measures its own when started.
myAction* myAction::clone() const { return create(getDuration(), m_centrePoint); }

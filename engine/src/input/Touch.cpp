/*
 * A touch starts with its current, previous and start locations equal; each update then shifts the
 * current location into previous.
 */
#include "engine/input/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->id_ = id;
    t->location_ = t->previous_ = t->start_ = location;
    t->autorelease();
    return t;
}

void Touch::setTouchInfo(const Vec2& location, double timestamp) {
    previous_ = location_;
    location_ = location;
    timestamp_ = timestamp;
}

}  // namespace engine

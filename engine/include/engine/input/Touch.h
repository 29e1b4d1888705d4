// Touch: one finger (or the mouse) from press to release, in design points. Locations and
// time stamps are set by the touch dispatcher; handlers only read them.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Seconds from the clock service when the latest location arrived.
    double getTimestamp() const { return timestamp_; }

    // Moves the touch: the old location becomes the previous one.
    void setTouchInfo(const Vec2& location, double timestamp);

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
    double timestamp_ = 0;
};

}  // namespace engine

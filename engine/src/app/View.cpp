/*
 * Maps between surface pixels, with y down, and design coordinates, with y up. Both setters store
 * their size and recompute the scale and viewport origin that the two conversions share.
 */
#include "engine/app/View.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

void View::setFrameSize(float w, float h) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(w > 0) || !(h > 0)) {
        log("View::setFrameSize: bad frame size %g x %g ignored", double(w), double(h));
        return;
    }
    frame_ = {w, h};
    updateScale();
}

void View::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (!(w > 0) || !(h > 0)) {
        log("View::setDesignResolutionSize: bad design size %g x %g ignored", double(w), double(h));
        return;
    }
    design_ = {w, h};
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    if (policy_ == ResolutionPolicy::ShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    else if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    // Centres the picture. A 480x320 design on an 1136x640 frame under ShowAll gets scale 2 and
    // origin (88, 0); under NoBorder the origin's y is negative, as the picture overhangs.
    viewportOrigin_ = {(frame_.width - design_.width * scaleX_) / 2, (frame_.height - design_.height * scaleY_) / 2};
}

Vec2 View::convertToDesign(const Vec2& px) const {
    const float x = (px.x - viewportOrigin_.x) / scaleX_;
    const float yDown = (px.y - viewportOrigin_.y) / scaleY_;
    return {x, design_.height - yDown};
}

Vec2 View::convertToWindow(const Vec2& p) const {
    return {p.x * scaleX_ + viewportOrigin_.x, (design_.height - p.y) * scaleY_ + viewportOrigin_.y};
}

}  // namespace engine

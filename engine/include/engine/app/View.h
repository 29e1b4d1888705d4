// View: maps the design area (480 x 800 points, y up) onto the window (pixels, y down). With
// exact fit the whole design area covers the whole frame, x and y scaled separately, so
// nothing is cut off and nothing is bordered.
#pragma once

#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, ShowAll, NoBorder };

class View {
public:
    // Frame = the drawable in pixels. Sizes <= 0 are logged and ignored.
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // Pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Offset of the design area inside the frame, pixels (0 for exact fit).
    Vec2 getViewportOrigin() const { return viewportOrigin_; }

    // Window pixels (origin top-left, y down) to design points (origin bottom-left, y up).
    Vec2 convertToDesign(const Vec2& windowPixels) const;
    Vec2 convertToWindow(const Vec2& designPoint) const;

    // Whether a real window is on screen (the failed-check box needs one).
    void setHasWindow(bool on) { hasWindow_ = on; }
    bool hasWindow() const { return hasWindow_; }

private:
    void updateScale();
    Size frame_{480, 800};
    Size design_{480, 800};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 viewportOrigin_;
    bool hasWindow_ = false;
};

}  // namespace engine

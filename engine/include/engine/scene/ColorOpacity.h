// ColorOpacity: nodes with a colour tint and an opacity (sprites, colour layers, labels).
// Fade and tint actions, buttons and scene dumps reach colour through it.
#pragma once

#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

class ColorOpacity {
public:
    virtual ~ColorOpacity() = default;
    virtual void setColor(const RgbColor& color) = 0;
    virtual const RgbColor& getColor() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual uint8_t getOpacity() const = 0;
    // When on, the colour is multiplied by the opacity before drawing (premultiplied look).
    virtual void setOpacityModifyRGB(bool on) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
};

// ColorOpacityHolder: ColorOpacity with its values simply stored, for the nodes that draw with them as
// they are (sprites, colour layers, labels, tile layers).
class ColorOpacityHolder : public ColorOpacity {
public:
    void setColor(const RgbColor& color) override { color_ = color; }
    const RgbColor& getColor() const override { return color_; }
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool on) override { opacityModifyRGB_ = on; }
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

protected:
    explicit ColorOpacityHolder(const RgbColor& color = RgbColor::WHITE, uint8_t opacity = 255)
        : color_(color), opacity_(opacity) {}

    RgbColor color_;
    uint8_t opacity_;
    bool opacityModifyRGB_ = false;
};

// Colour and opacity as they go to the renderer: tint, opacity, and the premultiplied case.
RgbaColor displayedColor(const RgbColor& color, uint8_t opacity, bool opacityModifiesRGB);

}  // namespace engine

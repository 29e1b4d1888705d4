// RGBAProtocol: nodes with a colour tint and an opacity (sprites, colour layers, labels).
// Fade and tint actions, buttons and scene dumps reach colour through it.
#pragma once

#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual uint8_t getOpacity() const = 0;
    // When on, the colour is multiplied by the opacity before drawing (premultiplied look).
    virtual void setOpacityModifyRGB(bool on) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
};

// RGBAHolder: RGBAProtocol with its values simply stored, for the nodes that draw with them as
// they are (sprites, colour layers, labels, tile layers).
class RGBAHolder : public RGBAProtocol {
public:
    void setColor(const Color3B& color) override { color_ = color; }
    const Color3B& getColor() const override { return color_; }
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool on) override { opacityModifyRGB_ = on; }
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

protected:
    explicit RGBAHolder(const Color3B& color = Color3B::WHITE, uint8_t opacity = 255)
        : color_(color), opacity_(opacity) {}

    Color3B color_;
    uint8_t opacity_;
    bool opacityModifyRGB_ = false;
};

// Colour and opacity as they go to the renderer: tint, opacity, and the premultiplied case.
Color4B displayedColor(const Color3B& color, uint8_t opacity, bool opacityModifiesRGB);

}  // namespace engine

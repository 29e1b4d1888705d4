// ProgressView: shows the part of a sprite that a percentage gives. Of bar type, the shown
// part grows from the midpoint along the axes the change rate selects; of radial type, it is
// the sector swept clockwise from twelve o'clock around the midpoint. Quads and texture
// coordinates are clipped, so nothing outside the part is drawn.
#pragma once

#include <optional>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/ColorOpacity.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressView : public Node, public ColorOpacity {
public:
    enum class Type { Radial, Bar };

    // nullptr for a null sprite. The sprite is drawn by the timer, not added as a child.
    static ProgressView* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Where the bar grows from, 0..1 of the content size: (0, y) grows rightwards.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // How much each axis follows the percentage: (1, 0) changes only the width.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Clamped to 0..100; starts at 0.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }

    // Colour and opacity pass to the sprite.
    void setColor(const RgbColor& color) override;
    const RgbColor& getColor() const override;
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    void setOpacityModifyRGB(bool on) override;
    bool isOpacityModifyRGB() const override;

    // Bar type: the shown part in content space (points), or nothing at 0 %.
    std::optional<Rect> visibleRect() const;
    // Bar type: the clipped quad, or nothing when no part shows.
    std::optional<Quad> makeQuad(const AffineTransform& nodeToWorld) const;
    // What draw() emits for the current type: the bar's quad, or the sector as triangles
    // (quads whose last two corners coincide).
    std::vector<Quad> makeQuads(const AffineTransform& nodeToWorld) const;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    ProgressView() = default;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine

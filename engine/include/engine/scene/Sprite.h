// Sprite: shows one rectangle of a texture, usually a named sprite frame (rotated and trimmed
// frames included), tinted by its colour and opacity. Its content size is the frame's
// untrimmed size; the anchor starts at the centre.
#pragma once

#include <string>

#include "engine/asset/SpriteFrame.h"
#include "engine/asset/Texture.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/ColorOpacity.h"

namespace engine {

class Sprite : public Node, public ColorOpacityHolder {
public:
    // An empty sprite that draws nothing until it gets a frame or a texture.
    static Sprite* create();
    // An image file through the texture cache (whole picture). nullptr if it cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rectPixels);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rectPixels);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the sprite-frame cache; nullptr (the cache logs the name) when missing.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithTexture(Texture* texture, const Rect& rectPixels);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows another frame; the content size follows it. Null is ignored.
    virtual void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Whole texture, or a rectangle of it.
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rectPixels);
    void setTextureRect(const Rect& rectPixels, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The image file it was made from, if any (scene dumps).
    const std::string& getFileName() const { return fileName_; }
    // The displayed frame's name, if any.
    std::string getFrameName() const;

    // The quad this sprite would draw under the given transform (tests, batching).
    Quad makeQuad(const AffineTransform& nodeToWorld) const;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();

private:
    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;           // in texture pixels, unrotated size
    bool rectRotated_ = false;
    Vec2 offset_;         // trimmed centre relative to the untrimmed centre, points, y up
    Size untrimmed_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::string fileName_;
};

}  // namespace engine

// SpriteFrame: a named region of a texture, as sheets describe it: the rectangle in the
// texture (in pixels, as stored; a rotated frame is stored turned 90° clockwise), whether it
// is rotated, and the trim: the original size and the offset of the trimmed centre from the
// original centre (points, y up).
#pragma once

#include <string>

#include "engine/asset/Texture.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect is in texture pixels, sized as displayed (unrotated width × height).
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false,
                               Vec2 offset = {}, Size originalSize = {});
    // A whole-texture frame.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    // The untrimmed size; what a sprite showing this frame takes as its content size.
    Size getOriginalSize() const { return originalSize_; }

    // The name it was registered under in the frame cache (for messages and scene dumps).
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine

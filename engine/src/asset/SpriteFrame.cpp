/*
 * Makes autoreleased sprite frames over a texture, either for a given rectangle or for its whole
 * area, and yields nullptr without a texture.
 */
#include "engine/asset/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // An original size with a side that isn't positive gives way to the rectangle's size.
    f->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return create(texture, Rect(Vec2(), texture->getContentSize()));
}

}  // namespace engine

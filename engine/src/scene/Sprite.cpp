/*
 * Draws one rectangle of a texture as a quad, with support for trimmed, rotated and flipped
 * frames. The factories lead to initWithTexture or initWithSpriteFrame, which set the picture
 * state: texture, rectangle, rotation, offset and untrimmed size. setDisplayFrame and
 * setTextureRect replace that state as a group and keep the content size equal to the untrimmed
 * size. makeQuad turns it into positions and texture coordinates, and draw hands the result to the
 * render queue.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Hands a freshly made sprite to the pool, or frees it when its initialisation failed.
Sprite* handOver(Sprite* s, bool initialised) {
    if (!initialised) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}
}  // namespace

Sprite::Sprite() = default;

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return handOver(s, s->init());
}

Sprite* Sprite::create(const std::string& file) {
    Texture* tex = TextureCache::shared().addImage(file);
    if (!tex) return nullptr;
    Sprite* s = createWithTexture(tex);
    // Only the factories that take a file record its name. Sprites made from a texture or a frame
    // leave fileName_ alone.
    if (s) s->fileName_ = file;
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture* tex = TextureCache::shared().addImage(file);
    if (!tex) return nullptr;
    Sprite* s = createWithTexture(tex, rect);
    if (s) s->fileName_ = file;
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) {
        log("Sprite::createWithTexture: null texture");
        return nullptr;
    }
    Rect whole(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    return createWithTexture(texture, whole);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) {
        log("Sprite::createWithTexture: null texture");
        return nullptr;
    }
    auto* s = new Sprite();
    return handOver(s, s->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite::createWithSpriteFrame: null sprite frame");
        return nullptr;
    }
    auto* s = new Sprite();
    return handOver(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
    if (!frame) return nullptr;
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    init();
    texture_ = texture;
    // Dropping the frame makes getFrameName return an empty string, since the picture no longer
    // comes from a named frame.
    frame_.reset();
    setTextureRect(rect, false, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    setDisplayFrame(frame);
    return true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    // A null frame leaves the current picture as it is.
    if (!frame) return;
    // Holds the frame for the whole call, so that letting go of the previous frame_ cannot free it
    // while it is still being read.
    RefPtr<SpriteFrame> keep(frame);
    frame_ = frame;
    texture_ = frame->getTexture();
    offset_ = frame->getOffset();
    Size untrimmed = frame->getOriginalSize();
    // A frame without a usable original size counts as untrimmed, and its own rectangle gives the
    // content size.
    if (untrimmed.width <= 0 || untrimmed.height <= 0) untrimmed = frame->getRect().size;
    rect_ = frame->getRect();
    rectRotated_ = frame->isRotated();
    untrimmed_ = untrimmed;
    setContentSize(untrimmed);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    if (frame == frame_.get()) return true;
    // A different frame object also counts when it shows the same region of the same texture the
    // same way round. The offset is not compared.
    return frame->getTexture() == texture_.get() && frame->getRect() == rect_ && frame->isRotated() == rectRotated_;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    frame_.reset();
    // With a null texture the old rectangle and content size stay, so the node keeps its layout
    // while draw shows nothing.
    if (texture) setTextureRect(Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed) {
    rect_ = rect;
    rectRotated_ = rotated;
    // A plain rectangle has no trimming offset. One left over from an earlier frame would shift
    // the picture inside the content.
    offset_ = {};
    untrimmed_ = untrimmed;
    setContentSize(untrimmed);
}

std::string Sprite::getFrameName() const { return frame_ ? frame_->getName() : std::string(); }

Quad Sprite::makeQuad(const AffineTransform& m) const {
    // The trimmed rectangle sits inside the untrimmed content, shifted by the frame's offset.
    const float w = rect_.size.width, h = rect_.size.height;
    // A flip mirrors the whole untrimmed content, so the offset changes sign too. With content 100
    // wide, a picture 60 wide and an offset of 10, it spans 30 to 90 unflipped and 10 to 70
    // flipped.
    const float ox = flipX_ ? -offset_.x : offset_.x;
    const float oy = flipY_ ? -offset_.y : offset_.y;
    const float x0 = (untrimmed_.width - w) / 2 + ox;
    const float y0 = (untrimmed_.height - h) / 2 + oy;
    const RgbaColor c = displayedColor(color_, opacity_, opacityModifyRGB_);

    Quad q;
    q.tl.position = m.apply({x0, y0 + h});
    q.bl.position = m.apply({x0, y0});
    q.tr.position = m.apply({x0 + w, y0 + h});
    q.br.position = m.apply({x0 + w, y0});
    q.tl.color = q.bl.color = q.tr.color = q.br.color = c;

    // Without a texture the divisor is 1, so the positions can still be computed without touching
    // a null pointer.
    const float tw = texture_ ? float(texture_->getPixelsWide()) : 1.0f;
    const float th = texture_ ? float(texture_->getPixelsHigh()) : 1.0f;
    struct UV {
        float u, v;
    } tl, bl, tr, br;
    if (!rectRotated_) {
        const float l = rect_.origin.x / tw, r = (rect_.origin.x + w) / tw;
        const float t = rect_.origin.y / th, b = (rect_.origin.y + h) / th;
        tl = {l, t}, bl = {l, b}, tr = {r, t}, br = {r, b};
    } else {
        // Stored turned 90° clockwise: h wide and w high in the texture; the picture's top
        // edge runs down the stored region's right side.
        const float l = rect_.origin.x / tw, r = (rect_.origin.x + h) / tw;
        const float t = rect_.origin.y / th, b = (rect_.origin.y + w) / th;
        // rect_ keeps the upright width and height. For 40 x 20 at the origin of a 100 x 100
        // texture, the region spans 0.2 by 0.4, the picture's top-left corner reads (0.2, 0) and
        // its top-right corner reads (0.2, 0.4).
        tl = {r, t}, tr = {r, b}, bl = {l, t}, br = {l, b};
    }
    // Flips exchange texture corners and leave the positions alone. As the corners are already
    // named after the upright picture, the same swaps work for rotated frames.
    if (flipX_) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flipY_) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    q.tl.u = tl.u, q.tl.v = tl.v;
    q.bl.u = bl.u, q.bl.v = bl.v;
    q.tr.u = tr.u, q.tr.v = tr.v;
    q.br.u = br.u, q.br.v = br.v;
    return q;
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    const Quad q = makeQuad(nodeToWorld);
    queue.drawQuads(texture_.get(), blend_, &q, 1);
}

}  // namespace engine

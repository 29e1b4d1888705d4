/*
 * Shows part of a sprite according to a percentage, either as a bar or as a clockwise sweep around
 * a midpoint. The sprite is never drawn as a node of its own here: it supplies the full quad, and
 * the view cuts pieces out of it by interpolating positions and texture coordinates together. A
 * bar goes through visibleRect and makeQuad and yields at most one quad, while the sweep is built
 * in makeQuads as a fan. Colour and opacity are kept in the sprite and only passed through.
 */
#include "engine/scene/ProgressView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// s runs from the left edge to the right and t from the bottom to the top, both 0..1. At s = 1 and
// t = 1 the sum gives br + tl - bl, which is the top-right corner. The colour is taken from the
// bottom-left vertex.
Vertex lerpVertex(const Quad& q, float s, float t) {
    // The quad is an affine image of its rectangle, so corners interpolate exactly.
    Vertex v = q.bl;
    v.position = q.bl.position + (q.br.position - q.bl.position) * s + (q.tl.position - q.bl.position) * t;
    v.u = q.bl.u + (q.br.u - q.bl.u) * s + (q.tl.u - q.bl.u) * t;
    v.v = q.bl.v + (q.br.v - q.bl.v) * s + (q.tl.v - q.bl.v) * t;
    return v;
}
}  // namespace

ProgressView* ProgressView::create(Sprite* sprite) {
    auto* timer = new ProgressView();
    if (!timer->initWithSprite(sprite)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressView::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressView::setSprite(Sprite* sprite) {
    // The content size is copied at this moment, so a sprite that changes size later has to be set
    // again.
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressView::setMidpoint(const Vec2& m) { midpoint_ = Vec2(clamp01(m.x), clamp01(m.y)); }
void ProgressView::setBarChangeRate(const Vec2& r) { barChangeRate_ = Vec2(clamp01(r.x), clamp01(r.y)); }
// NaN needs its own test because std::clamp compares with it and would hand it back unchanged.
void ProgressView::setPercentage(float p) { percentage_ = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 100.0f); }

void ProgressView::setColor(const RgbColor& c) {
    if (sprite_) sprite_->setColor(c);
}
const RgbColor& ProgressView::getColor() const { return sprite_ ? sprite_->getColor() : RgbColor::WHITE; }
void ProgressView::setOpacity(uint8_t o) {
    if (sprite_) sprite_->setOpacity(o);
}
uint8_t ProgressView::getOpacity() const { return sprite_ ? sprite_->getOpacity() : 255; }
void ProgressView::setOpacityModifyRGB(bool on) {
    if (sprite_) sprite_->setOpacityModifyRGB(on);
}
bool ProgressView::isOpacityModifyRGB() const { return sprite_ && sprite_->isOpacityModifyRGB(); }

std::optional<Rect> ProgressView::visibleRect() const {
    if (percentage_ <= 0) return std::nullopt;
    const float alpha = percentage_ / 100;
    const Size size = getContentSize();
    // Along each axis the shown extent goes from all (rate 0) to alpha (rate 1), placed so
    // that it grows out of the midpoint.
    const float ex = 1 - barChangeRate_.x * (1 - alpha);
    const float ey = 1 - barChangeRate_.y * (1 - alpha);
    const float x0 = midpoint_.x * (1 - ex), y0 = midpoint_.y * (1 - ey);
    return Rect(x0 * size.width, y0 * size.height, ex * size.width, ey * size.height);
}

std::optional<Quad> ProgressView::makeQuad(const AffineTransform& m) const {
    if (!sprite_ || !sprite_->getTexture()) return std::nullopt;
    std::optional<Rect> shown = visibleRect();
    if (!shown) return std::nullopt;
    // A trimmed frame covers only part of the content; clip against what it covers.
    const Quad local = sprite_->makeQuad(AffineTransform::identity());
    const float qx0 = local.bl.position.x, qy0 = local.bl.position.y;
    const float qw = local.br.position.x - qx0, qh = local.tl.position.y - qy0;
    if (qw <= 0 || qh <= 0) return std::nullopt;
    // Turns the shown range into fractions of the picture. If the picture spans 20 to 80 and the
    // shown part ends at 50, s1 is (50 - 20) / 60 = 0.5.
    const float s0 = clamp01((shown->getMinX() - qx0) / qw), s1 = clamp01((shown->getMaxX() - qx0) / qw);
    const float t0 = clamp01((shown->getMinY() - qy0) / qh), t1 = clamp01((shown->getMaxY() - qy0) / qh);
    // The shown part can lie wholly in the trimmed margin, and then there is nothing to draw yet.
    if (s1 <= s0 || t1 <= t0) return std::nullopt;
    const Quad full = sprite_->makeQuad(m);
    Quad q;
    q.bl = lerpVertex(full, s0, t0);
    q.br = lerpVertex(full, s1, t0);
    q.tl = lerpVertex(full, s0, t1);
    q.tr = lerpVertex(full, s1, t1);
    return q;
}

std::vector<Quad> ProgressView::makeQuads(const AffineTransform& m) const {
    std::vector<Quad> quads;
    if (type_ == Type::Bar) {
        if (std::optional<Quad> q = makeQuad(m)) quads.push_back(*q);
        return quads;
    }
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return quads;
    // At 100 percent both ends of the sweep would meet, so the plain quad does the job without a
    // fan.
    if (percentage_ >= 100) {
        quads.push_back(sprite_->makeQuad(m));
        return quads;
    }
    const Quad local = sprite_->makeQuad(AffineTransform::identity());
    const float qx0 = local.bl.position.x, qy0 = local.bl.position.y;
    const float qw = local.br.position.x - qx0, qh = local.tl.position.y - qy0;
    const Size size = getContentSize();
    if (qw <= 0 || qh <= 0 || size.width <= 0 || size.height <= 0) return quads;
    const Quad full = sprite_->makeQuad(m);
    // A content point (0..1 of the content size) as a vertex of the drawn picture.
    auto vertexAt = [&](Vec2 p) {
        // Points in the trimmed margin are clamped to the nearest edge of the picture, so texture
        // coordinates never leave the frame.
        return lerpVertex(full, clamp01((p.x * size.width - qx0) / qw), clamp01((p.y * size.height - qy0) / qh));
    };
    // Where a ray from the midpoint, angle clockwise from straight up, leaves the content.
    auto boundary = [&](float angle) {
        // Sine goes to x and cosine to y, which makes angle 0 point up and lets angles grow
        // clockwise.
        const Vec2 d(std::sin(angle), std::cos(angle));
        float t = 1e9f;
        // Each test gives the distance to one side that the ray heads for, and the smallest is
        // where it leaves. Components close to zero are skipped to avoid dividing by them.
        if (d.x > 1e-6f) t = std::min(t, (1 - midpoint_.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -midpoint_.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - midpoint_.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -midpoint_.y / d.y);
        return midpoint_ + d * t;
    };
    constexpr float kTwoPi = 6.28318530717958f;
    // With a centred midpoint, 25 percent is a quarter turn: the rim is (0.5, 1), the corner (1,
    // 1) at 45 degrees, then (1, 0.5), which makes two pieces.
    const float sweep = percentage_ / 100 * kTwoPi;
    std::vector<Vec2> rim{boundary(0)};
    // The corners the sweep passes, in clockwise order from the top-right.
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const Vec2& c : corners) {
        float a = std::atan2(c.x - midpoint_.x, c.y - midpoint_.y);
        // atan2 returns -pi to pi, so the left half is moved up to give one rising range from 0 to
        // a full turn.
        if (a < 0) a += kTwoPi;
        if (a > 0 && a < sweep) rim.push_back(c);
    }
    rim.push_back(boundary(sweep));
    const Vertex centre = vertexAt(midpoint_);
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
        Quad q;
        q.tl = centre;
        q.bl = vertexAt(rim[i]);
        // Two corners share one point, so the quad collapses into the triangle between the centre
        // and two neighbouring rim points.
        q.tr = q.br = vertexAt(rim[i + 1]);
        quads.push_back(q);
    }
    return quads;
}

void ProgressView::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    std::vector<Quad> quads = makeQuads(nodeToWorld);
    // A non-empty list implies that sprite_ is set, since both ways through makeQuads return
    // nothing without it.
    if (!quads.empty()) queue.drawQuads(sprite_->getTexture(), sprite_->getBlendFunc(), quads.data(), quads.size());
}

}  // namespace engine

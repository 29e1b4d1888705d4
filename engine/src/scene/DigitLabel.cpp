/*
 * Draws text from a picture divided into equal glyph cells, treating each byte of the text as one
 * character. create builds the label, initWithString loads the picture and works out the grid, and
 * setString stores the text and sizes the node from it. draw has makeQuads rebuild the quads on
 * each call, so there is no cached geometry to invalidate. The grid fields must be set before
 * setString runs, because it uses them.
 */
#include "engine/scene/DigitLabel.h"

#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"

namespace engine {

DigitLabel* DigitLabel::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, unsigned char startChar) {
    auto* label = new DigitLabel();
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
        // On failure the new label's reference is given up here; on success autorelease takes it
        // over, so a caller that keeps the label must retain it or add it to a parent.
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool DigitLabel::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, unsigned char startChar) {
    if (!Node::init()) return false;
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("%s: glyph size %dx%d is not usable for a digit label", charMapFile.c_str(), itemWidth, itemHeight);
        return false;
    }
    Texture* texture = TextureCache::shared().addImage(charMapFile);
    if (!texture) return false;  // the cache has logged why
    // Requiring room for one whole glyph keeps columns_ at 1 or more, which the modulo and
    // division in makeQuads rely on.
    if (texture->getPixelsWide() < itemWidth || texture->getPixelsHigh() < itemHeight) {
        log("%s: picture %dx%d is smaller than one %dx%d glyph", charMapFile.c_str(), texture->getPixelsWide(),
            texture->getPixelsHigh(), itemWidth, itemHeight);
        return false;
    }
    texture_ = texture;
    charMapFile_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    // Integer division drops partial cells: a 100x50 picture with 32x20 glyphs gives 3 columns, 2
    // rows and 6 glyphs.
    columns_ = texture->getPixelsWide() / itemWidth;
    glyphCount_ = columns_ * (texture->getPixelsHigh() / itemHeight);
    startChar_ = startChar;
    setString(text);
    return true;
}

void DigitLabel::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(float(text_.size()) * float(itemWidth_), float(itemHeight_)));
    for (unsigned char c : text_) {
        int index = int(c) - int(startChar_);
        // The flag limits this to one message per label, since text may be set very often.
        if ((index < 0 || index >= glyphCount_) && !reportedMissingGlyph_) {
            reportedMissingGlyph_ = true;
            log("%s: no glyph for '%c' (0x%02x) in text \"%s\" (glyphs run from '%c' for %d characters)",
                charMapFile_.c_str(), c >= 32 && c < 127 ? c : '?', c, text_.c_str(), startChar_, glyphCount_);
        }
    }
}

std::vector<Quad> DigitLabel::makeQuads(const AffineTransform& m) const {
    std::vector<Quad> quads;
    // Without a successful initWithString there is no texture, and the result is empty.
    if (!texture_) return quads;
    quads.reserve(text_.size());
    const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    const float w = float(itemWidth_), h = float(itemHeight_);
    const RgbaColor c = displayedColor(color_, opacity_, opacityModifyRGB_);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        int index = int(static_cast<unsigned char>(text_[i])) - int(startChar_);
        // A character without a glyph is skipped but keeps its cell, because x0 comes from i; this
        // matches the width set in setString.
        if (index < 0 || index >= glyphCount_) continue;
        // Glyphs are numbered row by row: with 3 columns of 32x20 cells, index 4 is column 1, row
        // 1, so gx = 32 and gy = 20. Node y grows upwards while v grows down the picture, so the
        // top corners take the smaller v.
        const float gx = float(index % columns_) * w, gy = float(index / columns_) * h;
        const float x0 = float(i) * w;
        Quad q;
        q.tl.position = m.apply({x0, h});
        q.bl.position = m.apply({x0, 0});
        q.tr.position = m.apply({x0 + w, h});
        q.br.position = m.apply({x0 + w, 0});
        q.tl.u = q.bl.u = gx / tw;
        q.tr.u = q.br.u = (gx + w) / tw;
        q.tl.v = q.tr.v = gy / th;
        q.bl.v = q.br.v = (gy + h) / th;
        q.tl.color = q.bl.color = q.tr.color = q.br.color = c;
        quads.push_back(q);
    }
    return quads;
}

void DigitLabel::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    std::vector<Quad> quads = makeQuads(nodeToWorld);
    if (!quads.empty()) queue.drawQuads(texture_.get(), BlendFunc::ALPHA_NON_PREMULTIPLIED, quads.data(), quads.size());
}

}  // namespace engine

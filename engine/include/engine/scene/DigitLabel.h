// DigitLabel: text drawn from a picture of fixed-size glyphs laid out in character order
// (one row or several), starting at a given first character. Its content size follows the
// text: one glyph width per character by one glyph height.
#pragma once

#include <string>
#include <vector>

#include "engine/asset/Texture.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/ColorOpacity.h"

namespace engine {

class DigitLabel : public Node, public ColorOpacityHolder {
public:
    // charMapFile goes through the texture cache; glyph sizes are in pixels. nullptr (and one
    // log line) when the picture cannot be loaded or is smaller than one glyph.
    static DigitLabel* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, unsigned char startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        unsigned char startChar);

    // Characters the picture has no glyph for leave an empty cell (logged once per label).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }


    Texture* getTexture() const { return texture_.get(); }
    const std::string& getCharMapFile() const { return charMapFile_; }
    // The quads draw() would emit under the given transform, one per shown glyph.
    std::vector<Quad> makeQuads(const AffineTransform& nodeToWorld) const;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    DigitLabel() = default;

private:
    std::string text_;
    std::string charMapFile_;
    RefPtr<Texture> texture_;
    int itemWidth_ = 0, itemHeight_ = 0;
    int columns_ = 0, glyphCount_ = 0;
    unsigned char startChar_ = 0;
    bool reportedMissingGlyph_ = false;
};

}  // namespace engine

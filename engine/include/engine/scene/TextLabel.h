// TextLabel: a line (or lines) of text in a TrueType font, rendered once into a texture when
// the text, font or layout changes and drawn as one quad tinted by its colour and opacity.
// "Arial" resolves to the bundled metric-compatible Liberation Sans.
#pragma once

#include <string>

#include "engine/asset/Texture.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/ColorOpacity.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class TextLabel : public Node, public ColorOpacityHolder {
public:
    // fontSize in points. nullptr (one log line) when no font can be opened at all.
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    // dimensions (0, 0) fit the text; a width wraps lines at it, and the text is aligned in the box.
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign,
                            TextVAlignment vAlign = TextVAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontName() const { return fontName_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);


    // White glyphs on transparency; the colour tints it when drawn. Null for empty text.
    Texture* getTexture() const { return texture_.get(); }
    // The font file a name resolves to, or empty when none can be found.
    static std::string fontPathFor(const std::string& fontName);

    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    TextLabel() = default;

private:
    void render();

    std::string text_;
    std::string fontName_;
    std::string fontPath_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Center;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    RefPtr<Texture> texture_;
};

}  // namespace engine

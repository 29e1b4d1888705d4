/*
 * Renders text into a texture with SDL_ttf and draws it as one tinted quad. fontPathFor turns a
 * font name into a file, openFont keeps the opened fonts in a shared cache, and layoutLines splits
 * the text into lines. render puts these together, writes white glyphs into a pixel buffer and
 * sets the content size. Setters for text, size, box and alignment render again, while colour and
 * opacity are applied only in draw.
 */
#include "engine/scene/TextLabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "engine/asset/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

const char* const kBundledSans = "fonts/LiberationSans-Regular.ttf";
const char* const kSystemSans[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};

// Only the first string is lowered, so b must be given in lower case.
bool lowerEquals(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

bool endsWith(const std::string& s, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    return s.size() >= n && lowerEquals(s.substr(s.size() - n), suffix);
}

// Fonts stay open until the process ends: labels are re-rendered often, fonts are few.
struct FontCache {
    // An opened font has a fixed size, so the key holds path and pixel size. A null entry marks a
    // font that could not be opened.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    ~FontCache() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        // The fonts are closed first, because they must not be closed after the library has shut
        // down.
        if (TTF_WasInit()) TTF_Quit();
    }
};

TTF_Font* openFont(const std::string& path, int pixelSize) {
    static FontCache cache;
    auto key = std::make_pair(path, pixelSize);
    if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second;
    // A failed start is not put in the cache, so the next call tries again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("text labels: cannot start the font renderer (%s)", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) log("text labels: cannot open font %s at size %d (%s)", path.c_str(), pixelSize, TTF_GetError());
    cache.fonts[key] = font;  // a failure is remembered too, so it is reported once
    return font;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    // An empty text or a failed measurement counts as width 0, which layoutLines treats as
    // fitting.
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Hard line breaks, then soft breaks at spaces where a line would pass maxWidth (0: none).
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth <= 0 || textWidth(font, para) <= maxWidth) {
            lines.push_back(para);
        } else {
            std::string line;
            std::size_t pos = 0;
            while (pos <= para.size()) {
                std::size_t sp = para.find(' ', pos);
                std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                std::string candidate = line.empty() ? word : line + " " + word;
                // A word wider than the limit is not split: it stands on a line of its own and
                // runs past the width. The test for an empty line also prevents a blank line
                // before such a word.
                if (!line.empty() && textWidth(font, candidate) > maxWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                pos = sp + 1;
            }
            lines.push_back(line);
        }
        // A text that ends in a line break gets a last empty line: "a\n" yields "a" and "".
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

std::string TextLabel::fontPathFor(const std::string& fontName) {
    FileUtils& files = FileUtils::shared();
    std::vector<std::string> candidates;
    // A name with a font extension is used as a path. Another name such as "Marker" is tried as
    // "fonts/Marker.ttf", while Arial, Helvetica and an empty name go straight to the sans
    // fallback without a message.
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf")) {
        candidates.push_back(fontName);
    } else if (!fontName.empty() && !lowerEquals(fontName, "arial") && !lowerEquals(fontName, "helvetica")) {
        candidates.push_back("fonts/" + fontName + ".ttf");
    }
    for (const std::string& c : candidates)
        if (files.isFileExist(c)) return files.fullPathForFilename(c);

    // Remembers the names already reported, so many labels with the same missing font give one
    // message.
    static std::set<std::string> reported;
    if (!candidates.empty() && reported.insert(fontName).second)
        log("text labels: no font file for \"%s\", using Liberation Sans", fontName.c_str());
    if (files.isFileExist(kBundledSans)) return files.fullPathForFilename(kBundledSans);
    for (const char* path : kSystemSans)
        if (files.isFileExist(path)) return path;
    // An empty path means that no fallback was found either, and initWithString fails on it.
    return {};
}

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new TextLabel();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool TextLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    fontName_ = fontName;
    fontPath_ = fontPathFor(fontName);
    if (fontPath_.empty()) {
        log("text labels: no font for \"%s\" and no Liberation Sans in the assets or the system", fontName.c_str());
        return false;
    }
    // A size of zero or less becomes 12 here, whereas setFontSize ignores such a value and keeps
    // the current size.
    fontSize_ = fontSize > 0 ? fontSize : 12;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    text_ = text;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Opening the font now lets creation fail cleanly. render asks for the same path and size and
    // gets the font from the cache.
    if (!openFont(fontPath_, std::max(1, int(std::lround(fontSize_))))) return false;
    render();
    return true;
}

void TextLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void TextLabel::setFontSize(float size) {
    if (size <= 0 || size == fontSize_) return;
    fontSize_ = size;
    render();
}

void TextLabel::setDimensions(const Size& d) {
    dimensions_ = d;
    render();
}

void TextLabel::setHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    render();
}

void TextLabel::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    render();
}

void TextLabel::render() {
    // The old texture goes first, so the early return below leaves nothing to draw.
    texture_ = nullptr;
    // The size is rounded to whole pixels and is at least 1, so 12.4 and 12 share one cached font.
    TTF_Font* font = openFont(fontPath_, std::max(1, int(std::lround(fontSize_))));
    const int lineSkip = font ? TTF_FontLineSkip(font) : 0;
    const int boxW = int(std::ceil(dimensions_.width)), boxH = int(std::ceil(dimensions_.height));
    if (!font || text_.empty()) {
        // Empty text keeps the height of its box, or one line when only a width is set. Without a
        // box both sides are 0.
        setContentSize(Size(float(boxW), float(boxH > 0 ? boxH : (boxW > 0 ? lineSkip : 0))));
        return;
    }
    std::vector<std::string> lines = layoutLines(font, text_, boxW);
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, textWidth(font, l));
    const int textH = int(lines.size()) * lineSkip;
    // A box side above zero wins over the measured text, and text beyond it is cut off. The
    // minimum of 1 keeps the buffer and the texture from being empty.
    const int w = std::max(1, boxW > 0 ? boxW : widest), h = std::max(1, boxH > 0 ? boxH : textH);

    std::vector<uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4, 0);
    int top = 0;
    // The start can be negative when the text is taller than the box: with h 40 and textH 60,
    // centring gives -10 and cuts both ends, while bottom alignment gives -20 and cuts the top.
    if (vAlign_ == TextVAlignment::Center) top = (h - textH) / 2;
    else if (vAlign_ == TextVAlignment::Bottom) top = h - textH;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A blank line needs no drawing, but its index still counts, so the next line sits one
        // lineSkip lower.
        if (lines[i].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) {
            log("text labels: cannot render \"%s\" (%s)", lines[i].c_str(), TTF_GetError());
            continue;
        }
        // RGBA32 stores the bytes as red, green, blue, alpha on any machine, which lets the loop
        // copy four bytes per pixel.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) continue;
        int left = 0;
        if (hAlign_ == TextHAlignment::Center) left = (w - rgba->w) / 2;
        else if (hAlign_ == TextHAlignment::Right) left = w - rgba->w;
        const int y0 = top + int(i) * lineSkip;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= h) continue;
            // Rows are stepped by pitch because a surface row may be padded beyond its width times
            // four.
            const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch);
            for (int x = 0; x < rgba->w; ++x) {
                const int tx = left + x;
                // Skips columns outside the buffer, which occur when a line is wider than the box.
                // Without this the copy would write into a neighbouring row or past the end.
                if (tx < 0 || tx >= w) continue;
                std::memcpy(&pixels[(std::size_t(ty) * std::size_t(w) + std::size_t(tx)) * 4], src + x * 4, 4);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    texture_ = Texture::createWithPixels(w, h, std::move(pixels));
    setContentSize(Size(float(w), float(h)));
}

void TextLabel::draw(RenderQueue& queue, const AffineTransform& m) {
    if (!texture_) return;
    const Size s = getContentSize();
    // The glyph pixels are white, so the vertex colour alone tints the text and a colour change
    // needs no new rendering.
    const RgbaColor c = displayedColor(color_, opacity_, opacityModifyRGB_);
    Quad q;
    q.tl.position = m.apply({0, s.height});
    q.bl.position = m.apply({0, 0});
    q.tr.position = m.apply({s.width, s.height});
    q.br.position = m.apply({s.width, 0});
    q.tl.u = q.bl.u = 0;
    q.tr.u = q.br.u = 1;
    // Row 0 of the pixel buffer is the top of the text, so v is 0 at the top corners although y
    // grows upwards.
    q.tl.v = q.tr.v = 0;
    q.bl.v = q.br.v = 1;
    q.tl.color = q.bl.color = q.tr.color = q.br.color = c;
    // The glyphs keep full white and carry their soft edges in alpha, which is why the
    // non-premultiplied blend is used.
    queue.drawQuads(texture_.get(), BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
}

}  // namespace engine

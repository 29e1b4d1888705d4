// Canvas: a cairo image surface with the drawing vocabulary every picture of the game shares
// (outlined soft-shaded shapes, outlined text, stars, hearts, drops). Keeping the strokes,
// outline colour and shading in one place is what keeps the art coherent.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    double r, g, b;
    static constexpr Rgb hex(uint32_t v) {
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
    }
    Rgb lighter(double t) const { return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t}; }
    Rgb darker(double t) const { return {r * (1 - t), g * (1 - t), b * (1 - t)}; }
};

// The one outline colour of the game: a warm near-black.
inline constexpr Rgb kInk = Rgb::hex(0x2a1a12);
inline constexpr double kOutline = 2.5;

using PathFn = std::function<void(cairo_t*)>;

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& o) noexcept;
    Canvas& operator=(Canvas&& o) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Straight-alpha RGBA8888, rows top to bottom.
    std::vector<uint8_t> rgba() const;
    static Canvas fromRgba(int width, int height, const std::vector<uint8_t>& rgba);
    bool writePng(const std::string& path) const;

private:
    int width_, height_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// --- paths (each starts a new sub-path; none fills or strokes) ---
void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathCircle(cairo_t* cr, double cx, double cy, double r);
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5,
              double rotation = 0);
// A star with rounded tips, the game's star shape.
void pathSoftStar(cairo_t* cr, double cx, double cy, double outer, double inner);
void pathHeart(cairo_t* cr, double cx, double cy, double size);
void pathDrop(cairo_t* cr, double cx, double cy, double size);
void pathLeaf(cairo_t* cr, double cx, double cy, double size);
void pathDiamond(cairo_t* cr, double cx, double cy, double w, double h);
// A triangle standing on its base with rounded corners: a trillion-cut gem.
void pathTrillion(cairo_t* cr, double cx, double cy, double size);
void pathPolygon(cairo_t* cr, const double* xy, int points);

// --- fills ---
void setRgb(cairo_t* cr, Rgb c, double alpha = 1);
// Fills the current-path-producing fn with a top-light vertical gradient of base, a glossy
// highlight on the upper part, and the dark outline.
void shaded(cairo_t* cr, const PathFn& path, Rgb base, double outline = kOutline,
            bool gloss = true);
// Same without the gloss: for flat panels and stone.
void flatShaded(cairo_t* cr, const PathFn& path, Rgb base, double outline = kOutline);
void outlineOnly(cairo_t* cr, const PathFn& path, double width = kOutline, Rgb c = kInk);
// A soft radial glow (alpha falls to 0 at radius).
void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha = 0.9);
// Rays of light turning around a centre (for the sun and the shine behind finds).
void rays(cairo_t* cr, double cx, double cy, double radius, int count, Rgb c, double alpha);

// --- text ---
struct TextStyle {
    double size = 28;
    Rgb fill = {1, 1, 1};
    Rgb outline = kInk;
    double outlineWidth = 5;  // total stroke width; half lies outside the glyphs
    bool bold = true;
    Rgb shadeBottom = {0.86, 0.9, 1.0};  // bottom colour of the fill gradient
    bool gradient = true;
};
struct TextExtent {
    double width, height, ascent;
};
TextExtent measureText(cairo_t* cr, const std::string& text, const TextStyle& st);
// Draws text centred on (cx, cy) (visual centre of the caps), shrinking the font to maxWidth.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle st,
              double maxWidth = 1e9);
// Draws text left-aligned at x with baseline-centred caps at cy; returns the advance.
double drawTextLeft(cairo_t* cr, const std::string& text, double x, double cy, TextStyle st);
// The font every text picture uses.
void selectGameFont(cairo_t* cr, double size, bool bold = true);

// A picture made only of text: sized to the text plus the outline margin.
Canvas textPicture(const std::string& text, const TextStyle& st, double maxWidth = 440);
// Several lines, centred, each shrunk to maxWidth.
Canvas textLines(const std::vector<std::string>& lines, const TextStyle& st, double maxWidth,
                 double lineGap = 1.15);

}  // namespace art

// ArtKit: the recurring pieces of the game's pictures (gems, coins, stars, bolts, locks,
// bombs, buttons, panels) drawn the same way wherever they appear, in the shared palette.
#pragma once

#include <cstdint>

#include "Canvas.h"

namespace art {

// Small fixed-seed generator, so that scattered details land in the same place every build.
struct Lcg {
    uint32_t s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / double(1 << 24);
    }
};

namespace palette {
inline constexpr Rgb gem[6] = {Rgb::hex(0x3fc94f), Rgb::hex(0x3c8ff2), Rgb::hex(0xffcf2e),
                               Rgb::hex(0xf03c4c), Rgb::hex(0xa852e6), Rgb::hex(0xff922b)};
inline constexpr Rgb gold = Rgb::hex(0xffc21a);
inline constexpr Rgb wood = Rgb::hex(0xb0733c);
inline constexpr Rgb parchment = Rgb::hex(0xf6e2b8);
inline constexpr Rgb stone = Rgb::hex(0x9a9088);
inline constexpr Rgb sky = Rgb::hex(0x6cc6f0);
inline constexpr Rgb buttonGreen = Rgb::hex(0x56c23c);
inline constexpr Rgb buttonOrange = Rgb::hex(0xff9d2a);
inline constexpr Rgb buttonBlue = Rgb::hex(0x3d9be6);
inline constexpr Rgb buttonRed = Rgb::hex(0xe8483a);
inline constexpr Rgb panelBlue = Rgb::hex(0x2f5f8f);
}  // namespace palette

// Gem of colour code 0..5 with its own shape; highlight adds the bright rim and glow.
void drawGem(cairo_t* cr, int colour, double cx, double cy, double size, bool highlight);
void drawCoin(cairo_t* cr, double cx, double cy, double r);
void drawBolt(cairo_t* cr, double cx, double cy, double size);
void drawScoreGem(cairo_t* cr, double cx, double cy, double size);
// A gold star, or (filled false) an empty dark slot with a light rim.
void drawStar(cairo_t* cr, double cx, double cy, double outer, bool filled);
void drawPadlock(cairo_t* cr, double cx, double cy, double size);
void drawBomb(cairo_t* cr, double cx, double cy, double r, bool fuse = true);
// A laser emblem: a bright vertical beam between two emitters.
void drawLaserEmblem(cairo_t* cr, double cx, double cy, double w, double h, Rgb c);
void drawCrossEmblem(cairo_t* cr, double cx, double cy, double size, Rgb c);
void drawRecolourEmblem(cairo_t* cr, double cx, double cy, double size);
// A glossy pill button filling the rectangle.
void drawButton(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool pressed = false);
// A framed panel: border colour around an inner fill, with soft inner shade.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, Rgb border, Rgb fill,
               double radius = 22, double borderWidth = 10);
void drawArrow(cairo_t* cr, double cx, double cy, double size, double angle, Rgb c);
void drawMagnifier(cairo_t* cr, double cx, double cy, double size);
void drawNote(cairo_t* cr, double cx, double cy, double size, bool crossed);

}  // namespace art

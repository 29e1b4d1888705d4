// SoftwareDrawing: draws quads straight into a software target, pixel for pixel as SDL 2's
// software triangles draw them (its pixels, its texel at each pixel centre, its blend
// arithmetic) but without their per-pixel edge tests and divisions: upright quads as copies,
// others as triangles of one colour. Whatever it cannot match exactly stays SDL's to draw.
#pragma once

#include <cstdint>

#include "engine/base/Types.h"

struct SDL_Surface;

namespace engine::software {

// The pixels drawn into, and the byte of each channel in a pixel.
struct Target {
    uint8_t* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    int r = 0, g = 1, b = 2;  // or r = 2, b = 0
    int a = 3;  // < 0: the target keeps no alpha; its fourth byte is written 0, as SDL does
    bool valid() const { return pixels != nullptr; }
};

// The surface's pixels as a target: RGBA or BGRA bytes, with or without alpha. An invalid one
// for any other layout (such surfaces keep SDL's triangles).
Target targetFor(SDL_Surface* surface);

// SDL's blend modes (SDL_BLENDMODE_NONE, _BLEND, _ADD, _MOD).
enum class Blend { None, Alpha, Add, Mod };

// A picture's texels, RGBA bytes in rows of pitch bytes; no texels: solid colour. Texels past
// its last column or row (the software upload's copies of them) read as those, so the picture
// may be the upload itself or the texture's own pixels.
struct Picture {
    const uint8_t* rgba = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// A corner as it goes to SDL: position in pixels, colour, texture coordinates 0..1.
struct Corner {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// An upright quad in SDL's integer terms. Sides a go through the quad's top-left corner, sides b
// through its bottom-right one (xa > xb when it is mirrored). The texel coordinates are those
// SDL samples between (the far one already a texel in, as its rasteriser takes it; ua > ub when
// the picture is flipped).
struct UprightQuad {
    int xa = 0, xb = 0, ya = 0, yb = 0;  // pixels
    int ua = 0, ub = 0, va = 0, vb = 0;  // texels of the upload
    // A frame kept turned in its sheet: texel columns run down the quad (ua at ya, ub at yb),
    // texel rows across it (va at xa, vb at xb).
    bool transposed = false;
    RgbaColor color;
};

// The upright quad SDL would draw for the corners tl, bl, tr, br of a quad on an upload of
// uploadWide x uploadHigh texels (0 x 0 untextured); false when SDL would draw something else
// (turned, skewed, a colour per corner) or would read outside the upload.
bool uprightQuadFor(const Corner* tlBlTrBr, int uploadWide, int uploadHigh, UprightQuad* out);

// Draws the quad into the target. Untextured quads are drawn only with Blend::None.
void drawUpright(const Target& target, const Picture& picture, Blend blend, const UprightQuad& quad);

// Whether SDL would take the two triangles of the quad tl, bl, tr, br (tl bl tr, then tr bl br)
// for a rectangle and draw it with its own copy instead: such quads are left to it.
bool sdlTakesForRectangle(const Corner* tlBlTrBr);

// Whether drawTriangle gives SDL's pixels for this textured triangle (one colour, texels
// inside the upload, small enough for SDL's 32-bit arithmetic).
bool canDrawTriangle(const Corner* three, int uploadWide, int uploadHigh);
// Draws a triangle canDrawTriangle accepted, as SDL_RenderGeometry would in software: the pixels
// whose centres are inside it (the top-left rule at its edges), each with the texel at its centre.
// The picture must be the upload itself (uploadWide x uploadHigh).
void drawTriangle(const Target& target, const Picture& picture, Blend blend, const Corner* three, int uploadWide,
                  int uploadHigh);

}  // namespace engine::software

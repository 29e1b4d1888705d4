/*
 * Draws axis-aligned textured or plain rectangles straight into the pixels of an SDL surface,
 * reproducing SDL's software rendering arithmetic. targetFor describes a surface whose layout can
 * be written directly, and uprightQuadFor reduces four corners to whole-pixel and whole-texel
 * bounds, or refuses them. drawUpright then clips the rectangle, works out the source column of
 * each target column once, and runs a row loop specialised by blend mode and by whether a tint
 * applies.
 */
#include "SoftwareCopy.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine::software {

// Any surface that cannot be written directly yields a default Target. A filled one only borrows
// the surface's pixels, so it must not be used after they are gone.
Target targetFor(SDL_Surface* surface) {
    Target t;
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface)) return t;
    const SDL_PixelFormat* f = surface->format;
    // Gives the byte offset of a channel, or -1 unless it fills exactly one byte: mask 0x00ff0000
    // with shift 16 gives 2. Shift and memory offset agree only on little-endian machines, hence
    // the check below.
    auto byteOf = [](uint32_t mask, int shift, int loss) {
        return mask && loss == 0 && shift % 8 == 0 && (mask >> shift) == 0xff ? shift / 8 : -1;
    };
    if (f->BytesPerPixel != 4 || SDL_BYTEORDER != SDL_LIL_ENDIAN) return t;
    const int r = byteOf(f->Rmask, f->Rshift, f->Rloss), g = byteOf(f->Gmask, f->Gshift, f->Gloss);
    const int b = byteOf(f->Bmask, f->Bshift, f->Bloss), a = f->Amask ? byteOf(f->Amask, f->Ashift, f->Aloss) : -1;
    // A missing alpha channel is accepted and leaves a at -1; an alpha channel that is not a whole
    // byte is refused.
    if (r < 0 || g < 0 || b < 0 || (f->Amask && a < 0)) return t;
    t.pixels = static_cast<uint8_t*>(surface->pixels);
    t.pitch = surface->pitch;
    t.width = surface->w;
    t.height = surface->h;
    t.r = r, t.g = g, t.b = b, t.a = a;
    return t;
}

// Corners come in the order top left, bottom left, top right, bottom right. *out is written only
// when the result is true.
bool uprightQuadFor(const Corner* q, int uploadWide, int uploadHigh, UprightQuad* out) {
    const Corner &tl = q[0], &bl = q[1], &tr = q[2], &br = q[3];
    for (int i = 1; i < 4; ++i)
        if (q[i].r != tl.r || q[i].g != tl.g || q[i].b != tl.b || q[i].a != tl.a) return false;
    // Written as a negated test so that NaN fails too; the bound also keeps the conversions to int
    // in range.
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(q[i].x) < 1e6f && std::fabs(q[i].y) < 1e6f)) return false;
    // Mirrored on the target, two triangles may be taken by SDL for a rectangle and drawn by its
    // own copy, with other arithmetic: those stay triangles.
    if (!(tl.x < tr.x && tl.y < bl.y)) return false;
    // SDL truncates positions to whole pixels and texture coordinates to whole texels.
    auto px = [](float p) { return int(p); };
    // Compared after truncation, so sides at 10.2 and 10.7 count as the same column 10. A quad
    // thinner than a pixel may end with xa equal to xb, which drawUpright treats as empty.
    if (px(tl.x) != px(bl.x) || px(tr.x) != px(br.x) || px(tl.y) != px(tr.y) || px(bl.y) != px(br.y)) return false;
    UprightQuad u;
    u.xa = px(tl.x), u.xb = px(tr.x), u.ya = px(tl.y), u.yb = px(bl.y);
    u.color = {tl.r, tl.g, tl.b, tl.a};
    if (uploadWide > 0 && uploadHigh > 0) {
        auto sx = [&](const Corner& c) { return int(c.u * float(uploadWide)); };
        auto sy = [&](const Corner& c) { return int(c.v * float(uploadHigh)); };
        if (sx(tl) != sx(bl) || sx(tr) != sx(br) || sy(tl) != sy(tr) || sy(bl) != sy(br)) return false;
        u.ua = sx(tl), u.ub = sx(tr), u.va = sy(tl), u.vb = sy(bl);
        // Each of the two triangles samples up to one texel short of its largest coordinate.
        if (u.ua != u.ub) --(u.ua > u.ub ? u.ua : u.ub);
        // The larger end is lowered whichever way the picture runs: 0 to 32 becomes 0 to 31, and
        // 32 to 0 becomes 31 to 0. This must precede the range test, or a coordinate at the full
        // upload size would be refused.
        if (u.va != u.vb) --(u.va > u.vb ? u.va : u.vb);
        if (std::min(u.ua, u.ub) < 0 || std::max(u.ua, u.ub) >= uploadWide || std::min(u.va, u.vb) < 0 ||
            std::max(u.va, u.vb) >= uploadHigh)
            return false;
    }
    *out = u;
    return true;
}

namespace {

// The texel SDL samples at the pixel centre p (in half pixels) between sides a2 and b2 (in half
// pixels too) that sample sa and sb: the exact value there, rounded down.
inline int texelAt(int64_t sa, int64_t sb, int64_t a2, int64_t b2, int64_t p) {
    // Sides in doubled units make pixel centres odd integers, so no fractions are needed. For
    // texels 0 to 3 over pixels 10 to 14, a2 is 20 and b2 is 28; pixel 11 has p = 23, giving 9 / 8
    // = 1. den is not zero because drawUpright drops empty rectangles first.
    int64_t num = sa * (b2 - p) + sb * (p - a2), den = b2 - a2;
    if (den < 0) num = -num, den = -den;
    return int(num / den);
}

// The arithmetic of SDL's software blitters (straight alpha, premultiplied on the way, every
// division by 255 rounding down); tint and opacity multiply first.
template <Blend B, bool Modulated>
inline void blendPixel(uint8_t* d, const Target& t, const uint8_t* s, uint32_t mr, uint32_t mg, uint32_t mb,
                       uint32_t ma) {
    uint32_t r = s[0], g = s[1], b = s[2], a = s[3];
    if (Modulated) {
        r = r * mr / 255, g = g * mg / 255, b = b * mb / 255;
        a = a * ma / 255;
    }
    const bool keepsAlpha = t.a >= 0;
    if (B == Blend::None) {
        d[t.r] = uint8_t(r), d[t.g] = uint8_t(g), d[t.b] = uint8_t(b);
        // The four byte offsets add up to 6, so 6 minus the three colour offsets finds the unused
        // byte of a target without alpha: 2, 1, 0 gives 3. It is set to 0.
        d[keepsAlpha ? t.a : 6 - t.r - t.g - t.b] = keepsAlpha ? uint8_t(a) : 0;
        return;
    }
    // Source alpha plays no part in this mode, and the target's alpha is kept.
    if (B == Blend::Mod) {
        d[t.r] = uint8_t(r * d[t.r] / 255), d[t.g] = uint8_t(g * d[t.g] / 255), d[t.b] = uint8_t(b * d[t.b] / 255);
        if (!keepsAlpha) d[6 - t.r - t.g - t.b] = 0;
        return;
    }
    if (a == 0) return;  // leaves the pixel as it is, in both modes
    if (a < 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
    if (B == Blend::Add) {
        d[t.r] = uint8_t(std::min(255u, r + d[t.r]));
        d[t.g] = uint8_t(std::min(255u, g + d[t.g]));
        d[t.b] = uint8_t(std::min(255u, b + d[t.b]));
        if (!keepsAlpha) d[6 - t.r - t.g - t.b] = 0;
        return;
    }
    // Each premultiplied channel is at most a, and the target's share at most 255 - a, so the sum
    // fits a byte without clamping. With a = 128, source 200 over 100 gives 100 + 49 = 149.
    const uint32_t k = 255 - a;
    d[t.r] = uint8_t(r + k * d[t.r] / 255), d[t.g] = uint8_t(g + k * d[t.g] / 255), d[t.b] = uint8_t(b + k * d[t.b] / 255);
    if (keepsAlpha) d[t.a] = uint8_t(a + k * d[t.a] / 255);
    else d[6 - t.r - t.g - t.b] = 0;
}

template <Blend B, bool Modulated>
void drawRows(const Target& t, const Picture& p, const UprightQuad& q, int left, int right, int top, int bottom,
              const std::vector<int>& columns) {
    const uint32_t mr = q.color.r, mg = q.color.g, mb = q.color.b, ma = q.color.a;
    const int n = right - left;
    // Only when the target has the picture's own byte order can an opaque texel be copied as four
    // bytes.
    const bool rgbaOrder = t.r == 0 && t.g == 1 && t.b == 2 && t.a == 3;
    for (int y = top; y < bottom; ++y) {
        // The clamp keeps the row inside the picture, since the quad's texels were checked against
        // the upload size and not against p.
        const int ty = std::min(texelAt(q.va, q.vb, 2 * int64_t(q.ya), 2 * int64_t(q.yb), 2 * int64_t(y) + 1), p.height - 1);
        const uint8_t* row = p.rgba + size_t(ty) * size_t(p.width) * 4;
        uint8_t* d = t.pixels + size_t(y) * size_t(t.pitch) + size_t(left) * 4;
        if (B == Blend::Alpha && !Modulated && rgbaOrder) {
            // Most texels of a sprite are clear or opaque: left alone, or copied.
            for (int i = 0; i < n; ++i, d += 4) {
                const uint8_t* s = row + columns[size_t(i)];
                if (s[3] == 255) std::memcpy(d, s, 4);
                else if (s[3] != 0) blendPixel<B, false>(d, t, s, 255, 255, 255, 255);
            }
            continue;
        }
        for (int i = 0; i < n; ++i, d += 4) blendPixel<B, Modulated>(d, t, row + columns[size_t(i)], mr, mg, mb, ma);
    }
}

template <Blend B>
void drawRows(const Target& t, const Picture& p, const UprightQuad& q, int left, int right, int top, int bottom,
              const std::vector<int>& columns) {
    // The AND is 255 only if all four values are 255, so a single 254 selects the tinted loop.
    // Deciding here spares each pixel the test.
    const bool modulated = (q.color.r & q.color.g & q.color.b & q.color.a) != 255;
    if (modulated) drawRows<B, true>(t, p, q, left, right, top, bottom, columns);
    else drawRows<B, false>(t, p, q, left, right, top, bottom, columns);
}

void fill(const Target& t, RgbaColor c, int left, int right, int top, int bottom) {
    // Starting from zero leaves the unused byte at 0 on targets without alpha, as Blend::None does
    // in blendPixel.
    uint8_t px[4] = {0, 0, 0, 0};
    px[t.r] = c.r, px[t.g] = c.g, px[t.b] = c.b;
    if (t.a >= 0) px[t.a] = c.a;
    for (int y = top; y < bottom; ++y) {
        uint8_t* d = t.pixels + size_t(y) * size_t(t.pitch) + size_t(left) * 4;
        for (int x = left; x < right; ++x, d += 4) std::memcpy(d, px, 4);
    }
}

}  // namespace

void drawUpright(const Target& t, const Picture& p, Blend blend, const UprightQuad& q) {
    if (!t.valid()) return;
    const int left = std::max(0, std::min(q.xa, q.xb)), right = std::min(t.width, std::max(q.xa, q.xb));
    const int top = std::max(0, std::min(q.ya, q.yb)), bottom = std::min(t.height, std::max(q.ya, q.yb));
    if (left >= right || top >= bottom) return;
    // With no picture, only Blend::None draws, as a solid rectangle; the other modes leave the
    // target alone.
    if (!p.rgba) {
        if (blend == Blend::None) fill(t, q.color, left, right, top, bottom);
        return;
    }
    if (p.width <= 0 || p.height <= 0) return;
    // Kept per thread so its memory is reused between calls; every entry in use is rewritten
    // below. Entries are byte offsets, hence the factor 4. They are computed from the unclipped
    // sides, so clipping does not shift the picture: with sides -10 and 10 and texels 0 to 19,
    // pixel 0 takes texel 399 / 40 = 9.
    static thread_local std::vector<int> columns;
    columns.resize(size_t(right - left));
    for (int x = left; x < right; ++x)
        columns[size_t(x - left)] =
            4 * std::min(texelAt(q.ua, q.ub, 2 * int64_t(q.xa), 2 * int64_t(q.xb), 2 * int64_t(x) + 1), p.width - 1);
    switch (blend) {
        case Blend::None: drawRows<Blend::None>(t, p, q, left, right, top, bottom, columns); break;
        case Blend::Alpha: drawRows<Blend::Alpha>(t, p, q, left, right, top, bottom, columns); break;
        case Blend::Add: drawRows<Blend::Add>(t, p, q, left, right, top, bottom, columns); break;
        case Blend::Mod: drawRows<Blend::Mod>(t, p, q, left, right, top, bottom, columns); break;
    }
}

}  // namespace engine::software

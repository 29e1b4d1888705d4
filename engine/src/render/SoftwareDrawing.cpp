#include "SoftwareDrawing.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine::software {

Target targetFor(SDL_Surface* surface) {
    Target t;
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface)) return t;
    const SDL_PixelFormat* f = surface->format;
    auto byteOf = [](uint32_t mask, int shift, int loss) {
        return mask && loss == 0 && shift % 8 == 0 && (mask >> shift) == 0xff ? shift / 8 : -1;
    };
    if (f->BytesPerPixel != 4 || SDL_BYTEORDER != SDL_LIL_ENDIAN) return t;
    const int r = byteOf(f->Rmask, f->Rshift, f->Rloss), g = byteOf(f->Gmask, f->Gshift, f->Gloss);
    const int b = byteOf(f->Bmask, f->Bshift, f->Bloss), a = f->Amask ? byteOf(f->Amask, f->Ashift, f->Aloss) : -1;
    // Red and blue at the ends of the first three bytes, in either order; alpha or nothing last.
    if (g != 1 || !((r == 0 && b == 2) || (r == 2 && b == 0)) || (f->Amask && a != 3)) return t;
    t.pixels = static_cast<uint8_t*>(surface->pixels);
    t.pitch = surface->pitch;
    t.width = surface->w;
    t.height = surface->h;
    t.r = r, t.g = g, t.b = b, t.a = a;
    return t;
}

bool uprightQuadFor(const Corner* q, int uploadWide, int uploadHigh, UprightQuad* out) {
    const Corner &tl = q[0], &bl = q[1], &tr = q[2], &br = q[3];
    for (int i = 1; i < 4; ++i)
        if (q[i].r != tl.r || q[i].g != tl.g || q[i].b != tl.b || q[i].a != tl.a) return false;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(q[i].x) < 1e6f && std::fabs(q[i].y) < 1e6f)) return false;
    // SDL truncates positions to whole pixels and texture coordinates to whole texels.
    auto px = [](float p) { return int(p); };
    if (px(tl.x) != px(bl.x) || px(tr.x) != px(br.x) || px(tl.y) != px(tr.y) || px(bl.y) != px(br.y)) return false;
    UprightQuad u;
    u.xa = px(tl.x), u.xb = px(tr.x), u.ya = px(tl.y), u.yb = px(bl.y);
    u.color = {tl.r, tl.g, tl.b, tl.a};
    if (uploadWide > 0 && uploadHigh > 0) {
        auto sx = [&](const Corner& c) { return int(c.u * float(uploadWide)); };
        auto sy = [&](const Corner& c) { return int(c.v * float(uploadHigh)); };
        if (sx(tl) == sx(bl) && sx(tr) == sx(br) && sy(tl) == sy(tr) && sy(bl) == sy(br)) {
            u.ua = sx(tl), u.ub = sx(tr), u.va = sy(tl), u.vb = sy(bl);
        } else if (sx(tl) == sx(tr) && sx(bl) == sx(br) && sy(tl) == sy(bl) && sy(tr) == sy(br)) {
            // A frame kept turned a quarter in its sheet.
            u.transposed = true;
            u.ua = sx(tl), u.ub = sx(bl), u.va = sy(tl), u.vb = sy(tr);
        } else {
            return false;
        }
        // Each of the two triangles samples up to one texel short of its largest coordinate.
        if (u.ua != u.ub) --(u.ua > u.ub ? u.ua : u.ub);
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
    int64_t num = sa * (b2 - p) + sb * (p - a2), den = b2 - a2;
    if (den < 0) num = -num, den = -den;
    return int(num / den);
}

// Two pixels a vector, a channel a 16-bit lane, with the alpha (or unused) byte fourth: the
// byte order of every 32-bit target the copy path draws into quickly.
typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef uint8_t Bytes __attribute__((vector_size(8)));

constexpr Lanes kColourLanes = {0xffff, 0xffff, 0xffff, 0, 0xffff, 0xffff, 0xffff, 0};

// x / 255 rounded down, exact for every product of two bytes.
inline Lanes div255(Lanes x) { return (x + 1 + (x >> 8)) >> 8; }

inline Lanes load(const uint8_t* p) {
    Bytes b;
    std::memcpy(&b, p, sizeof b);
    return __builtin_convertvector(b, Lanes);
}

inline void store(uint8_t* p, Lanes x) {
    const Bytes b = __builtin_convertvector(x, Bytes);
    std::memcpy(p, &b, sizeof b);
}

inline Lanes alphaOf(Lanes x) { return __builtin_shufflevector(x, x, 3, 3, 3, 3, 7, 7, 7, 7); }

// The arithmetic of SDL's software blitters on two pixels: tint and opacity multiply first,
// straight alpha is premultiplied on the way, every division by 255 rounds down.
template <Blend B, bool Modulated>
inline Lanes blend2(Lanes s, Lanes d, Lanes mod, bool keepsAlpha) {
    if (Modulated) s = div255(s * mod);
    Lanes out;
    if (B == Blend::None) {
        out = s;
    } else if (B == Blend::Mod) {
        out = kColourLanes ? div255(s * d) : d;
    } else {
        const Lanes a = alphaOf(s);
        const Lanes premultiplied = kColourLanes ? div255(s * a) : s;
        if (B == Blend::Add) {
            const Lanes sum = premultiplied + d;
            out = kColourLanes ? (sum > 255 ? Lanes{} + 255 : sum) : d;
        } else {
            out = premultiplied + div255((255 - a) * d);
        }
    }
    return keepsAlpha ? out : out & kColourLanes;
}

template <Blend B, bool Modulated>
inline void blendPair(uint8_t* d, const uint8_t* s, Lanes mod, bool keepsAlpha) {
    if (B == Blend::Alpha || B == Blend::Add) {
        // Most texels of a sprite are clear or opaque: left alone, or (unblended) copied.
        uint64_t pair;
        std::memcpy(&pair, s, 8);
        const uint64_t alphas = pair & 0xff000000ff000000ull;
        if (alphas == 0) return;
        if (B == Blend::Alpha && !Modulated && alphas == 0xff000000ff000000ull && keepsAlpha) {
            std::memcpy(d, &pair, 8);
            return;
        }
    }
    store(d, blend2<B, Modulated>(load(s), load(d), mod, keepsAlpha));
}

template <Blend B, bool Modulated>
void blendSpan(uint8_t* d, const uint8_t* s, int n, Lanes mod, bool keepsAlpha) {
    int i = 0;
    for (; i + 2 <= n; i += 2) blendPair<B, Modulated>(d + i * 4, s + i * 4, mod, keepsAlpha);
    if (i < n) {
        uint8_t sTail[8] = {}, dTail[8] = {};
        std::memcpy(sTail, s + i * 4, 4);
        std::memcpy(dTail, d + i * 4, 4);
        store(dTail, blend2<B, Modulated>(load(sTail), load(dTail), mod, keepsAlpha));
        std::memcpy(d + i * 4, dTail, 4);
    }
}

// Channel bytes of a texel in the target's order (red and blue change places for BGRA).
inline uint32_t inTargetOrder(uint32_t rgba, bool swapRedBlue) {
    return swapRedBlue ? (rgba & 0xff00ff00u) | ((rgba & 0xffu) << 16) | ((rgba >> 16) & 0xffu) : rgba;
}

template <Blend B, bool Modulated>
void drawRows(const Target& t, const Picture& p, const UprightQuad& q, int left, int right, int top, int bottom,
              const std::vector<int>& columns) {
    const bool swapRedBlue = t.r == 2;
    const uint8_t m[4] = {swapRedBlue ? q.color.b : q.color.r, q.color.g, swapRedBlue ? q.color.r : q.color.b, q.color.a};
    Lanes mod;
    for (int i = 0; i < 8; ++i) mod[i] = m[i % 4];
    const int n = right - left;
    // Unscaled and in the target's order, a row of texels is read where it lies; else it is
    // gathered first.
    bool inPlace = !swapRedBlue;
    for (int i = 1; i < n && inPlace; ++i) inPlace = columns[size_t(i)] == columns[0] + 4 * i;
    static thread_local std::vector<uint32_t> gathered;
    gathered.resize(size_t(n));
    for (int y = top; y < bottom; ++y) {
        const int64_t ya = 2 * int64_t(q.ya), yb = 2 * int64_t(q.yb), at = 2 * int64_t(y) + 1;
        const uint8_t* row = p.rgba + (q.transposed ? size_t(std::min(texelAt(q.ua, q.ub, ya, yb, at), p.width - 1)) * 4
                                                    : size_t(std::min(texelAt(q.va, q.vb, ya, yb, at), p.height - 1)) *
                                                          size_t(p.pitch));
        const uint8_t* src = row + columns[0];
        if (!inPlace) {
            for (int i = 0; i < n; ++i) {
                uint32_t texel;
                std::memcpy(&texel, row + columns[size_t(i)], 4);
                gathered[size_t(i)] = inTargetOrder(texel, swapRedBlue);
            }
            src = reinterpret_cast<const uint8_t*>(gathered.data());
        }
        blendSpan<B, Modulated>(t.pixels + size_t(y) * size_t(t.pitch) + size_t(left) * 4, src, n, mod, t.a >= 0);
    }
}

template <Blend B>
void drawRows(const Target& t, const Picture& p, const UprightQuad& q, int left, int right, int top, int bottom,
              const std::vector<int>& columns) {
    const bool modulated = (q.color.r & q.color.g & q.color.b & q.color.a) != 255;
    if (modulated) drawRows<B, true>(t, p, q, left, right, top, bottom, columns);
    else drawRows<B, false>(t, p, q, left, right, top, bottom, columns);
}

void fill(const Target& t, RgbaColor c, int left, int right, int top, int bottom) {
    uint8_t px[4] = {0, 0, 0, 0};
    px[t.r] = c.r, px[t.g] = c.g, px[t.b] = c.b;
    if (t.a >= 0) px[t.a] = c.a;
    for (int y = top; y < bottom; ++y) {
        uint8_t* d = t.pixels + size_t(y) * size_t(t.pitch) + size_t(left) * 4;
        for (int x = left; x < right; ++x, d += 4) std::memcpy(d, px, 4);
    }
}

}  // namespace

namespace {

// x / d rounded down, for d > 0.
inline int64_t floorDiv(int64_t x, int64_t d) { return x >= 0 ? x / d : -((-x + d - 1) / d); }

// A texel coordinate along a row: floor(n / area), stepped without dividing.
struct Stepper {
    int64_t q = 0, r = 0, dq = 0, dr = 0, area = 1;
    void setUp(int64_t step, int64_t a) { area = a, dq = floorDiv(step, a), dr = step - dq * a; }
    void start(int64_t n) { q = floorDiv(n, area), r = n - q * area; }
    void next() {
        // Without a branch: which way it goes is as good as random along a turned edge.
        q += dq, r += dr;
        const int64_t over = (area - 1 - r) >> 63;  // all ones once r reaches area
        q -= over, r -= area & over;
    }
};

// A triangle as SDL_SW_BlitTriangle sets it up: corners in half pixels, texels, its edge
// functions stepped per pixel and per row, their biases for the top-left rule.
struct TriangleSetup {
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels scanned, clipped to the target
    int64_t area = 0;
    int64_t w[3] = {}, stepX[3] = {}, stepY[3] = {}, bias[3] = {};  // w at (left, top)
    int64_t su[3] = {}, sv[3] = {};  // s0 - s2, s1 - s2, s2 * area, per axis
    Stepper u, v;                     // their steps along a row
};

inline int64_t crossOf(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool setUpTriangle(const Corner* c, int uploadWide, int uploadHigh, int targetW, int targetH, TriangleSetup* out) {
    int64_t dx[3], dy[3], sx[3], sy[3];
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(c[i].x) < 1e6f && std::fabs(c[i].y) < 1e6f)) return false;
        dx[i] = int64_t(int(c[i].x)) * 2, dy[i] = int64_t(int(c[i].y)) * 2;
        sx[i] = int(c[i].u * float(uploadWide)), sy[i] = int(c[i].v * float(uploadHigh));
    }
    TriangleSetup t;
    const int64_t signedArea = crossOf(dx[0], dy[0], dx[1], dy[1], dx[2], dy[2]);
    if (signedArea == 0 || std::llabs(signedArea) > (int64_t(1) << 30)) return signedArea == 0;
    // The texel coordinates reach one short of their largest value.
    const int64_t maxU = std::max({sx[0], sx[1], sx[2]}), maxV = std::max({sy[0], sy[1], sy[2]});
    const bool wideU = maxU > std::min({sx[0], sx[1], sx[2]}), wideV = maxV > std::min({sy[0], sy[1], sy[2]});
    for (int i = 0; i < 3; ++i) {
        if (wideU && sx[i] == maxU) --sx[i];
        if (wideV && sy[i] == maxV) --sy[i];
        if (sx[i] < 0 || sy[i] < 0 || sx[i] >= uploadWide || sy[i] >= uploadHigh) return false;
    }
    const int64_t x0 = std::min({dx[0], dx[1], dx[2]}) / 2, x1 = std::max({dx[0], dx[1], dx[2]}) / 2;
    const int64_t y0 = std::min({dy[0], dy[1], dy[2]}) / 2, y1 = std::max({dy[0], dy[1], dy[2]}) / 2;
    t.left = int(std::max<int64_t>(x0, 0)), t.right = int(std::min<int64_t>(x1, targetW));
    t.top = int(std::max<int64_t>(y0, 0)), t.bottom = int(std::min<int64_t>(y1, targetH));
    const bool clockwise = signedArea > 0;
    t.area = std::llabs(signedArea);
    const int sign = clockwise ? 1 : -1;
    // Edge k runs between the other two corners, as SDL numbers them.
    const int from[3] = {1, 2, 0}, to[3] = {2, 0, 1};
    const int64_t px = 2 * int64_t(t.left) + 1, py = 2 * int64_t(t.top) + 1;
    for (int k = 0; k < 3; ++k) {
        const int a = from[k], b = to[k];
        t.stepX[k] = sign * (dy[a] - dy[b]) * 2;
        t.stepY[k] = sign * (dx[b] - dx[a]) * 2;
        t.w[k] = sign * crossOf(dx[a], dy[a], dx[b], dy[b], px, py);
        const bool topLeft = clockwise ? (dy[a] == dy[b] && dx[a] < dx[b]) || dy[b] < dy[a]
                                       : (dy[a] == dy[b] && dx[b] < dx[a]) || dy[a] < dy[b];
        t.bias[k] = topLeft ? 0 : -1;
    }
    // SDL keeps s2 * area in 32 bits: past that it draws garbage, which SDL may as well do itself.
    if (std::llabs(sx[2] * t.area) >= (int64_t(1) << 31) || std::llabs(sy[2] * t.area) >= (int64_t(1) << 31)) return false;
    t.su[0] = sx[0] - sx[2], t.su[1] = sx[1] - sx[2], t.su[2] = sx[2] * t.area;
    t.sv[0] = sy[0] - sy[2], t.sv[1] = sy[1] - sy[2], t.sv[2] = sy[2] * t.area;
    t.u.setUp(t.stepX[0] * t.su[0] + t.stepX[1] * t.su[1], t.area);
    t.v.setUp(t.stepX[0] * t.sv[0] + t.stepX[1] * t.sv[1], t.area);
    *out = t;
    return true;
}


template <Blend B, bool Modulated, bool swapRedBlue, bool keepsAlpha>
void drawTriangleRows(const Target& t, const Picture& p, const TriangleSetup& s, RgbaColor color) {
    const uint8_t m[4] = {swapRedBlue ? color.b : color.r, color.g, swapRedBlue ? color.r : color.b, color.a};
    Lanes mod;
    for (int i = 0; i < 8; ++i) mod[i] = m[i % 4];
    // The pixels of a row inside all three edges (w + bias >= 0 at each) start, or end, at
    // floor((w + bias) / |step across|) of each edge, which is stepped from row to row.
    Stepper edge[3];
    int64_t inside[3];  // w + bias at the left of the row
    for (int k = 0; k < 3; ++k) {
        inside[k] = s.w[k] + s.bias[k];
        if (s.stepX[k] == 0) continue;
        edge[k].setUp(s.stepY[k], std::llabs(s.stepX[k]));
        edge[k].start(inside[k]);
    }
    const uint8_t* const texels = p.rgba;
    const uint32_t rowTexels = uint32_t(p.pitch / 4);
    const size_t pitch = size_t(t.pitch);
    uint8_t* const pixels = t.pixels;
    for (int y = s.top; y < s.bottom; ++y) {
        const int64_t dy = y - s.top;
        int64_t from = 0, to = s.right - s.left;  // [from, to) from the left of the scan
        for (int k = 0; k < 3; ++k) {
            if (s.stepX[k] > 0) from = std::max(from, -edge[k].q);
            else if (s.stepX[k] < 0) to = std::min(to, edge[k].q + 1);
            else if (inside[k] < 0) to = from;
            edge[k].next();
            inside[k] += s.stepY[k];
        }
        if (from >= to) continue;
        const int64_t w0 = s.w[0] + dy * s.stepY[0] + from * s.stepX[0], w1 = s.w[1] + dy * s.stepY[1] + from * s.stepX[1];
        Stepper u = s.u, v = s.v;
        u.start(w0 * s.su[0] + w1 * s.su[1] + s.su[2]);
        v.start(w0 * s.sv[0] + w1 * s.sv[1] + s.sv[2]);
        // Locals, not members: the byte stores below could alias anything else.
        // The texel's place in the upload, stepped with the remainders (in 32 bits: the area is
        // below 2^30, so are they and their sums).
        int32_t ur = int32_t(u.r), vr = int32_t(v.r);
        const int32_t udr = int32_t(u.dr), vdr = int32_t(v.dr), area = int32_t(s.area), rowStep = int32_t(rowTexels);
        int32_t at = int32_t(v.q) * rowStep + int32_t(u.q);
        const int32_t step = int32_t(v.dq) * rowStep + int32_t(u.dq);
        auto fetch = [&] {
            uint32_t texel;
            std::memcpy(&texel, texels + size_t(at) * 4, 4);
            ur += udr, vr += vdr, at += step;
            // Without a branch: which way it goes is as good as random along a turned edge.
            const int32_t uOver = (area - 1 - ur) >> 31, vOver = (area - 1 - vr) >> 31;
            at += (rowStep & vOver) - uOver;
            ur -= area & uOver, vr -= area & vOver;
            return inTargetOrder(texel, swapRedBlue);
        };
        const int n = int(to - from);
        uint8_t* d = pixels + size_t(y) * pitch + size_t(s.left + from) * 4;
        int i = 0;
        for (; i + 2 <= n; i += 2, d += 8) {
            const uint32_t pair[2] = {fetch(), fetch()};
            blendPair<B, Modulated>(d, reinterpret_cast<const uint8_t*>(pair), mod, keepsAlpha);
        }
        if (i < n) {
            const uint32_t one = fetch();
            blendSpan<B, Modulated>(d, reinterpret_cast<const uint8_t*>(&one), 1, mod, keepsAlpha);
        }
    }
}

template <Blend B>
void drawTriangleRows(const Target& t, const Picture& p, const TriangleSetup& s, RgbaColor c) {
    // The inner loop made for each kind of target and tint, so that none of it is decided per pixel.
    const bool modulated = (c.r & c.g & c.b & c.a) != 255, swap = t.r == 2, alpha = t.a >= 0;
    const int kind = (modulated ? 4 : 0) | (swap ? 2 : 0) | (alpha ? 1 : 0);
    switch (kind) {
        case 0: drawTriangleRows<B, false, false, false>(t, p, s, c); break;
        case 1: drawTriangleRows<B, false, false, true>(t, p, s, c); break;
        case 2: drawTriangleRows<B, false, true, false>(t, p, s, c); break;
        case 3: drawTriangleRows<B, false, true, true>(t, p, s, c); break;
        case 4: drawTriangleRows<B, true, false, false>(t, p, s, c); break;
        case 5: drawTriangleRows<B, true, false, true>(t, p, s, c); break;
        case 6: drawTriangleRows<B, true, true, false>(t, p, s, c); break;
        default: drawTriangleRows<B, true, true, true>(t, p, s, c); break;
    }
}

}  // namespace

bool canDrawTriangle(const Corner* c, int uploadWide, int uploadHigh) {
    if (uploadWide <= 0 || uploadHigh <= 0) return false;
    for (int i = 1; i < 3; ++i)
        if (c[i].r != c[0].r || c[i].g != c[0].g || c[i].b != c[0].b || c[i].a != c[0].a) return false;
    TriangleSetup s;
    return setUpTriangle(c, uploadWide, uploadHigh, 1 << 20, 1 << 20, &s);
}

void drawTriangle(const Target& t, const Picture& p, Blend blend, const Corner* c, int uploadWide, int uploadHigh) {
    TriangleSetup s;
    if (!t.valid() || !p.rgba || p.width != uploadWide || p.height != uploadHigh ||
        !setUpTriangle(c, uploadWide, uploadHigh, t.width, t.height, &s) || s.area == 0)
        return;
    const RgbaColor color{c[0].r, c[0].g, c[0].b, c[0].a};
    switch (blend) {
        case Blend::None: drawTriangleRows<Blend::None>(t, p, s, color); break;
        case Blend::Alpha: drawTriangleRows<Blend::Alpha>(t, p, s, color); break;
        case Blend::Add: drawTriangleRows<Blend::Add>(t, p, s, color); break;
        case Blend::Mod: drawTriangleRows<Blend::Mod>(t, p, s, color); break;
    }
}

bool sdlTakesForRectangle(const Corner* q) {
    // SDL_RenderGeometry in software looks at each triangle with the one before it: sharing two
    // corners and making up an upright rectangle of one colour, the two are copied instead.
    // Ours are tl bl tr, then tr bl br.
    const int k[3] = {2, 1, 3}, prev[3] = {0, 1, 2};
    auto x = [&](int i) { return q[i].x; };
    auto y = [&](int i) { return q[i].y; };
    int A, B;
    if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1])) A = x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2]) ? k[0] : k[2];
    else A = x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2]) ? k[1] : k[2];
    if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1])) B = x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2]) ? k[0] : k[2];
    else B = x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2]) ? k[1] : k[2];
    const int C = k[0] != A && k[0] != B ? k[0] : k[1] != A && k[1] != B ? k[1] : k[2];
    const int C2 = prev[0] != A && prev[0] != B ? prev[0] : prev[1] != A && prev[1] != B ? prev[1] : prev[2];
    auto rectangle = [&](int c) { return (x(A) == x(c) && y(B) == y(c)) || (y(A) == y(c) && x(B) == x(c)); };
    auto sameColour = [&](int i) { return q[i].r == q[A].r && q[i].g == q[A].g && q[i].b == q[A].b && q[i].a == q[A].a; };
    return rectangle(C) && rectangle(C2) && sameColour(B) && sameColour(C) && sameColour(C2);
}

void drawUpright(const Target& t, const Picture& p, Blend blend, const UprightQuad& q) {
    if (!t.valid()) return;
    const int left = std::max(0, std::min(q.xa, q.xb)), right = std::min(t.width, std::max(q.xa, q.xb));
    const int top = std::max(0, std::min(q.ya, q.yb)), bottom = std::min(t.height, std::max(q.ya, q.yb));
    if (left >= right || top >= bottom) return;
    if (!p.rgba) {
        if (blend == Blend::None) fill(t, q.color, left, right, top, bottom);
        return;
    }
    if (p.width <= 0 || p.height <= 0) return;
    // Byte offsets of the texel each pixel column reads in its row of texels.
    static thread_local std::vector<int> columns;
    columns.resize(size_t(right - left));
    const int64_t xa = 2 * int64_t(q.xa), xb = 2 * int64_t(q.xb);
    for (int x = left; x < right; ++x) {
        const int64_t at = 2 * int64_t(x) + 1;
        columns[size_t(x - left)] = q.transposed ? std::min(texelAt(q.va, q.vb, xa, xb, at), p.height - 1) * p.pitch
                                                 : 4 * std::min(texelAt(q.ua, q.ub, xa, xb, at), p.width - 1);
    }
    switch (blend) {
        case Blend::None: drawRows<Blend::None>(t, p, q, left, right, top, bottom, columns); break;
        case Blend::Alpha: drawRows<Blend::Alpha>(t, p, q, left, right, top, bottom, columns); break;
        case Blend::Add: drawRows<Blend::Add>(t, p, q, left, right, top, bottom, columns); break;
        case Blend::Mod: drawRows<Blend::Mod>(t, p, q, left, right, top, bottom, columns); break;
    }
}

}  // namespace engine::software

// Geometry and colour value types used throughout the engine. Units are design points
// unless a name says pixels; y grows upward.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Serves both as a position and as a displacement, so the same operators move points and scale
// offsets.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no zero check: dividing by 0 gives infinite or NaN components, so callers must rule
    // out a zero divisor first.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares components exactly, with no tolerance, so two results that differ only by rounding
    // are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Stored as the lower-left corner plus a size; the max and mid edges are computed on each call.
// Nothing normalises a negative size, which would put the max edge below the min edge.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    // All four edges are inclusive: Rect(0, 0, 10, 10) contains (10, 10), and a point on the
    // border shared by two adjacent rects is in both.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis and negates the result. The comparisons are strict, so
        // rects that merely touch intersect: for x ranges 0..10 and 10..20, 10 < 10 is false and
        // no gap is found.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct RgbColor {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const RgbColor&) const = default;
    static const RgbColor WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};
// The constants are defined after the struct because its type is incomplete inside its own body;
// inline lets every source file that includes the header share one definition.
inline constexpr RgbColor RgbColor::WHITE{255, 255, 255};
inline constexpr RgbColor RgbColor::BLACK{0, 0, 0};
inline constexpr RgbColor RgbColor::RED{255, 0, 0};
inline constexpr RgbColor RgbColor::GREEN{0, 255, 0};
inline constexpr RgbColor RgbColor::BLUE{0, 0, 255};
inline constexpr RgbColor RgbColor::YELLOW{255, 255, 0};
inline constexpr RgbColor RgbColor::GRAY{166, 166, 166};

struct RgbaColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const RgbaColor&) const = default;
};

// Colours with float channels 0..1, as particle definitions give them.
struct RgbaColorF {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const RgbaColorF&) const = default;
};

// Blend factors use the numeric values of the GL constants, because particle definitions
// store them that way (770 = source alpha, 771 = one minus source alpha, 1 = one).
struct BlendFunc {
    // The defaults equal ALPHA_NON_PREMULTIPLIED: 770 is 0x302 and 771 is 0x303.
    uint32_t src = 770, dst = 771;
    static constexpr uint32_t ZERO = 0, ONE = 1, SRC_COLOR = 0x300, ONE_MINUS_SRC_COLOR = 0x301,
                              SRC_ALPHA = 0x302, ONE_MINUS_SRC_ALPHA = 0x303, DST_ALPHA = 0x304,
                              ONE_MINUS_DST_ALPHA = 0x305, DST_COLOR = 0x306,
                              ONE_MINUS_DST_COLOR = 0x307;
    constexpr bool operator==(const BlendFunc&) const = default;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED, ALPHA_PREMULTIPLIED, ADDITIVE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA};
// The source factor is ONE because premultiplied colours already carry their alpha; SRC_ALPHA
// would apply it twice and darken translucent edges.
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ other: apply other first, then this.
    constexpr AffineTransform concat(const AffineTransform& o) const {
        // Order matters. With this scaling by 2 and o moving x by 5, tx becomes 2 * 5 + 0 = 10, so
        // x = 1 maps to 2 * 1 + 10 = 12, the same as (1 + 5) * 2.
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane cannot be undone; the identity returned here looks
        // the same as a real identity inverse. Only an exact 0 is caught, so a tiny determinant
        // still yields huge factors.
        if (det == 0) return identity();
        float id = 1.0f / det;
        // The translation is the old one negated and passed through the inverted matrix. For a = d
        // = 2, tx = 10: det = 4, the new a is 0.5 and the new tx is -20 * 0.25 = -5, taking 12
        // back to 1.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
};

}  // namespace engine

/*
 * Wraps a cairo image surface with its drawing context, converts its pixels to and from straight
 * RGBA bytes, and draws shapes, shading and text on any cairo context. The path functions only
 * append a closed outline to the current path; the shading functions call such a function, then
 * fill and stroke the result. Text goes through one chain: choose the font, measure, place by ink
 * and cap height, then stroke and fill. Painting helpers wrap their work in save and restore, but
 * cairo does not save the current path, so they start and clear paths explicitly.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// Null checks matter because a moved-from canvas has both pointers cleared. The context holds its
// own reference to the surface, so dropping both releases the pixels.
Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

// Ownership passes to the new object. The source keeps its width and height but has no surface or
// context, so it is fit only for destruction or assignment.
Canvas::Canvas(Canvas&& o) noexcept
    : width_(o.width_), height_(o.height_), surface_(o.surface_), cr_(o.cr_) {
    o.surface_ = nullptr;
    o.cr_ = nullptr;
}

Canvas& Canvas::operator=(Canvas&& o) noexcept {
    // Without the self-assignment check, the surface and context would be released and then taken
    // again as dangling pointers.
    if (this != &o) {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        width_ = o.width_;
        height_ = o.height_;
        surface_ = o.surface_;
        cr_ = o.cr_;
        o.surface_ = nullptr;
        o.cr_ = nullptr;
    }
    return *this;
}

std::vector<uint8_t> Canvas::rgba() const {
    // Cairo may hold pending drawing, which has to reach the image memory before it is read
    // directly.
    cairo_surface_flush(surface_);
    // Widening to size_t first makes the whole product size_t, so a large picture does not
    // overflow int.
    std::vector<uint8_t> out(size_t(width_) * height_ * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // Rows are stepped by cairo's stride in bytes, not by width, because cairo decides the row
        // length.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* o = &out[size_t(y) * width_ * 4];
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];
            // ARGB32 is a native-endian 32-bit word with alpha in the top byte, so shifts on the
            // word give the right channels on either byte order.
            unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // cairo keeps premultiplied colour; textures carry straight alpha.
            if (a != 0 && a != 255) {
                // Dividing by alpha undoes the premultiplication, and adding a / 2 rounds to
                // nearest. With a = 128 and r = 64, (16320 + 64) / 128 gives 128. The clamp keeps
                // a channel larger than its alpha from wrapping when cut to a byte.
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            } else if (a == 0) {
                r = g = b = 0;
            }
            o[4 * x] = uint8_t(r);
            o[4 * x + 1] = uint8_t(g);
            o[4 * x + 2] = uint8_t(b);
            o[4 * x + 3] = uint8_t(a);
        }
    }
    return out;
}

// Builds a canvas from straight-alpha bytes, the reverse of rgba(). The vector must hold at least
// width * height * 4 bytes, since its size is not checked. Faint pixels do not survive a round
// trip exactly: with alpha 1, red 200 is stored as 1 and read back as 255.
Canvas Canvas::fromRgba(int width, int height, const std::vector<uint8_t>& rgba) {
    Canvas c(width, height);
    cairo_surface_flush(c.surface_);
    unsigned char* data = cairo_image_surface_get_data(c.surface_);
    int stride = cairo_image_surface_get_stride(c.surface_);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        const uint8_t* in = &rgba[size_t(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            unsigned r = in[4 * x], g = in[4 * x + 1], b = in[4 * x + 2], a = in[4 * x + 3];
            // Premultiplies with rounding, as cairo expects no channel above its alpha. With r =
            // 128 and a = 128, (16384 + 127) / 255 gives 64.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that later drawing does not use
    // stale cached contents.
    cairo_surface_mark_dirty(c.surface_);
    return c;
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Adds four quarter arcs, starting at the top right. cairo_arc draws a line from the current point
// to its own start, which supplies the straight sides.
void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so the arcs cannot overlap. A 10 by 40 box with r
    // = 8 gets r = 5 and becomes a pill.
    r = std::min({r, w / 2, h / 2});
    // Drops the current point, so no stray line joins this shape to whatever was already in the
    // path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void pathCircle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Draws a unit circle under a scaled matrix. Points are transformed as they are added, so
// restoring the matrix leaves the ellipse in place and a later stroke keeps an even pen width.
// Both radii must be non-zero, because a zero scale puts the context into an error state.
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}

void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Y grows downwards, so subtracting a quarter turn puts the first tip at the top when
        // rotation is 0. Tips and notches alternate; with 5 points there are 10 vertices, 36
        // degrees apart.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

namespace {
// A closed polygon whose corners are rounded: each corner a curve from t of the way along the
// edge before it to t of the way along the edge after it, pulled through the corner point.
void pathRoundedCorners(cairo_t* cr, const double* px, const double* py, int n, double t) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < n; ++i) {
        // Adding n before the modulo keeps the index from going negative: for i = 0 and n = 3,
        // prev is 2.
        const int prev = (i + n - 1) % n, next = (i + 1) % n;
        // The curve begins at a and ends at b. Keep t at or below 0.5, or the curves of
        // neighbouring corners would overlap along their shared edge.
        const double ax = px[i] + (px[prev] - px[i]) * t, ay = py[i] + (py[prev] - py[i]) * t;
        const double bx = px[i] + (px[next] - px[i]) * t, by = py[i] + (py[next] - py[i]) * t;
        if (i == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        // Using the corner for both control points pulls the curve close to it without touching.
        // For a corner at (0, 0) with neighbours at (10, 0) and (0, 10) and t = 0.2, it runs from
        // (2, 0) to (0, 2) through (0.25, 0.25).
        cairo_curve_to(cr, px[i], py[i], px[i], py[i], bx, by);
    }
    cairo_close_path(cr);
}
}  // namespace

void pathSoftStar(cairo_t* cr, double cx, double cy, double outer, double inner) {
    // Quadratic-looking corners: each tip is a curve through the tip point.
    const int n = 5;
    // The arrays hold 2 * n vertices, so their size must change along with n.
    double px[10], py[10];
    for (int i = 0; i < 2 * n; ++i) {
        double a = -M_PI / 2 + i * M_PI / n;
        double r = (i % 2 == 0) ? outer : inner;
        px[i] = cx + r * std::cos(a);
        py[i] = cy + r * std::sin(a);
    }
    pathRoundedCorners(cr, px, py, 2 * n, 0.22);
}

// Starts at the bottom point, climbs the left side, crosses the left lobe to the dip at the top
// centre, then returns down the right. The right-hand control points mirror the left ones, so a
// change on one side needs its twin on the other.
void pathHeart(cairo_t* cr, double cx, double cy, double s) {
    double h = s / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + h * 0.95);
    cairo_curve_to(cr, cx - h * 0.35, cy + h * 0.6, cx - h * 1.05, cy + h * 0.15, cx - h * 1.0,
                   cy - h * 0.35);
    cairo_curve_to(cr, cx - h * 0.95, cy - h * 0.95, cx - h * 0.2, cy - h * 1.05, cx,
                   cy - h * 0.5);
    cairo_curve_to(cr, cx + h * 0.2, cy - h * 1.05, cx + h * 0.95, cy - h * 0.95, cx + h * 1.0,
                   cy - h * 0.35);
    cairo_curve_to(cr, cx + h * 1.05, cy + h * 0.15, cx + h * 0.35, cy + h * 0.6, cx,
                   cy + h * 0.95);
    cairo_close_path(cr);
}

void pathDrop(cairo_t* cr, double cx, double cy, double s) {
    double h = s / 2;
    double r = h * 0.62;
    // Places the circle so that its lowest point is exactly cy + h. With s = 100, h is 50, r is 31
    // and the centre lies 19 below cy.
    double by = cy + h - r;  // centre of the round bottom
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - h);
    // The last control point is straight above the arc's start, so the side arrives vertically and
    // meets the round bottom without a kink.
    cairo_curve_to(cr, cx + r * 0.35, by - r * 1.3, cx + r, by - r * 0.8, cx + r, by);
    // With y pointing down, going from 0 to pi passes through the bottom of the circle.
    cairo_arc(cr, cx, by, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, by - r * 0.8, cx - r * 0.35, by - r * 1.3, cx, cy - h);
    cairo_close_path(cr);
}

void pathLeaf(cairo_t* cr, double cx, double cy, double s) {
    // An emerald: an octagon with cut corners, taller than wide.
    double w = s * 0.78, h = s, c = s * 0.24;
    double x0 = cx - w / 2, y0 = cy - h / 2;
    double pts[] = {x0 + c, y0, x0 + w - c, y0, x0 + w, y0 + c, x0 + w, y0 + h - c,
                    x0 + w - c, y0 + h, x0 + c, y0 + h, x0, y0 + h - c, x0, y0 + c};
    pathPolygon(cr, pts, 8);
}

void pathDiamond(cairo_t* cr, double cx, double cy, double w, double h) {
    // A cut gem seen from the side: flat table on top, point at the bottom.
    double pts[] = {cx - w * 0.28, cy - h * 0.5, cx + w * 0.28, cy - h * 0.5, cx + w * 0.5,
                    cy - h * 0.18, cx, cy + h * 0.5, cx - w * 0.5, cy - h * 0.18};
    pathPolygon(cr, pts, 5);
}

void pathTrillion(cairo_t* cr, double cx, double cy, double s) {
    // As tall as the other gems and nearly as wide at its base.
    const double px[3] = {cx, cx + s * 0.5, cx - s * 0.5};
    // The top corner is set higher than half of s because rounding lowers it: with s = 100 the
    // corner is 54 above centre, but the curve peaks at about 49.
    const double py[3] = {cy - s * 0.54, cy + s * 0.46, cy + s * 0.46};
    pathRoundedCorners(cr, px, py, 3, 0.2);
}

// Reads xy as x, y pairs, so it must hold 2 * points values. After the new sub-path there is no
// current point, and the first line_to acts as a move_to.
void pathPolygon(cairo_t* cr, const double* xy, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(cr);
}

void setRgb(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Fills the current path with a vertical gradient fitted to its own extents, lighter above and
// darker below, and keeps the path for the caller.
static void gradientFill(cairo_t* cr, Rgb base, double top, double bottom) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y1, 0, y2);
    Rgb a = base.lighter(0.35), b = base.darker(0.25);
    cairo_pattern_add_color_stop_rgb(p, top, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, bottom, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Paints in layers: gradient, optional sheen, bottom shadow, then outline on top. The path
// function runs three times, or four with gloss, and once under a shifted matrix, so it must add
// the same shape on each call and not reset the matrix.
void shaded(cairo_t* cr, const PathFn& path, Rgb base, double outline, bool gloss) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    gradientFill(cr, base, 0, 1);
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    if (gloss) {
        // A soft sheen on the upper third, clipped to the shape.
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        double w = x2 - x1, h = y2 - y1;
        cairo_save(cr);
        // The sheen ellipse covers 6% to 78% of the width and 6% to 46% of the height. The shape
        // must have a non-zero size here, since these extents become a scale.
        cairo_translate(cr, x1 + w * 0.42, y1 + h * 0.26);
        cairo_scale(cr, w * 0.36, h * 0.2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_fill(cr);
        cairo_restore(cr);
        // The sheen used up the path, so the shape is added again for the shadow's clip.
        cairo_new_path(cr);
        path(cr);
    }
    // Inner shadow along the bottom for volume.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, std::max(2.0, (y2 - y1) * 0.08));
    // Shifting up after the clip is set moves the stroke but not the clip. For a shape 100 tall
    // the stroke is 8 wide and moves up 4, so it darkens the lowest 8 units inside the bottom edge
    // while its top part falls outside the clip.
    cairo_translate(cr, 0, -std::max(1.5, (y2 - y1) * 0.04));
    Rgb d = base.darker(0.35);
    setRgb(cr, d, 0.6);
    cairo_new_path(cr);
    path(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    path(cr);
    if (outline > 0) {
        cairo_set_line_width(cr, outline);
        setRgb(cr, kInk);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

// A gentler variant of shaded() with a two-stop gradient and no sheen or shadow. The path is
// needed once only, since the fill preserves it for the outline.
void flatShaded(cairo_t* cr, const PathFn& path, Rgb base, double outline) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y1, 0, y2);
    Rgb a = base.lighter(0.12), b = base.darker(0.12);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (outline > 0) {
        // A stroke is centred on the edge, so half the outline width lies outside the shape and
        // needs room around it.
        cairo_set_line_width(cr, outline);
        setRgb(cr, kInk);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void outlineOnly(cairo_t* cr, const PathFn& path, double width, Rgb c) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_width(cr, width);
    setRgb(cr, c);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    // The middle stop makes the light fall off faster near the centre. With alpha 0.8 it is 0.36
    // at 45% of the radius and 0 at the rim, so no edge shows.
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void rays(cairo_t* cr, double cx, double cy, double radius, int count, Rgb c, double alpha) {
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    // Each ray takes 45% of its share of the circle. With count = 12 the rays are 30 degrees
    // apart, half is 6.75 degrees and a ray is 13.5 degrees wide.
    double half = M_PI / count * 0.45;
    for (int i = 0; i < count; ++i) {
        double a = i * 2 * M_PI / count;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, radius, a - half, a + half);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Changes the font on the context and does not restore it, so callers that share a context save it
// first.
void selectGameFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    // Greyscale antialiasing with no hinting gives the same pixels whatever the machine's
    // font settings say.
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// Returns the advance width and the font's line height, not the ink size, so the height is the
// same for any text in a given style.
TextExtent measureText(cairo_t* cr, const std::string& text, const TextStyle& st) {
    cairo_save(cr);
    selectGameFont(cr, st.size, st.bold);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_restore(cr);
    return {te.x_advance, fe.ascent + fe.descent, fe.ascent};
}

// Measures with the font currently selected, so selectGameFont must come first. The bearing is
// negative for ink above the baseline, hence the sign change.
static double capHeight(cairo_t* cr) {
    cairo_text_extents_t te;
    cairo_text_extents(cr, "H", &te);
    return -te.y_bearing;
}

static void strokeAndFillText(cairo_t* cr, const std::string& text, double x, double baseline,
                              const TextStyle& st) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
    if (st.outlineWidth > 0) {
        cairo_set_line_width(cr, st.outlineWidth);
        setRgb(cr, st.outline);
        // The outline goes under the fill, which covers its inner half; an outline of 6 shows as 3
        // around the letters.
        cairo_stroke_preserve(cr);
    }
    if (st.gradient) {
        double cap = capHeight(cr);
        // The gradient runs from cap top to baseline for any text, so separate strings in one
        // style shade alike. Descenders lie past the end and take the last colour.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - cap, 0, baseline);
        cairo_pattern_add_color_stop_rgb(p, 0, st.fill.r, st.fill.g, st.fill.b);
        cairo_pattern_add_color_stop_rgb(p, 0.45, st.fill.r, st.fill.g, st.fill.b);
        cairo_pattern_add_color_stop_rgb(p, 1, st.shadeBottom.r, st.shadeBottom.g,
                                         st.shadeBottom.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        setRgb(cr, st.fill);
        cairo_fill(cr);
    }
}

// Centres the ink on cx and the capital height on cy, shrinking the text if it is wider than
// maxWidth. The style is taken by value, so shrinking does not affect the caller.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle st,
              double maxWidth) {
    cairo_save(cr);
    selectGameFont(cr, st.size, st.bold);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    double w = te.width + st.outlineWidth;
    if (w > maxWidth && w > 0) {
        double k = maxWidth / w;
        st.size *= k;
        // The outline shrinks by the square root so that it stays visible on small text: at k =
        // 0.25 a size of 40 becomes 10, but an outline of 8 becomes 4.
        if (st.outlineWidth > 0) st.outlineWidth = std::max(2.5, st.outlineWidth * std::sqrt(k));
        selectGameFont(cr, st.size, st.bold);
        cairo_text_extents(cr, text.c_str(), &te);
    }
    double cap = capHeight(cr);
    // Ink starts x_bearing away from the origin, so that is taken out. With cx = 100, bearing 2
    // and width 40, x is 78 and the ink spans 80 to 120.
    double x = cx - (te.x_bearing + te.width / 2);
    double baseline = cy + cap / 2;
    strokeAndFillText(cr, text, x, baseline, st);
    cairo_restore(cr);
}

// Puts the left edge of the ink at x, before any outline, and never shrinks. The returned ink
// width also leaves out the outline and the trailing advance.
double drawTextLeft(cairo_t* cr, const std::string& text, double x, double cy, TextStyle st) {
    cairo_save(cr);
    selectGameFont(cr, st.size, st.bold);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    double cap = capHeight(cr);
    strokeAndFillText(cr, text, x - te.x_bearing, cy + cap / 2, st);
    cairo_restore(cr);
    return te.width;
}

Canvas textPicture(const std::string& text, const TextStyle& st, double maxWidth) {
    return textLines({text}, st, maxWidth);
}

Canvas textLines(const std::vector<std::string>& lines, const TextStyle& st, double maxWidth,
                 double lineGap) {
    // Measuring needs a context before the final size is known; this small canvas serves only for
    // that, and its size does not limit the extents.
    Canvas probe(4, 4);
    selectGameFont(probe.cr(), st.size, st.bold);
    double widest = 0;
    for (const auto& l : lines) {
        cairo_text_extents_t te;
        cairo_text_extents(probe.cr(), l.c_str(), &te);
        // The extra 4 leaves a margin, and since drawText below is given w - 2, a line that fits
        // is not shrunk. Lines beyond maxWidth are shrunk one by one.
        widest = std::max(widest, te.width + st.outlineWidth + 4);
    }
    double cap = capHeight(probe.cr());
    cairo_font_extents_t fe;
    cairo_font_extents(probe.cr(), &fe);
    int w = int(std::ceil(std::min(widest, maxWidth)));
    double lineH = (fe.ascent + fe.descent) * lineGap;
    int h = int(std::ceil(lineH * lines.size() + st.outlineWidth + 4));
    Canvas c(w, h);
    // Centre of the first line, so that the block is centred. Three lines of height 40 in a
    // picture 130 tall give 25, 65 and 105.
    double y0 = h / 2.0 - lineH * (lines.size() - 1) / 2.0;
    // Shift down a little so that descenders stay inside: caps centred, descent below.
    double shift = (fe.descent - (fe.ascent - cap)) * 0.25;
    for (size_t i = 0; i < lines.size(); ++i)
        drawText(c.cr(), lines[i], w / 2.0, y0 + i * lineH - shift, st, w - 2);
    return c;
}

}  // namespace art

// Ground tilesets for the level maps: per place one picture of 60 x 60 earth tiles in the
// place's palette, plus a Tiled tileset file beside it. Tiles wrap at their edges so that any
// two of them sit side by side without a seam.
//
// Tile ids (0-based, 4 columns): 0 earth, 1 earth with pebbles, 2 earth with the place's
// motif, 3 deep earth, 4 deep earth with pebbles, 5 rocky earth, 6 surface earth (grass or
// sand lip on top), 7 bedrock.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "DataBuilder.h"
#include "engine/base/Log.h"

namespace assetdata {
namespace {

// A sheet is 4 x 2 tiles, 240 x 120 pixels; tile id sits at column id % 4 and row id / 4, so id 6
// starts at (120, 60).
constexpr int kTile = 60;
constexpr int kColumns = 4;
constexpr int kRows = 2;
constexpr double kTau = 6.28318530717958647692;

struct Rgb { double r, g, b; };

// Gives a at t = 0 and b at t = 1, without clamping. Mixing with black darkens: t = 0.35 keeps 65
// % of each channel.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct Palette {
    const char* name;
    Rgb earth, earthDark, deep, pebble, rock, top, bedrock;
    int motif;  // 0 roots, 1 clay bands, 2 shells, 3 sand ripples
};

// The position in this table is part of the output: it sets the number in the file names and the
// random seed, so reordering the entries renames and redraws the tilesets.
const Palette kPalettes[4] = {
    {"Maya", {0.47, 0.31, 0.19}, {0.36, 0.23, 0.14}, {0.30, 0.20, 0.13}, {0.55, 0.56, 0.48},
     {0.46, 0.44, 0.40}, {0.30, 0.60, 0.20}, {0.20, 0.17, 0.15}, 0},
    {"Huaxia", {0.70, 0.53, 0.31}, {0.58, 0.42, 0.24}, {0.50, 0.33, 0.20}, {0.62, 0.58, 0.50},
     {0.52, 0.46, 0.40}, {0.40, 0.58, 0.22}, {0.24, 0.18, 0.15}, 1},
    {"Greece", {0.78, 0.72, 0.60}, {0.66, 0.60, 0.49}, {0.56, 0.52, 0.45}, {0.93, 0.92, 0.88},
     {0.62, 0.62, 0.60}, {0.55, 0.60, 0.30}, {0.27, 0.26, 0.27}, 2},
    // Egypt's open cells show pale sand, so its ground is a darker sandstone to read apart.
    {"Egypt", {0.74, 0.50, 0.28}, {0.62, 0.40, 0.22}, {0.54, 0.35, 0.21}, {0.84, 0.74, 0.58},
     {0.62, 0.52, 0.42}, {0.93, 0.80, 0.52}, {0.30, 0.22, 0.17}, 3},
};

// Smooth noise that repeats every tile: plane waves with whole periods per tile, in many
// directions so that no grid shows.
double tileNoise(double x, double y, uint32_t seed) {
    // The generator restarts from the seed on every call, so all pixels of a tile sample the same
    // set of waves and the result depends only on position and seed.
    double v = 0, total = 0;
    uint32_t s = seed * 2654435761u + 12345u;
    auto next = [&s] {
        // The multiplication wraps at 32 bits by design of the unsigned type; the upper 24 bits
        // divided by 2^24 give a value in [0, 1).
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    };
    for (int k = 0; k < 14; ++k) {
        // Both counts are whole numbers from -4 to 4. That is what makes the noise repeat: moving
        // x by 60 with kx = 2 adds exactly two full turns to the sine.
        const int kx = static_cast<int>(next() * 9) - 4, ky = static_cast<int>(next() * 9) - 4;
        const double phase = next() * kTau;
        // A wave with no direction would be a constant offset, and its amplitude below would
        // divide by zero. The phase is drawn before the skip, so each round uses three numbers
        // either way.
        if (kx == 0 && ky == 0) continue;
        // Slow waves weigh more than fast ones: (1, 0) gets 1, (3, 4) gets 0.2. This gives broad
        // patches with finer detail on top.
        const double amp = 1.0 / std::hypot(kx, ky);
        v += amp * std::sin(kTau * (kx * x + ky * y) / kTile + phase);
        total += amp;
    }
    // total stays 0 only if every wave was skipped.
    return total > 0 ? v / total * 1.6 : 0;  // roughly -1 .. 1
}

// Fixed-sequence random numbers in [0, 1), so that every build draws the same tiles.
class Rng {
public:
    // The seed and the order of calls decide every value, so an extra next() in a drawing routine
    // shifts all the draws after it and changes the picture.
    explicit Rng(uint32_t seed) : s_(seed) {}
    double next() {
        s_ = s_ * 1664525u + 1013904223u;
        return (s_ >> 8) / 16777216.0;
    }

private:
    uint32_t s_;
};

// Fills one tile's pixels with shaded, speckled earth.
void earthPixels(cairo_surface_t* surface, int ox, int oy, Rgb light, Rgb dark, uint32_t seed) {
    // Cairo must finish pending drawing before its pixels are touched directly, and must be told
    // afterwards with mark_dirty that they changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Unlike the waves, the grain runs on through the tile, one number per pixel in row order.
    Rng grain(seed ^ 0xA5A5u);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            // Noise of -1 to 1 becomes 0.15 to 0.85, and the grain then moves it by at most 0.09
            // either way; the clamp catches noise beyond that range.
            double t = 0.5 + 0.35 * tileNoise(x, y, seed);
            t += (grain.next() - 0.5) * 0.18;  // fine grain
            t = std::clamp(t, 0.0, 1.0);
            const Rgb c = mix(dark, light, t);
            // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels
            // and the column offset after it. Alpha is always full, so the premultiplied format
            // needs no scaling of the colours.
            auto px = reinterpret_cast<uint32_t*>(data + (oy + y) * stride) + ox + x;
            auto b = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            *px = 0xFF000000u | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Draws `shape` at (x, y) and again shifted by a tile wherever it crosses an edge.
template <typename F>
void wrapped(cairo_t* cr, double x, double y, double reach, F shape) {
    // Tries the nine positions around the tile and keeps those that touch it. A shape at x = 58
    // with reach 5 is drawn at 58 and at -2, so the part cut off on the right appears on the left.
    // The reach must include the outline, or a copy that only just shows would be dropped.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const double cx = x + dx * kTile, cy = y + dy * kTile;
            if (cx + reach < 0 || cx - reach > kTile || cy + reach < 0 || cy - reach > kTile) continue;
            shape(cx, cy);
        }
}

void pebbles(cairo_t* cr, Rgb colour, int count, double minR, double maxR, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // All random values for a pebble are drawn here, outside the lambda. Drawing them inside
        // would give each wrapped copy its own size and shade, and the halves at opposite edges
        // would no longer match.
        const double x = rng.next() * kTile, y = rng.next() * kTile;
        const double r = minR + rng.next() * (maxR - minR);
        const double squash = 0.65 + rng.next() * 0.3;
        const double shade = 0.85 + rng.next() * 0.25;
        // The extra 2 pixels cover the outline, which extends 0.75 beyond the radius.
        wrapped(cr, x, y, r + 2, [&](double cx, double cy) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, 1, squash);
            cairo_arc(cr, 0, 0, r, 0, kTau);
            // Restoring undoes the squash but keeps the path, so the ellipse stays flattened while
            // its outline is stroked with an even width.
            cairo_restore(cr);
            // The shade can reach almost 1.1, so a pale colour may pass 1; cairo clamps it.
            cairo_set_source_rgb(cr, colour.r * shade, colour.g * shade, colour.b * shade);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0.12, 0.08, 0.05, 0.8);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // Highlight on the upper left.
            cairo_save(cr);
            // The shift is applied before the scale, so its vertical part has to be squashed by
            // hand.
            cairo_translate(cr, cx - r * 0.3, cy - r * 0.3 * squash);
            cairo_scale(cr, 1, squash);
            cairo_arc(cr, 0, 0, r * 0.35, 0, kTau);
            cairo_restore(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_fill(cr);
        });
    }
}

// Paints one place's decoration over the earth already in the tile. It expects the caller to have
// moved the origin to the tile's corner and clipped to it, and leaves the line cap and colours for
// the caller's cairo_restore to undo.
void motif(cairo_t* cr, const Palette& p, uint32_t seed) {
    Rng rng(seed);
    switch (p.motif) {
        case 0:  // roots winding through jungle soil
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int i = 0; i < 2; ++i) {
                // The first root lies at a height of 12 to 20, the second at 42 to 50.
                const double y0 = 12 + 30 * i + rng.next() * 8;
                // Each copy runs from -5 to 65 at the same height, overlapping its neighbours by
                // 10 pixels, so a root that leaves on the right comes in on the left at the same
                // place.
                for (int dx = -1; dx <= 1; ++dx) {
                    cairo_move_to(cr, dx * kTile - 5, y0);
                    cairo_curve_to(cr, dx * kTile + 18, y0 - 10, dx * kTile + 38, y0 + 12, dx * kTile + 65, y0);
                }
                cairo_set_source_rgb(cr, 0.22, 0.14, 0.08);
                cairo_set_line_width(cr, 4.5);
                // The path is kept for a second, narrower stroke: the dark 4.5 line remains
                // visible as an outline around the light 2 line.
                cairo_stroke_preserve(cr);
                cairo_set_source_rgb(cr, 0.55, 0.40, 0.25);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
            break;
        case 1:  // red clay bands across the loess
            for (int i = 0; i < 2; ++i) {
                // Fixed heights and the full tile width make the bands line up from one tile to
                // the next; no random numbers are used here.
                const double y0 = 14 + 28 * i;
                cairo_rectangle(cr, 0, y0, kTile, 7);
                cairo_set_source_rgba(cr, 0.62, 0.26, 0.16, 0.75);
                cairo_fill(cr);
                cairo_rectangle(cr, 0, y0 + 7, kTile, 1.5);
                cairo_set_source_rgba(cr, 0.2, 0.1, 0.05, 0.5);
                cairo_fill(cr);
            }
            break;
        case 2:  // shell fossils in the limestone
            for (int i = 0; i < 3; ++i) {
                // Centres stay within 10 to 50 and radii below 8, so a shell never reaches an edge
                // and needs no wrapped copies.
                const double x = 10 + rng.next() * 40, y = 10 + rng.next() * 40, r = 5 + rng.next() * 3;
                cairo_move_to(cr, x - r, y + r * 0.4);
                for (int k = 0; k <= 6; ++k) {
                    // The angle runs from half a turn to a full turn. As y grows downwards, the
                    // sine there points up: k = 3 gives the vertical rib, k = 0 and 6 the flat
                    // ones.
                    const double a = kTau / 2 * (1 + k / 6.0);
                    cairo_move_to(cr, x, y + r * 0.4);
                    cairo_line_to(cr, x + r * std::cos(a), y + r * 0.4 + r * std::sin(a));
                }
                cairo_set_source_rgba(cr, 0.35, 0.32, 0.27, 0.8);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
                cairo_arc(cr, x, y + r * 0.4, r, kTau / 2, kTau);
                cairo_stroke(cr);
            }
            break;
        default:  // wind ripples in the sand
            for (int i = 0; i < 4; ++i) {
                const double y0 = 8 + 14 * i;
                for (int dx = -1; dx <= 1; ++dx) {
                    cairo_move_to(cr, dx * kTile, y0);
                    // The curve leaves and arrives at y0 with the same slope, 4 up over 15 across,
                    // so neighbouring copies join without a kink.
                    cairo_curve_to(cr, dx * kTile + 15, y0 - 4, dx * kTile + 45, y0 + 4, dx * kTile + 60, y0);
                }
                cairo_set_source_rgba(cr, 0.55, 0.40, 0.22, 0.6);
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
            break;
    }
}

bool writeTileset(const Palette& p, int place, const std::string& dir) {
    const int w = kTile * kColumns, h = kTile * kRows;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Places are 1000 apart, so their tile seeds do not overlap: the first uses 1000 to 1007 for
    // its earth, the second 2000 to 2007.
    const uint32_t seed = 1000u * (place + 1);
    struct TileLook { Rgb light, dark; };
    const Rgb rockDark = mix(p.rock, {0, 0, 0}, 0.35);
    const TileLook looks[8] = {
        {p.earth, p.earthDark}, {p.earth, p.earthDark}, {p.earth, p.earthDark},
        {p.deep, mix(p.deep, {0, 0, 0}, 0.3)}, {p.deep, mix(p.deep, {0, 0, 0}, 0.3)},
        {p.rock, rockDark}, {p.earth, p.earthDark}, {p.bedrock, mix(p.bedrock, {0, 0, 0}, 0.4)},
    };
    // The earth goes down for all tiles first, since it overwrites whole pixels; the vector
    // drawing then goes over it.
    for (int id = 0; id < kColumns * kRows; ++id)
        earthPixels(s, (id % kColumns) * kTile, (id / kColumns) * kTile, looks[id].light, looks[id].dark,
                    seed + id);

    cairo_t* cr = cairo_create(s);
    for (int id = 0; id < kColumns * kRows; ++id) {
        cairo_save(cr);
        cairo_translate(cr, (id % kColumns) * kTile, (id / kColumns) * kTile);
        // The clip keeps wrapped copies and outlines from spilling into the next tile on the
        // sheet. The restore at the end of the loop lifts it again together with the shift.
        cairo_rectangle(cr, 0, 0, kTile, kTile);
        cairo_clip(cr);
        const uint32_t sd = seed + 17 * id;
        switch (id) {
            case 0: pebbles(cr, p.pebble, 2, 1.5, 2.5, sd); break;
            case 1: pebbles(cr, p.pebble, 6, 3, 6, sd); break;
            // The pebbles lie over the motif and take sd + 1, so their positions do not follow the
            // numbers used by the motif.
            case 2: motif(cr, p, sd); pebbles(cr, p.pebble, 2, 2, 3, sd + 1); break;
            case 3: pebbles(cr, mix(p.pebble, {0, 0, 0}, 0.3), 2, 1.5, 2.5, sd); break;
            case 4: pebbles(cr, mix(p.pebble, {0, 0, 0}, 0.25), 6, 3, 6, sd); break;
            case 5: pebbles(cr, mix(p.rock, {1, 1, 1}, 0.25), 5, 7, 11, sd); break;
            case 6: {
                pebbles(cr, p.pebble, 2, 2, 3, sd);
                // A lip of grass (or drifted sand) over the top, drawn in the outline style.
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, 0, 12);
                // A zigzag between 11 and 16 in steps of 5 pixels. Both ends, k = 0 and k = 12,
                // are even and so sit at 11, which lets the lip continue into the next tile.
                for (int k = 0; k <= 12; ++k) cairo_line_to(cr, k * 5.0, (k % 2 ? 16.0 : 11.0));
                cairo_line_to(cr, kTile, 0);
                cairo_close_path(cr);
                cairo_set_source_rgb(cr, p.top.r, p.top.g, p.top.b);
                cairo_fill_preserve(cr);
                cairo_set_source_rgba(cr, 0.1, 0.08, 0.05, 0.85);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                cairo_rectangle(cr, 0, 0, kTile, 4);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
                cairo_fill(cr);
                break;
            }
            case 7: {
                // Cracked bedrock: dark, with a few light cracks that wrap across the edges.
                Rng rng(sd);
                // Each crack is a chain of four segments, with steps of at most 12 pixels along
                // each axis. All three are stroked in one go, so the translucent colour does not
                // build up where they cross.
                for (int k = 0; k < 3; ++k) {
                    double x = rng.next() * kTile, y = rng.next() * kTile;
                    cairo_move_to(cr, x, y);
                    for (int j = 0; j < 4; ++j) {
                        x += (rng.next() - 0.5) * 24;
                        y += (rng.next() - 0.5) * 24;
                        cairo_line_to(cr, x, y);
                    }
                }
                cairo_set_source_rgba(cr, 0.55, 0.5, 0.48, 0.45);
                cairo_set_line_width(cr, 1.4);
                cairo_stroke(cr);
                break;
            }
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);

    char name[32];
    // Names count from 1 while places count from 0; writeTilesetPreview builds the same names to
    // read the pictures back.
    std::snprintf(name, sizeof name, "tiles%d", place + 1);
    const std::string png = dir + "/" + name + ".png";
    cairo_surface_flush(s);
    const cairo_status_t st = cairo_surface_write_to_png(s, png.c_str());
    // Released before the status is checked, so the failure path needs no cleanup of its own.
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        engine::log("asset_data: cannot write %s: %s", png.c_str(), cairo_status_to_string(st));
        return false;
    }

    const std::string tsx = dir + "/" + name + ".tsx";
    FILE* f = std::fopen(tsx.c_str(), "wb");
    if (!f) {
        engine::log("asset_data: cannot write %s", tsx.c_str());
        return false;
    }
    // The image is named without a folder because both files sit in the same directory; the sizes
    // come from the same constants that laid out the sheet.
    std::fprintf(f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"%s\" tilewidth=\"%d\" "
                 "tileheight=\"%d\" tilecount=\"%d\" columns=\"%d\">\n"
                 " <image source=\"%s.png\" width=\"%d\" height=\"%d\"/>\n"
                 "</tileset>\n",
                 p.name, kTile, kTile, kColumns * kRows, kColumns, name, w, h);
    // Buffered text may only reach the disk on closing, so a full disk can show up here first.
    const bool closed = std::fclose(f) == 0;
    if (!closed) engine::log("asset_data: cannot finish writing %s", tsx.c_str());
    return closed;
}

}  // namespace

bool writeTilesets(const BuildPaths& paths) {
    const std::string dir = paths.outDir + "/layer";
    if (!makeDirs(dir)) return false;
    bool ok = true;
    // &= does not short-circuit, so the remaining places are still written after one fails.
    for (int place = 0; place < 4; ++place) ok &= writeTileset(kPalettes[place], place, dir);
    return ok;
}

}  // namespace assetdata

namespace assetdata {

// Each tile repeated 3 x 3, one row per place, so seams and contrast can be checked by eye.
bool writeTilesetPreview(const BuildPaths& paths, const std::string& previewDir) {
    // Works from the PNG files in the output folder rather than drawing the tiles anew, so those
    // must already have been written.
    if (!makeDirs(previewDir)) return false;
    // Three tiles plus a gap of 8 make 188 pixels, and the whole sheet 1504 x 752.
    const int block = kTile * 3 + 8;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, block * kColumns * kRows, block * 4);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_paint(cr);
    bool ok = true;
    for (int place = 0; place < 4; ++place) {
        const std::string path = paths.outDir + "/layer/tiles" + std::to_string(place + 1) + ".png";
        cairo_surface_t* set = cairo_image_surface_create_from_png(path.c_str());
        // Cairo returns a surface object even when reading fails, so the status has to be asked
        // for and the surface is destroyed on both paths.
        if (cairo_surface_status(set) != CAIRO_STATUS_SUCCESS) {
            engine::log("asset_data: preview cannot read %s", path.c_str());
            ok = false;
        } else {
            for (int id = 0; id < kColumns * kRows; ++id)
                for (int k = 0; k < 9; ++k) {
                    const double x = id * block + (k % 3) * kTile, y = place * block + (k / 3) * kTile;
                    cairo_save(cr);
                    cairo_rectangle(cr, x, y, kTile, kTile);
                    cairo_clip(cr);
                    // Places the whole sheet so that the wanted tile falls on (x, y): for id 5 its
                    // origin goes 60 left and 60 up. The clip hides the other tiles.
                    cairo_set_source_surface(cr, set, x - (id % kColumns) * kTile, y - (id / kColumns) * kTile);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
        }
        cairo_surface_destroy(set);
    }
    cairo_destroy(cr);
    const std::string out = previewDir + "/tilesets.png";
    if (cairo_surface_write_to_png(sheet, out.c_str()) != CAIRO_STATUS_SUCCESS) {
        engine::log("asset_data: cannot write %s", out.c_str());
        ok = false;
    }
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace assetdata

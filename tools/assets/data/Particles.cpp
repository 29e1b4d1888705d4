// Writes the particle lists and the small white textures they tint. Settings are sized for
// where the playfield fires them: a blast covers 3 x 3 cells (180 pt), chips and dust one
// 60 pt cell, beams a whole row (480 pt) or the visible column (780 pt).
#include "Particles.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "DataBuilder.h"
#include "engine/asset/Plist.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"

namespace assetdata {
namespace {

constexpr double kTau = 6.28318530717958647692;

// --- textures ------------------------------------------------------------------------------

bool savePng(cairo_surface_t* s, const std::string& path) {
    // Makes sure that pending drawing has reached the pixels before they are written out.
    cairo_surface_flush(s);
    const cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        engine::log("asset_data: cannot write %s: %s", path.c_str(), cairo_status_to_string(st));
        return false;
    }
    return true;
}

// Hands the callback a fresh, fully transparent image, saves what it drew and releases the surface
// whether or not saving worked. The textures are white or grey because particles multiply them
// with their own colour.
bool drawTexture(const std::string& path, int w, int h, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    draw(cr);
    cairo_destroy(cr);
    const bool ok = savePng(s, path);
    cairo_surface_destroy(s);
    return ok;
}

// Soft round glow: fire, trails, embers.
void softDot(cairo_t* cr) {
    // The radius is half of the 32 px image, so the glow reaches alpha 0 exactly at the edges and
    // no square outline shows. Drawing for another size means changing these numbers together with
    // the entry in textures().
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(g, 0.0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1.0, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Four-pointed twinkle with a bright core: sparkles and sparks.
void spark(cairo_t* cr) {
    // The origin moves to the centre of the 32 px image, so that the rotation below turns the star
    // about its own middle.
    cairo_translate(cr, 16, 16);
    // The outline looks the same after a quarter turn, so the second pass lands on the first and
    // makes the star denser: two layers at alpha 0.85 give about 0.98.
    for (int arm = 0; arm < 2; ++arm) {
        cairo_save(cr);
        cairo_rotate(cr, arm * kTau / 4);
        cairo_move_to(cr, -16, 0);
        cairo_curve_to(cr, -4, 1.5, -1.5, 4, 0, 16);
        cairo_curve_to(cr, 1.5, 4, 4, 1.5, 16, 0);
        cairo_curve_to(cr, 4, -1.5, 1.5, -4, 0, -16);
        cairo_curve_to(cr, -1.5, -4, -4, -1.5, -16, 0);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The core ends at radius 9, well inside the tips at 16, so the points stay thin.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 9);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// An angular stone chip with a lit face and a dark outline; pale so the tint gives its colour.
void chip(cairo_t* cr) {
    // The corners lie between 3 and 28 in the 32 px image, which leaves room for the outline, 1 px
    // of which falls outside the shape.
    const double pts[][2] = {{5, 11}, {12, 3}, {22, 5}, {27, 14}, {23, 25}, {12, 28}, {4, 21}};
    auto outline = [&] {
        cairo_move_to(cr, pts[0][0], pts[0][1]);
        for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
        cairo_close_path(cr);
    };
    outline();
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
    // Keeps the path, so that the stroke below follows the same shape without building it again.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_stroke(cr);
    // Upper-left facet catches the light.
    cairo_move_to(cr, 7, 11);
    cairo_line_to(cr, 12, 5);
    cairo_line_to(cr, 21, 7);
    cairo_line_to(cr, 15, 15);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // Lower-right facet in shade.
    cairo_move_to(cr, 15, 15);
    cairo_line_to(cr, 25, 15);
    cairo_line_to(cr, 22, 24);
    cairo_line_to(cr, 12, 26);
    cairo_close_path(cr);
    // The greys survive the tint as shading: with a red of 0.76, as in stone2, this facet comes
    // out near 0.50 and the white one at 0.76.
    cairo_set_source_rgb(cr, 0.66, 0.66, 0.66);
    cairo_fill(cr);
}

// A lumpy cloud of soft circles: dust and smoke.
void puff(cairo_t* cr) {
    // Centre x, centre y and radius of each circle. With their radii they stay between 6 and 59 in
    // the 64 px image, so no circle is cut off at an edge.
    const double blobs[][3] = {{32, 34, 20}, {20, 30, 14}, {44, 28, 15}, {30, 20, 13}, {40, 42, 13}, {22, 42, 11}};
    // Overlapping circles add up in alpha without exceeding 1: two centres at 0.55 on top of each
    // other would give about 0.80. That is what makes the middle denser than the rim.
    for (const auto& b : blobs) {
        cairo_pattern_t* g = cairo_pattern_create_radial(b[0], b[1], 0, b[0], b[1], b[2]);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
}

// A streak of light across the middle, tapering to both ends. The quad is square, so the band
// is thin and the ends fade to nothing: overlapping quads join into one beam.
void beam(cairo_t* cr, bool vertical) {
    // Pixels are written straight into the image without a bounds check, so this must agree with
    // the size 64 given for both beams in textures().
    const int n = 64;
    cairo_surface_t* target = cairo_get_target(cr);
    // Needed before touching the pixels directly; cairo_surface_mark_dirty at the end then tells
    // cairo that they have changed.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    // Rows are addressed through the stride, in bytes, because a row may be longer in memory than
    // its visible pixels.
    const int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Measured at pixel centres, so it runs from -0.984 to 0.984 and does not touch -1 or
            // 1. The cosine below therefore stays positive, which a power of 0.6 needs.
            const double along = ((vertical ? y : x) + 0.5) / n * 2 - 1;   // -1 .. 1
            const double across = ((vertical ? x : y) + 0.5) - n / 2.0;     // px from centre
            // The power below 1 keeps the streak bright for longer before it drops: halfway to an
            // end the cosine is 0.71 but the taper still 0.81.
            const double taper = std::pow(std::cos(along * kTau / 4), 0.6);
            // A narrow bell curve for the bright line, 2.2 px wide in standard deviation, and
            // below it a wider and weaker one of 7 px for the halo.
            const double core = std::exp(-across * across / (2 * 2.2 * 2.2));
            const double glow = 0.45 * std::exp(-across * across / (2 * 7.0 * 7.0));
            // In the middle, core and glow add up to about 1.42, so the sum is cut at 1; more
            // would overflow the 8 bits of a channel.
            const double a = std::min(1.0, taper * (core + glow));
            const auto v = static_cast<uint32_t>(std::lround(a * 255));
            // Premultiplied white.
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = (v << 24) | (v << 16) | (v << 8) | v;
        }
    }
    cairo_surface_mark_dirty(target);
}

// One square texture and the function that draws it. The file name is what emitters refer to in
// their texture field, so a rename has to be made in both places.
struct Texture {
    const char* file;
    int size;
    std::function<void(cairo_t*)> draw;
};

const std::vector<Texture>& textures() {
    static const std::vector<Texture> list = {
        {"soft_dot.png", 32, softDot},
        {"spark.png", 32, spark},
        {"chip.png", 32, chip},
        {"puff.png", 64, puff},
        {"beam_h.png", 64, [](cairo_t* cr) { beam(cr, false); }},
        {"beam_v.png", 64, [](cairo_t* cr) { beam(cr, true); }},
    };
    return list;
}

// --- emitters ------------------------------------------------------------------------------

Emitter base(const char* name, const char* texture, bool additive) {
    // Sets only what each effect must choose; a field that makeEmitters does not assign keeps the
    // default that Emitter gives it.
    Emitter e;
    e.name = name;
    e.texture = texture;
    e.additive = additive;
    return e;
}

// Builds the effects in code. A spread field such as speedVar is the largest deviation to either
// side, so speed 260 with 80 means 180 to 340, and an angleVar of 180 sends particles in every
// direction. The preview fields steer the review pictures only and are not written by toPlist.
std::vector<Emitter> makeEmitters() {
    std::vector<Emitter> list;

    // Bomb: a fireball, a smoke cloud and a spray of sparks, together about three cells wide.
    Emitter fire = base("bomb1", "soft_dot.png", true);
    // The short duration makes this a burst: at about 578 particles a second, 0.12 s yields some
    // 70, far below the cap of 260. Changing maxParticles or life changes the rate and so the
    // density.
    fire.maxParticles = 260; fire.life = 0.45f; fire.lifeVar = 0.15f; fire.duration = 0.12f;
    fire.angleVar = 180; fire.posVarX = fire.posVarY = 15;
    // The negative radial value brakes the sparks of the fireball. One with speed 260 covers about
    // 85 pt in its 0.45 s, close to the 90 pt from the centre of a 3 x 3 blast to its edge.
    fire.speed = 260; fire.speedVar = 80; fire.radialAccel = -320;
    fire.startSize = 52; fire.startSizeVar = 14; fire.endSize = 12; fire.endSizeVar = 6;
    fire.startColour = {1.0f, 0.78f, 0.3f, 1}; fire.startColourVar = {0, 0.1f, 0.1f, 0};
    fire.endColour = {1.0f, 0.25f, 0.05f, 0};
    fire.previewWidth = fire.previewHeight = 260;
    list.push_back(fire);

    Emitter smoke = base("bomb2", "puff.png", false);
    smoke.maxParticles = 80; smoke.life = 0.9f; smoke.lifeVar = 0.25f; smoke.duration = 0.15f;
    smoke.angleVar = 180; smoke.posVarX = smoke.posVarY = 20;
    // Positive gravity lifts the smoke, as y points up.
    smoke.speed = 75; smoke.speedVar = 30; smoke.gravityY = 40;
    smoke.startSize = 60; smoke.startSizeVar = 15; smoke.endSize = 110; smoke.endSizeVar = 20;
    // Drawn over the fire, so it starts thin and thickens as the fire dies.
    smoke.startColour = {0.3f, 0.28f, 0.26f, 0.35f}; smoke.startColourVar = {0.02f, 0.02f, 0.02f, 0.05f};
    smoke.endColour = {0.26f, 0.24f, 0.22f, 0};
    smoke.rotStartVar = 180; smoke.rotEnd = 90; smoke.rotEndVar = 90;
    smoke.previewWidth = smoke.previewHeight = 260;
    list.push_back(smoke);

    // Also the flash where a laser leaves its skill.
    Emitter sparks = base("bomb3", "spark.png", true);
    // Some 27 sparks: 120 / 0.35 is about 343 a second, for 0.08 s.
    sparks.maxParticles = 120; sparks.life = 0.35f; sparks.lifeVar = 0.1f; sparks.duration = 0.08f;
    sparks.angleVar = 180; sparks.posVarX = sparks.posVarY = 6;
    sparks.speed = 330; sparks.speedVar = 100; sparks.radialAccel = -200;
    sparks.startSize = 26; sparks.startSizeVar = 8; sparks.endSize = 4; sparks.endSizeVar = 2;
    sparks.startColour = {1, 1, 0.85f, 1}; sparks.endColour = {1, 0.75f, 0.25f, 0};
    sparks.rotStartVar = 45; sparks.rotEnd = 180; sparks.rotEndVar = 90;
    sparks.previewWidth = sparks.previewHeight = 260;
    list.push_back(sparks);

    // Stone hit: chips jump out of the cell and fall. Two looks, picked at random.
    Emitter chips = base("stone2", "chip.png", false);
    chips.maxParticles = 160; chips.life = 0.65f; chips.lifeVar = 0.15f; chips.duration = 0.08f;
    chips.angleVar = 60; chips.posVarX = chips.posVarY = 14;
    // With this pull a chip thrown straight up at 260 rises about 36 pt in 0.27 s and then falls,
    // so it leaves its 60 pt cell only a little.
    chips.speed = 260; chips.speedVar = 80; chips.gravityY = -950;
    chips.startSize = 20; chips.startSizeVar = 6; chips.endSize = 16; chips.endSizeVar = 4;
    chips.startColour = {0.76f, 0.72f, 0.66f, 1}; chips.startColourVar = {0.03f, 0.03f, 0.03f, 0};
    // Ends at alpha 0.3 instead of 0, so the chips stay visible as solid pieces until they vanish.
    chips.endColour = {0.72f, 0.68f, 0.62f, 0.3f};
    chips.rotStartVar = 180; chips.rotEnd = 360; chips.rotEndVar = 360;
    chips.previewWidth = chips.previewHeight = 200;
    list.push_back(chips);

    Emitter grit = base("stone6", "chip.png", false);
    grit.maxParticles = 90; grit.life = 0.7f; grit.lifeVar = 0.15f; grit.duration = 0.08f;
    grit.angleVar = 75; grit.posVarX = grit.posVarY = 16;
    // Slower and pulled down harder than stone2: thrown straight up at 220, a piece rises only 22
    // pt.
    grit.speed = 220; grit.speedVar = 70; grit.gravityY = -1100;
    grit.startSize = 28; grit.startSizeVar = 6; grit.endSize = 22; grit.endSizeVar = 4;
    grit.startColour = {0.6f, 0.56f, 0.52f, 1}; grit.startColourVar = {0.03f, 0.03f, 0.03f, 0};
    grit.endColour = {0.56f, 0.52f, 0.48f, 0.3f};
    // The mean turn runs the opposite way to that of stone2.
    grit.rotStartVar = 180; grit.rotEnd = -360; grit.rotEndVar = 360;
    grit.previewWidth = grit.previewHeight = 200;
    list.push_back(grit);

    // Ground dug out or moved: a puff of earth that drifts and settles.
    Emitter dust = base("dustParticle", "puff.png", false);
    dust.maxParticles = 120; dust.life = 0.8f; dust.lifeVar = 0.2f; dust.duration = 0.1f;
    dust.angleVar = 180; dust.posVarX = dust.posVarY = 22;
    // Slow on purpose of scale: at speed 25 a puff moves about 20 pt in 0.8 s, so the cloud stays
    // around its cell while its size doubles from 30 to 60.
    dust.speed = 25; dust.speedVar = 15; dust.gravityY = 20;
    dust.startSize = 30; dust.startSizeVar = 8; dust.endSize = 60; dust.endSizeVar = 10;
    dust.startColour = {0.66f, 0.52f, 0.36f, 0.95f}; dust.startColourVar = {0.04f, 0.04f, 0.04f, 0.1f};
    dust.endColour = {0.58f, 0.48f, 0.36f, 0};
    dust.rotStartVar = 180; dust.rotEndVar = 180;
    dust.previewWidth = dust.previewHeight = 200;
    list.push_back(dust);

    // Sparkle: a coin arriving, energy flying to a skill slot.
    Emitter twinkle = base("randomParticle", "spark.png", true);
    twinkle.maxParticles = 30; twinkle.life = 0.5f; twinkle.lifeVar = 0.2f; twinkle.duration = 0.5f;
    twinkle.angleVar = 180; twinkle.posVarX = twinkle.posVarY = 10;
    twinkle.speed = 80; twinkle.speedVar = 50;
    twinkle.startSize = 22; twinkle.startSizeVar = 8; twinkle.endSize = 4; twinkle.endSizeVar = 2;
    twinkle.startColour = {1, 0.92f, 0.55f, 0.9f}; twinkle.startColourVar = {0, 0.05f, 0.3f, 0};
    twinkle.endColour = {1, 0.8f, 0.3f, 0};
    twinkle.rotEnd = 180; twinkle.rotEndVar = 90;
    twinkle.previewWidth = twinkle.previewHeight = 300;
    // Lets the preview move the emitter while it emits, which shows the sparkles strung out along
    // a path.
    twinkle.previewMoveX = 120; twinkle.previewMoveY = 120; twinkle.previewMoveSeconds = 0.5f;
    list.push_back(twinkle);

    // Trail of a charged skill dropping onto the board; the game tints it by skill.
    Emitter trail = base("liuxing", "soft_dot.png", true);
    trail.maxParticles = 60; trail.life = 0.35f; trail.lifeVar = 0.1f; trail.duration = 0.3f;
    trail.angleVar = 180; trail.posVarX = trail.posVarY = 14;
    // The particles hardly move by themselves; the streak comes from the emitter travelling while
    // they stay where they were born.
    trail.speed = 10; trail.speedVar = 5;
    // It crosses the screen in 0.2 s, some 40 pt a frame: big enough quads to join up.
    trail.startSize = 56; trail.startSizeVar = 8; trail.endSize = 8; trail.endSizeVar = 3;
    // White at both ends, so that a tint multiplied onto it comes out unchanged; only the alpha
    // fades.
    trail.startColour = {1, 1, 1, 1}; trail.endColour = {1, 1, 1, 0};
    trail.previewWidth = trail.previewHeight = 300;
    trail.previewMoveX = 150; trail.previewMoveY = -150; trail.previewMoveSeconds = 0.2f;
    list.push_back(trail);

    // Lasers: overlapping streaks along the whole row or column, with sparks flying off.
    // Horizontal beams are gold, vertical ones blue, so a cross laser shows both.
    Emitter hBeam = base("shizi_h_2", "beam_h.png", true);
    hBeam.maxParticles = 110; hBeam.life = 0.35f; hBeam.lifeVar = 0.08f; hBeam.duration = 0.2f;
    // The spread reaches 480 pt to both sides, 960 in total, so a 480 pt row is covered from end
    // to end wherever in it the emitter stands.
    hBeam.angle = 0; hBeam.posVarX = 480; hBeam.posVarY = 2;
    hBeam.startSize = 150; hBeam.startSizeVar = 30; hBeam.endSize = 170; hBeam.endSizeVar = 30;
    // Half alpha at birth, because many additive quads lie on top of each other and their light
    // sums up.
    hBeam.startColour = {1, 0.8f, 0.35f, 0.5f}; hBeam.endColour = {1, 0.6f, 0.15f, 0};
    hBeam.previewWidth = 480; hBeam.previewHeight = 180;
    list.push_back(hBeam);

    Emitter hSparks = base("shizi_h_1", "spark.png", true);
    hSparks.maxParticles = 150; hSparks.life = 0.45f; hSparks.lifeVar = 0.15f; hSparks.duration = 0.25f;
    hSparks.angleVar = 180; hSparks.posVarX = 480; hSparks.posVarY = 12;
    hSparks.speed = 60; hSparks.speedVar = 40;
    hSparks.startSize = 18; hSparks.startSizeVar = 6; hSparks.endSize = 3; hSparks.endSizeVar = 1;
    hSparks.startColour = {1, 0.9f, 0.45f, 1}; hSparks.endColour = {1, 0.6f, 0.1f, 0};
    hSparks.rotEnd = 180; hSparks.rotEndVar = 90;
    hSparks.previewWidth = 480; hSparks.previewHeight = 180;
    list.push_back(hSparks);

    // Copied once hBeam is complete, so life, duration and sizes are shared; a later change to
    // those fields of hBeam changes the vertical beam too.
    Emitter vBeam = hBeam;
    vBeam.name = "shizi_v_2"; vBeam.texture = "beam_v.png";
    // The cap grows with the length to keep the density: 180 over 1600 pt is close to 110 over
    // 960.
    vBeam.maxParticles = 180; vBeam.angle = 90; vBeam.posVarX = 2; vBeam.posVarY = 800;
    vBeam.startColour = {0.4f, 0.7f, 1, 0.5f}; vBeam.endColour = {0.2f, 0.45f, 1, 0};
    vBeam.previewWidth = 180; vBeam.previewHeight = 800;
    list.push_back(vBeam);

    // Takes over the speed, sizes and rotation of hSparks in the same way; only the name, cap,
    // spread, colours and preview size differ.
    Emitter vSparks = hSparks;
    vSparks.name = "shizi_v_1";
    vSparks.maxParticles = 240; vSparks.posVarX = 12; vSparks.posVarY = 800;
    vSparks.startColour = {0.7f, 0.88f, 1, 1}; vSparks.endColour = {0.3f, 0.5f, 1, 0};
    vSparks.previewWidth = 180; vSparks.previewHeight = 800;
    list.push_back(vSparks);

    // The lit fuse of a bomb skill: a small, endless fountain of sparks.
    Emitter fuse = base("bombLead", "spark.png", true);
    // A duration of -1 never switches the emitter off, so the cap and life alone set the flow: 24
    // / 0.3 is 80 sparks a second.
    fuse.maxParticles = 24; fuse.life = 0.3f; fuse.lifeVar = 0.1f; fuse.duration = -1;
    fuse.angleVar = 40; fuse.posVarX = fuse.posVarY = 1;
    fuse.speed = 60; fuse.speedVar = 25; fuse.gravityY = -150;
    fuse.startSize = 11; fuse.startSizeVar = 4; fuse.endSize = 2; fuse.endSizeVar = 1;
    fuse.startColour = {1, 0.92f, 0.45f, 1}; fuse.endColour = {1, 0.4f, 0.1f, 0};
    fuse.previewWidth = fuse.previewHeight = 160;
    list.push_back(fuse);

    return list;
}

// Turns an emitter into the key and value map that is written as its plist. A new setting in
// Emitter has no effect on the written effect until it gets a key here.
engine::Value toPlist(const Emitter& e) {
    engine::ValueMap m;
    // Widening to double keeps the float's exact value, so 0.45f is stored as roughly 0.44999999.
    auto real = [&](const char* key, float v) { m[key] = static_cast<double>(v); };
    // Builds the four channel keys from one prefix, as in startColorRed to startColorAlpha.
    auto colour = [&](const std::string& prefix, const Rgba& c) {
        real((prefix + "Red").c_str(), c.r);
        real((prefix + "Green").c_str(), c.g);
        real((prefix + "Blue").c_str(), c.b);
        real((prefix + "Alpha").c_str(), c.a);
    };
    m["configName"] = e.name;
    m["emitterType"] = 0;
    m["maxParticles"] = e.maxParticles;
    real("particleLifespan", e.life);
    real("particleLifespanVariance", e.lifeVar);
    real("duration", e.duration);
    real("angle", e.angle);
    real("angleVariance", e.angleVar);
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("sourcePositionVariancex", e.posVarX);
    real("sourcePositionVariancey", e.posVarY);
    real("startParticleSize", e.startSize);
    real("startParticleSizeVariance", e.startSizeVar);
    real("finishParticleSize", e.endSize);
    real("finishParticleSizeVariance", e.endSizeVar);
    colour("startColor", e.startColour);
    colour("startColorVariance", e.startColourVar);
    colour("finishColor", e.endColour);
    colour("finishColorVariance", e.endColourVar);
    real("rotationStart", e.rotStart);
    real("rotationStartVariance", e.rotStartVar);
    real("rotationEnd", e.rotEnd);
    real("rotationEndVariance", e.rotEndVar);
    m["rotationIsDir"] = 0;
    m["blendFuncSource"] = 770;
    // additive changes only the destination factor; drawParticle in the preview makes the matching
    // choice between ADD and OVER.
    m["blendFuncDestination"] = e.additive ? 1 : 771;
    // A bare file name without a folder: writeParticles puts the textures and the plists side by
    // side.
    m["textureFileName"] = e.texture;
    real("gravityx", e.gravityX);
    real("gravityy", e.gravityY);
    real("speed", e.speed);
    real("speedVariance", e.speedVar);
    real("radialAcceleration", e.radialAccel);
    real("radialAccelVariance", e.radialAccelVar);
    real("tangentialAcceleration", e.tangentialAccel);
    real("tangentialAccelVariance", e.tangentialAccelVar);
    // Radius-mode keys, unused in gravity mode but expected by readers of the format.
    real("maxRadius", 0);
    real("maxRadiusVariance", 0);
    real("minRadius", 0);
    real("minRadiusVariance", 0);
    real("rotatePerSecond", 0);
    real("rotatePerSecondVariance", 0);
    return m;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The writer and the preview share this list, which keeps the pictures in step with the written
// settings.
const std::vector<Emitter>& particleEmitters() {
    static const std::vector<Emitter> list = makeEmitters();
    return list;
}

bool writeParticles(const BuildPaths& paths) {
    const std::string dir = paths.outDir + "/particle";
    if (!makeDirs(dir)) return false;
    bool ok = true;
    // A texture that fails to save does not stop the rest: &= still runs the next call, and the
    // result stays false.
    for (const Texture& t : textures()) ok &= drawTexture(dir + "/" + t.file, t.size, t.size, t.draw);
    for (const Emitter& e : particleEmitters()) {
        // The emitter's name becomes the file name, so two emitters with the same name would
        // overwrite each other.
        const std::string path = dir + "/" + e.name + ".plist";
        std::string error;
        if (!engine::writePlistFile(toPlist(e), path, &error)) {
            engine::log("asset_data: cannot write %s: %s", path.c_str(), error.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace assetdata

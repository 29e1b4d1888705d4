// Review pictures of the particle effects: each emitter simulated with the same rules as the
// engine's gravity mode and drawn at three moments over a strip of ground, with the 60 pt
// cell grid, so that sizes and reach can be judged against the board.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "DataBuilder.h"
#include "Particles.h"
#include "engine/base/Log.h"

namespace assetdata {
namespace {

constexpr double kTau = 6.28318530717958647692;

// The preview's own fixed random stream, so that review pictures do not change between runs.
class Random {
public:
    // The state wraps modulo 2^32 and its upper 24 bits are scaled to -1 up to just under 1: the
    // first draw shifts down to 4006077, which gives about -0.52. Each call advances the stream,
    // so adding or reordering draws in simulate changes the pictures.
    double next() {  // -1 .. 1
        s_ = s_ * 1664525u + 1013904223u;
        return (s_ >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t s_ = 7;
};

// Lengths are in points with y up, angles in degrees, life in seconds left. dsize, drot and dc are
// changes per second, fixed at birth from the start and end values.
struct Particle {
    double ox, oy;  // the emitter's place at birth; x, y are relative to it
    double x, y, vx, vy, life, size, dsize, rot, drot, radial, tangential;
    double c[4], dc[4];
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Runs the emitter from time 0 to until in steps of 1/60 s and returns the particles still alive.
// Each step spawns, then moves, then removes, so a new particle already moves in the step of its
// birth.
std::vector<Particle> simulate(const Emitter& e, double until) {
    Random rnd;
    std::vector<Particle> ps;
    const double dt = 1.0 / 60;
    // Spawning at this rate keeps the emitter near its cap once running: bomb1 has 260 / 0.45,
    // about 578 particles a second. A life of 0 gives rate 0 and no particles.
    const double rate = e.life > 0 ? e.maxParticles / e.life : 0;
    double acc = 0, elapsed = 0;
    bool active = true;
    for (double t = 0; t < until; t += dt) {
        // Particles are free: born at the emitter's current place, then on their own.
        const double move = e.previewMoveSeconds > 0 ? std::min(1.0, t / e.previewMoveSeconds) : 0;
        // The travel is linear and then holds at its end point: liuxing moves by (150, -150) in
        // 0.2 s, so at 0.1 s it is at (75, -75).
        const double ox = e.previewMoveX * move, oy = e.previewMoveY * move;
        if (active && rate > 0) {
            acc += dt;
            // acc holds time not yet spent on particles. For bomb1 one step of 0.0167 s pays for
            // nine particles at 0.00173 s each and carries the rest over. Time also builds up
            // while the cap is reached and is spent when particles die.
            while (static_cast<int>(ps.size()) < e.maxParticles && acc > 1 / rate) {
                acc -= 1 / rate;
                Particle p{};
                p.life = std::max(0.0, e.life + e.lifeVar * rnd.next());
                // A particle without life would divide by zero in the rates below. Its share of
                // acc is already spent, so the loop still ends.
                if (p.life <= 0) continue;
                p.ox = ox;
                p.oy = oy;
                p.x = e.posVarX * rnd.next();
                p.y = e.posVarY * rnd.next();
                const float sc[4] = {e.startColour.r, e.startColour.g, e.startColour.b, e.startColour.a};
                const float sv[4] = {e.startColourVar.r, e.startColourVar.g, e.startColourVar.b, e.startColourVar.a};
                const float ec[4] = {e.endColour.r, e.endColour.g, e.endColour.b, e.endColour.a};
                const float ev[4] = {e.endColourVar.r, e.endColourVar.g, e.endColourVar.b, e.endColourVar.a};
                for (int i = 0; i < 4; ++i) {
                    p.c[i] = clamp01(sc[i] + sv[i] * rnd.next());
                    p.dc[i] = (clamp01(ec[i] + ev[i] * rnd.next()) - p.c[i]) / p.life;
                }
                p.size = std::max(0.0, e.startSize + e.startSizeVar * rnd.next());
                // An endSize of -1 means the particle keeps its start size, which makes dsize 0;
                // no random number is drawn in that case.
                const double s1 = e.endSize == -1 ? p.size : std::max(0.0, e.endSize + e.endSizeVar * rnd.next());
                p.dsize = (s1 - p.size) / p.life;
                p.rot = e.rotStart + e.rotStartVar * rnd.next();
                p.drot = (e.rotEnd + e.rotEndVar * rnd.next() - p.rot) / p.life;
                // Degrees counted anticlockwise from the right, so 90 points up.
                const double a = (e.angle + e.angleVar * rnd.next()) * kTau / 360;
                const double v = e.speed + e.speedVar * rnd.next();
                p.vx = std::cos(a) * v;
                p.vy = std::sin(a) * v;
                p.radial = e.radialAccel + e.radialAccelVar * rnd.next();
                p.tangential = e.tangentialAccel + e.tangentialAccelVar * rnd.next();
                ps.push_back(p);
            }
            elapsed += dt;
            if (e.duration != -1 && elapsed >= e.duration) active = false;
        }
        for (auto& p : ps) {
            p.life -= dt;
            // Unit vector from the birth place to the particle. Exactly at the centre there is no
            // direction, so both parts are 0 and only gravity acts.
            const double len = std::hypot(p.x, p.y);
            const double nx = len > 0 ? p.x / len : 0, ny = len > 0 ? p.y / len : 0;
            // The tangential part uses the radial direction turned by 90 degrees, (-ny, nx). A
            // negative radial value pulls the particle back to its birth place.
            p.vx += (nx * p.radial - ny * p.tangential + e.gravityX) * dt;
            p.vy += (ny * p.radial + nx * p.tangential + e.gravityY) * dt;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            for (int i = 0; i < 4; ++i) p.c[i] = clamp01(p.c[i] + p.dc[i] * dt);
            p.size = std::max(0.0, p.size + p.dsize * dt);
            p.rot += p.drot * dt;
        }
        std::erase_if(ps, [](const Particle& p) { return p.life <= 0; });
    }
    return ps;
}

void drawGround(cairo_t* cr, double w, double h) {
    cairo_set_source_rgb(cr, 0.36, 0.25, 0.16);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_set_line_width(cr, 1);
    // The half pixel puts a line of width 1 onto one pixel column; on whole coordinates it would
    // blur over two.
    for (double x = 0; x <= w; x += 60) { cairo_move_to(cr, x + 0.5, 0); cairo_line_to(cr, x + 0.5, h); }
    for (double y = 0; y <= h; y += 60) { cairo_move_to(cr, 0, y + 0.5); cairo_line_to(cr, w, y + 0.5); }
    cairo_stroke(cr);
}

// One particle: the texture tinted by multiplying with the colour, then blended.
void drawParticle(cairo_t* cr, cairo_surface_t* tex, const Particle& p, bool additive, double cx, double cy) {
    const double tw = cairo_image_surface_get_width(tex);
    if (p.size <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx + p.ox + p.x, cy - p.oy - p.y);  // y up in the simulation
    cairo_rotate(cr, p.rot * kTau / 360);          // clockwise on screen
    // Textures are square, so the width serves for both axes: a 32 px texture drawn at size 52 is
    // scaled by 1.625.
    cairo_scale(cr, p.size / tw, p.size / tw);
    cairo_translate(cr, -tw / 2, -tw / 2);
    // The tint is made in a group of its own, otherwise the multiply step would also darken the
    // ground already drawn.
    cairo_push_group(cr);
    cairo_set_source_surface(cr, tex, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, p.c[0], p.c[1], p.c[2]);
    cairo_paint(cr);
    // Multiplying with an opaque colour also fills the transparent parts of the texture; this step
    // cuts the result back to the texture's own alpha.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(cr, tex, 0, 0);
    cairo_paint(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
    // Only here does the particle's alpha come in, as the tint above used red, green and blue
    // alone.
    cairo_paint_with_alpha(cr, p.c[3]);
    cairo_restore(cr);
}

}  // namespace

// Reads the textures from the assets folder, so writeParticles has to run first.
bool writeParticlePreview(const BuildPaths& paths, const std::string& previewDir) {
    if (!makeDirs(previewDir)) return false;
    const double moments[3] = {0.1, 0.25, 0.5};
    bool ok = true;
    for (const Emitter& e : particleEmitters()) {
        const std::string texPath = paths.outDir + "/particle/" + e.texture;
        cairo_surface_t* tex = cairo_image_surface_create_from_png(texPath.c_str());
        if (cairo_surface_status(tex) != CAIRO_STATUS_SUCCESS) {
            engine::log("asset_data: preview cannot read texture %s", texPath.c_str());
            // A failed load still returns a surface object, which has to be released like a good
            // one.
            cairo_surface_destroy(tex);
            ok = false;
            continue;
        }
        const double pw = e.previewWidth, ph = e.previewHeight, label = 18;
        // Three panels with two gaps of 10: a 260 x 260 preview gives a sheet of 800 x 278.
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(pw * 3 + 20),
                                                            static_cast<int>(ph + label));
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_paint(cr);
        for (int k = 0; k < 3; ++k) {
            cairo_save(cr);
            cairo_translate(cr, k * (pw + 10), label);
            cairo_rectangle(cr, 0, 0, pw, ph);
            cairo_clip(cr);
            drawGround(cr, pw, ph);
            // Emitter on a cell centre, as the playfield places it.
            double cx = std::floor(pw / 120) * 60 + 30, cy = std::floor(ph / 120) * 60 + 30;
            if (e.previewMoveSeconds > 0) {  // start in the corner opposite the travel
                // Screen y runs down while the travel has y up: with (120, 120) in a 300 panel the
                // emitter starts at (60, 240) and ends at (180, 120).
                cx = e.previewMoveX > 0 ? 60 : pw - 60;
                cy = e.previewMoveY > 0 ? ph - 60 : 60;
            }
            // Each moment is simulated again from 0 with the same seed, so the three panels show
            // one run at three times.
            for (const Particle& p : simulate(e, moments[k])) drawParticle(cr, tex, p, e.additive, cx, cy);
            // Drops the panel's clip and offset; the caption lies in the strip above and would be
            // clipped away otherwise.
            cairo_restore(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, k * (pw + 10) + 4, 13);
            cairo_set_font_size(cr, 12);
            // Four characters keep two decimals: "0.100000" becomes "0.10".
            const std::string caption = e.name + "  t=" + std::to_string(moments[k]).substr(0, 4) + " s";
            cairo_show_text(cr, caption.c_str());
        }
        cairo_destroy(cr);
        const std::string out = previewDir + "/" + e.name + ".png";
        if (cairo_surface_write_to_png(sheet, out.c_str()) != CAIRO_STATUS_SUCCESS) {
            engine::log("asset_data: cannot write %s", out.c_str());
            ok = false;
        }
        cairo_surface_destroy(sheet);
        cairo_surface_destroy(tex);
    }
    return ok;
}

}  // namespace assetdata

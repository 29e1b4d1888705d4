// The game's sound effects and background tune, each built from a short recipe of tones,
// sweeps and filtered noise. Effects are mono; the tune is stereo and loops seamlessly.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DataBuilder.h"
#include "Synth.h"

namespace assetdata {
namespace {

enum class Wave { Sine, Triangle, Square, Saw };

double wave(Wave w, double phase) {  // phase in cycles
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(2 * kPi * p);
        case Wave::Triangle: return 4 * std::fabs(p - 0.5) - 1;
        case Wave::Square: return p < 0.5 ? 1 : -1;
        case Wave::Saw: return 2 * p - 1;
    }
    return 0;
}

// Writes `value` into both channels of a stereo sound, weighted by pan (-1 left .. 1 right).
void put(Sound& s, size_t i, double value, double pan = 0) {
    if (s.channels == 1) {
        s.add(i, 0, static_cast<float>(value));
        return;
    }
    const double a = (pan + 1) * kPi / 4;
    s.add(i, 0, static_cast<float>(value * std::cos(a)));
    s.add(i, 1, static_cast<float>(value * std::sin(a)));
}

size_t at(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate); }

// Struck bar or bell: inharmonic partials, the higher ones dying sooner.
void bell(Sound& s, double start, double hz, double amp, double decay, double pan = 0,
          const std::vector<double>& ratios = {1.0, 2.76, 5.4}) {
    const size_t len = at(decay * 6);
    for (size_t k = 0; k < ratios.size(); ++k) {
        const double f = hz * ratios[k];
        if (f > kSampleRate * 0.45) continue;
        const double a = amp / (1 + 1.8 * k);
        const double d = decay / (1 + 1.5 * k);
        for (size_t i = 0; i < len; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            put(s, at(start) + i, a * pluckEnvelope(t, 0.002, d) * std::sin(2 * kPi * f * t), pan);
        }
    }
}

// Soft plucked string: a few harmonics under one decaying envelope.
void pluck(Sound& s, double start, double hz, double amp, double decay, double pan = 0) {
    const size_t len = at(decay * 6);
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double e = pluckEnvelope(t, 0.004, decay);
        const double bright = std::exp(-t / (decay * 0.4));
        const double v = std::sin(2 * kPi * hz * t) + 0.35 * bright * std::sin(4 * kPi * hz * t) +
                         0.12 * bright * std::sin(6 * kPi * hz * t);
        put(s, at(start) + i, amp * e * v, pan);
    }
}

// A tone whose pitch glides exponentially from f0 to f1 under a gate envelope.
void sweep(Sound& s, double start, double length, double f0, double f1, double amp, Wave w,
           double attack = 0.005, double release = 0.05, double pan = 0, double vibratoHz = 0,
           double vibratoDepth = 0) {
    const size_t len = at(length);
    double phase = 0;
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double f = f0 * std::pow(f1 / f0, t / length);
        if (vibratoHz > 0) f *= 1 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t);
        phase += f / kSampleRate;
        put(s, at(start) + i, amp * gateEnvelope(t, attack, release, length) * wave(w, phase), pan);
    }
}

// Noise through a low-pass whose cutoff glides from c0 to c1, with a pluck envelope.
void noiseBurst(Sound& s, double start, double length, double c0, double c1, double amp,
                double decay, uint32_t seed, double pan = 0) {
    Noise n(seed);
    StateVariable filter;
    const size_t len = at(length);
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double c = c0 * std::pow(c1 / c0, t / length);
        const float v = filter.process(n.next(), c, 0.8).low;
        const double e = pluckEnvelope(t, 0.003, decay) * gateEnvelope(t, 0, 0.02, length);
        put(s, at(start) + i, amp * e * v, pan);
    }
}

// --- effects -------------------------------------------------------------------------------

Sound goldHit() {  // metal clink of a pick on gold ore
    Sound s = Sound::mono(0.45);
    noiseBurst(s, 0, 0.03, 9000, 3000, 0.5, 0.008, 11);
    bell(s, 0, 1568, 0.6, 0.09, 0, {1.0, 2.02, 3.93, 5.1});
    bell(s, 0.004, 2349, 0.35, 0.07, 0, {1.0, 2.7});
    return s;
}

Sound goldCounted() {  // coin into the purse: two quick bright chimes
    Sound s = Sound::mono(0.6);
    bell(s, 0, midiToHz(88), 0.5, 0.08, 0, {1.0, 3.0});
    bell(s, 0.07, midiToHz(95), 0.6, 0.12, 0, {1.0, 3.0, 5.2});
    return s;
}

Sound crossLaser() {  // two beams crossing: a falling and a rising zap together
    Sound s = Sound::mono(0.6);
    sweep(s, 0, 0.5, 2200, 300, 0.35, Wave::Saw, 0.003, 0.15, 0, 30, 0.02);
    sweep(s, 0, 0.5, 400, 1800, 0.3, Wave::Square, 0.003, 0.15, 0, 37, 0.02);
    sweep(s, 0, 0.45, 110, 70, 0.4, Wave::Sine, 0.003, 0.2);
    Sound f = Sound::mono(0.6);  // soften the saw's edge
    StateVariable lp;
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        f.samples[i] = lp.process(s.samples[i], 6000 - 7000 * t, 0.9).low;
    }
    return f;
}

Sound laser() {  // a single beam: falling zap with a shimmer
    Sound s = Sound::mono(0.45);
    sweep(s, 0, 0.38, 1800, 260, 0.45, Wave::Square, 0.002, 0.12, 0, 42, 0.03);
    sweep(s, 0, 0.38, 3600, 520, 0.12, Wave::Sine, 0.002, 0.12);
    Sound f = Sound::mono(0.45);
    OnePole lp;
    for (size_t i = 0; i < s.frames(); ++i) f.samples[i] = lp.lowpass(s.samples[i], 5000);
    return f;
}

Sound bombBlast() {  // a thump and a rumbling cloud of debris
    Sound s = Sound::mono(1.0);
    sweep(s, 0, 0.35, 140, 38, 0.6, Wave::Sine, 0.002, 0.25);
    noiseBurst(s, 0, 0.95, 4000, 180, 2.4, 0.22, 51);
    noiseBurst(s, 0.04, 0.6, 900, 120, 1.4, 0.3, 52);
    saturate(s, 2.5);
    return s;
}

Sound recolour() {  // a magic wand: a rising shimmer of bells
    Sound s = Sound::mono(0.9);
    const int notes[] = {72, 76, 79, 84, 88, 91};
    for (int k = 0; k < 6; ++k) bell(s, 0.05 * k, midiToHz(notes[k]), 0.4, 0.12, 0, {1.0, 2.0, 4.1});
    sweep(s, 0, 0.4, 600, 2400, 0.08, Wave::Sine, 0.1, 0.2, 0, 9, 0.02);
    return s;
}

Sound gemPop() {  // a gem lifted out: a soft bubbly pop
    Sound s = Sound::mono(0.18);
    sweep(s, 0, 0.12, 420, 1100, 0.7, Wave::Sine, 0.002, 0.08);
    sweep(s, 0, 0.06, 840, 2200, 0.15, Wave::Sine, 0.002, 0.04);
    return s;
}

Sound confirm() {  // forward / OK: a short rising two-note blip
    Sound s = Sound::mono(0.2);
    sweep(s, 0, 0.06, midiToHz(79), midiToHz(79), 0.5, Wave::Triangle, 0.003, 0.02);
    sweep(s, 0.06, 0.1, midiToHz(86), midiToHz(86), 0.55, Wave::Triangle, 0.003, 0.07);
    return s;
}

Sound failure() {  // the round is lost: three falling notes in a minor key, gently
    Sound s = Sound::mono(1.8);
    const int notes[] = {67, 63, 60};
    for (int k = 0; k < 3; ++k) pluck(s, 0.28 * k, midiToHz(notes[k]), 0.5, k == 2 ? 0.5 : 0.2);
    sweep(s, 0.56, 1.1, midiToHz(48), midiToHz(47), 0.18, Wave::Sine, 0.02, 0.8);
    return s;
}

Sound back() {  // back / cancel: the confirm blip turned downward
    Sound s = Sound::mono(0.2);
    sweep(s, 0, 0.06, midiToHz(84), midiToHz(84), 0.5, Wave::Triangle, 0.003, 0.02);
    sweep(s, 0.06, 0.1, midiToHz(77), midiToHz(77), 0.5, Wave::Triangle, 0.003, 0.07);
    return s;
}

Sound clockShown() {  // a clock appears: tick-tock of a wooden clock and a small ding
    Sound s = Sound::mono(0.75);
    bell(s, 0, 1900, 0.5, 0.018, 0, {1.0, 2.3});
    noiseBurst(s, 0, 0.02, 6000, 2000, 0.3, 0.005, 71);
    bell(s, 0.2, 1500, 0.5, 0.018, 0, {1.0, 2.3});
    noiseBurst(s, 0.2, 0.02, 5000, 1500, 0.3, 0.005, 72);
    bell(s, 0.4, midiToHz(93), 0.35, 0.1, 0, {1.0, 3.0});
    return s;
}

Sound clockTick() {  // a second of the last ten: one dry, urgent tick of a clock
    Sound s = Sound::mono(0.12);
    bell(s, 0, 2400, 0.55, 0.012, 0, {1.0, 2.6});
    noiseBurst(s, 0, 0.015, 7000, 3000, 0.35, 0.004, 73);
    return s;
}

Sound treasureDug() {  // a star or a fragment comes out of the ground: a sparkling chime
    Sound s = Sound::mono(1.0);
    const int notes[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) bell(s, 0.06 * k, midiToHz(notes[k]), 0.45, 0.15, 0, {1.0, 2.0, 3.0});
    noiseBurst(s, 0, 0.5, 12000, 7000, 0.05, 0.15, 81);
    return s;
}

Sound mapScroll() {  // the ground moves up: a soft rumble with a rising whoosh
    Sound s = Sound::mono(0.8);
    noiseBurst(s, 0, 0.75, 250, 1400, 0.8, 0.35, 91);
    sweep(s, 0, 0.7, 55, 75, 0.35, Wave::Sine, 0.08, 0.3);
    return s;
}

Sound scoreTick() {  // one step of the score counting up; short, played many times
    Sound s = Sound::mono(0.09);
    sweep(s, 0, 0.06, midiToHz(91), midiToHz(93), 0.5, Wave::Triangle, 0.002, 0.045);
    return s;
}

Sound win() {  // layer cleared: a small fanfare ending on a bright chord
    Sound s = Sound::mono(2.2);
    const int run[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) pluck(s, 0.12 * k, midiToHz(run[k]), 0.45, 0.15);
    const int chord[] = {72, 76, 79, 84};
    for (int n : chord) {
        pluck(s, 0.4, midiToHz(n), 0.3, 0.6);
        sweep(s, 0.4, 1.6, midiToHz(n), midiToHz(n), 0.08, Wave::Triangle, 0.05, 1.0, 0, 5, 0.004);
    }
    bell(s, 0.4, midiToHz(96), 0.25, 0.3, 0, {1.0, 2.0});
    return s;
}

Sound unlock() {  // a fragment joins its artifact: a rising sweep that lands on a chime
    Sound s = Sound::mono(1.4);
    sweep(s, 0, 0.45, 300, 1200, 0.25, Wave::Triangle, 0.05, 0.1, 0, 12, 0.02);
    noiseBurst(s, 0, 0.45, 800, 8000, 0.12, 0.4, 161);
    const int chord[] = {79, 83, 86, 91};
    for (int n : chord) bell(s, 0.45, midiToHz(n), 0.3, 0.25, 0, {1.0, 2.0, 3.0});
    return s;
}

Sound skillsPlaced() {  // charged skills drop onto the board: a quick upward whoop and sparkle
    Sound s = Sound::mono(0.6);
    sweep(s, 0, 0.22, 350, 1400, 0.5, Wave::Triangle, 0.005, 0.06);
    bell(s, 0.18, midiToHz(96), 0.3, 0.08, 0, {1.0, 2.0});
    bell(s, 0.24, midiToHz(100), 0.25, 0.08, 0, {1.0, 2.0});
    return s;
}

// --- background tune -----------------------------------------------------------------------

// Twelve bars of a calm, warm tune at 90 beats a minute (32 s), stereo. Notes ringing past
// the end are folded back onto the start so that the loop has no seam.
Sound backgroundTune() {
    const double beat = 60.0 / 90.0;
    const double bar = 4 * beat;
    const int bars = 12;
    const double length = bars * bar;
    Sound s = Sound::stereo(length + 4.0);  // room for tails, folded in below

    // Chords as MIDI notes (root in the bass octave, then the triad).
    struct Chord { int root; int third; int fifth; };
    const Chord progression[bars] = {
        {53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55},   // F  Dm Bb C
        {53, 57, 60}, {45, 48, 52}, {46, 50, 53}, {48, 52, 55},   // F  Am Bb C
        {50, 53, 57}, {46, 50, 53}, {53, 57, 60}, {48, 52, 55},   // Dm Bb F  C
    };
    // Melody, one entry per beat: MIDI note or 0 for a rest (F major pentatonic).
    const int melody[bars * 4] = {
        72, 0, 74, 77,   76, 74, 72, 0,   70, 0, 72, 74,   72, 0, 0, 0,
        72, 0, 74, 77,   79, 77, 76, 0,   77, 0, 74, 72,   74, 0, 0, 0,
        74, 0, 77, 79,   81, 0, 79, 77,   77, 0, 76, 74,   72, 0, 0, 0,
    };

    for (int b = 0; b < bars; ++b) {
        const double t0 = b * bar;
        const Chord& c = progression[b];
        // Pad: the triad an octave up, slow attack, each voice a slightly detuned pair.
        for (int n : {c.root + 12, c.third + 12, c.fifth + 12}) {
            const double hz = midiToHz(n);
            sweep(s, t0, bar + 0.6, hz * 0.998, hz * 0.998, 0.045, Wave::Sine, 0.8, 0.9, -0.6, 0.3, 0.002);
            sweep(s, t0, bar + 0.6, hz * 1.002, hz * 1.002, 0.045, Wave::Sine, 0.8, 0.9, 0.6, 0.27, 0.002);
            sweep(s, t0, bar + 0.6, hz * 2, hz * 2, 0.01, Wave::Triangle, 0.8, 0.9, 0, 0, 0);
        }
        // Bass on beats one and three.
        pluck(s, t0, midiToHz(c.root - 12), 0.15, 0.6, 0);
        pluck(s, t0 + 2 * beat, midiToHz(c.root - 12 + (b % 2 ? 7 : 0)), 0.11, 0.5, 0);
        // Arpeggio in eighths, panned from side to side.
        const int arp[8] = {c.root + 12, c.fifth + 12, c.third + 24, c.fifth + 12,
                            c.root + 24, c.fifth + 12, c.third + 24, c.fifth + 12};
        for (int k = 0; k < 8; ++k) {
            const double pan = (k % 2 ? 0.45 : -0.45);
            bell(s, t0 + k * beat / 2, midiToHz(arp[k]), 0.06, 0.22, pan, {1.0, 4.0});
        }
        // A soft shaker on the off-beats, like sand falling.
        for (int k = 0; k < 4; ++k)
            noiseBurst(s, t0 + k * beat + beat / 2, 0.08, 9000, 6000, 0.02, 0.02, 300 + b * 4 + k, 0.3);
    }
    // Melody: a mellow flute-like voice with gentle vibrato; held notes run into the rests.
    for (int i = 0; i < bars * 4; ++i) {
        if (!melody[i]) continue;
        int held = 1;
        while (i + held < bars * 4 && !melody[i + held] && held < 3) ++held;
        const double hz = midiToHz(melody[i]);
        const double len = held * beat * 0.95;
        sweep(s, i * beat, len, hz, hz, 0.1, Wave::Sine, 0.06, 0.25, 0.1, 5, 0.004);
        sweep(s, i * beat, len, hz * 2, hz * 2, 0.02, Wave::Sine, 0.08, 0.25, 0.1, 5, 0.004);
    }

    // Fold the tails past the loop end onto its start.
    const size_t loopFrames = at(length);
    Sound out = Sound::stereo(length);
    out.samples.resize(loopFrames * 2);
    for (size_t i = 0; i < s.frames(); ++i)
        for (int ch = 0; ch < 2; ++ch) out.samples[(i % loopFrames) * 2 + ch] += s.samples[i * 2 + ch];
    return out;
}

struct Recipe {
    const char* file;
    std::function<Sound()> make;
    double loudness;  // RMS of the loudest 100 ms: the mix between effects
};

}  // namespace

bool writeSounds(const BuildPaths& paths) {
    const std::string dir = paths.outDir + "/sound";
    if (!makeDirs(dir)) return false;
    // Blasts and beams loudest; sounds heard over and over (gem pops, scrolling, the score
    // ticking up) and the buttons sit lower.
    const std::vector<Recipe> effects = {
        {"1.MP3", goldHit, 0.2},        {"2.MP3", goldCounted, 0.2},   {"3.MP3", crossLaser, 0.3},
        {"4.MP3", laser, 0.28},         {"5.MP3", bombBlast, 0.34},    {"6.MP3", recolour, 0.22},
        {"7.MP3", gemPop, 0.2},         {"8.MP3", confirm, 0.2},       {"9.MP3", failure, 0.22},
        {"10.MP3", back, 0.2},          {"11.MP3", clockShown, 0.2},   {"12.MP3", treasureDug, 0.22},
        {"13.MP3", mapScroll, 0.18},    {"add_score_1.mp3", scoreTick, 0.14},
        {"game_win.mp3", win, 0.24},    {"unlock_something.mp3", unlock, 0.22},
        {"tick.mp3", clockTick, 0.16},
    };
    bool ok = true;
    for (const Recipe& r : effects) {
        Sound s = r.make();
        finish(s, 0.7f);
        setLoudness(s, r.loudness, 0.85f);
        ok &= writeMp3(s, dir + "/" + r.file);
    }
    Sound tower = skillsPlaced();
    finish(tower, 0.7f);
    setLoudness(tower, 0.24, 0.85f);
    ok &= writeCaf(tower, dir + "/tower_up.caf");

    // The loop's ends must meet, so no fades here: the tune is built to wrap.
    Sound music = backgroundTune();
    finish(music, 0.6f, 0, 0);
    ok &= writeMp3(music, dir + "/background.mp3");
    return ok;
}

}  // namespace assetdata

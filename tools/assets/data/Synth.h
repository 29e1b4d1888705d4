// A small offline synthesiser for the game's sounds: oscillators, envelopes, filters and
// noise over float sample buffers. Everything is deterministic: noise comes from a seeded
// generator, so the same recipe always gives the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetdata {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

double midiToHz(double note);

// Xorshift noise in [-1, 1); the seed fixes the sequence.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float next();

private:
    uint32_t state_;
};

// One-pole low-pass whose cutoff may change every sample.
class OnePole {
public:
    float lowpass(float x, double cutoffHz);

private:
    float z_ = 0;
};

// Resonant two-pole filter (state-variable form), stable for cutoffs below a quarter of the rate.
class StateVariable {
public:
    struct Out { float low, band, high; };
    Out process(float x, double cutoffHz, double q);

private:
    float low_ = 0, band_ = 0;
};

// A mono or stereo buffer of samples at kSampleRate, interleaved when stereo.
struct Sound {
    int channels = 1;
    std::vector<float> samples;

    static Sound mono(double seconds);
    static Sound stereo(double seconds);
    size_t frames() const { return samples.size() / channels; }
    // Adds `value` to channel `ch` of frame `i` when that frame exists.
    void add(size_t i, int ch, float value);
    float peak() const;
};

// Attack-decay envelope: linear rise over `attack` s, then exponential fall with time constant
// `decay` s. Zero before 0.
double pluckEnvelope(double t, double attack, double decay);
// Linear attack, flat, linear release ending at `length`.
double gateEnvelope(double t, double attack, double release, double length);

// Final touch for every sound: removes DC, fades the very ends to avoid clicks and scales the
// peak to `peak` (below full scale so that encoding cannot clip).
void finish(Sound& s, float peak, double fadeInSeconds = 0.002, double fadeOutSeconds = 0.01);

// How loud a sound is heard: the RMS of its loudest 100 ms (or of all of it when shorter).
double loudness(const Sound& s);
// Scales to the wanted loudness, but never past `peakCap`.
void setLoudness(Sound& s, double target, float peakCap);
// Soft saturation (tanh) with drive k, keeping the peak: makes a blast dense without clipping.
void saturate(Sound& s, double k);

// Writers; each logs the file and the reason on failure.
bool writeMp3(const Sound& s, const std::string& path);
bool writeCaf(const Sound& s, const std::string& path);

}  // namespace assetdata

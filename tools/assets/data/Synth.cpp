/*
 * Building blocks for making sounds offline: per-sample sources and filters, a sample buffer,
 * envelopes, and whole-buffer passes that end in an encoded file. Noise, OnePole and StateVariable
 * carry state from one call to the next, so an instance belongs to one signal and is called once
 * per sample in time order. The passes finish, setLoudness and saturate change a Sound in place
 * and measure it first, so their order affects the result. The writers refuse any sample at or
 * beyond full scale, which makes a peak below 1 a condition for saving.
 */
#include "Synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace assetdata {

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The shifts and xors can never leave a state of zero, which is why the constructor replaces a
// zero seed.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

float OnePole::lowpass(float x, double cutoffHz) {
    // Turns the cutoff into the share of the remaining distance covered per sample: 1000 Hz gives
    // a of about 0.133.
    double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kSampleRate);
    z_ += static_cast<float>(a * (x - z_));
    return z_;
}

StateVariable::Out StateVariable::process(float x, double cutoffHz, double q) {
    // The Chamberlin form blows up when f nears 1 with heavy damping; keep well inside.
    double f = 2.0 * std::sin(kPi * std::min(cutoffHz, kSampleRate / 7.0) / kSampleRate);
    // A q below 0.7 is raised to 0.7, so damp stays at or below about 1.43, while the cutoff limit
    // of 6300 Hz holds f to about 0.87.
    double damp = 1.0 / std::max(q, 0.7);
    float high = static_cast<float>(x - low_ - damp * band_);
    band_ += static_cast<float>(f * high);
    // Uses the band value just updated, whereas high was taken from the previous low and band; the
    // recursion depends on this order.
    low_ += static_cast<float>(f * band_);
    return {low_, band_, high};
}

Sound Sound::mono(double seconds) {
    Sound s;
    s.channels = 1;
    s.samples.assign(static_cast<size_t>(seconds * kSampleRate), 0.f);
    return s;
}

Sound Sound::stereo(double seconds) {
    Sound s;
    s.channels = 2;
    // Truncates to whole frames before doubling, so the two channels always have equal length.
    s.samples.assign(static_cast<size_t>(seconds * kSampleRate) * 2, 0.f);
    return s;
}

void Sound::add(size_t i, int ch, float value) {
    size_t k = i * channels + ch;
    if (k < samples.size()) samples[k] += value;
}

float Sound::peak() const {
    float p = 0;
    for (float v : samples) p = std::max(p, std::fabs(v));
    return p;
}

double pluckEnvelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    // With an attack of 0 this branch is not reached, so there is no division by zero.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double gateEnvelope(double t, double attack, double release, double length) {
    if (t < 0 || t >= length) return 0;
    double e = 1.0;
    if (t < attack) e = t / attack;
    // Taking the smaller value lets attack and release overlap: with both 0.6 and length 1, t =
    // 0.55 gives min(0.917, 0.75) = 0.75.
    if (t > length - release) e = std::min(e, (length - t) / release);
    return e;
}

void finish(Sound& s, float peak, double fadeInSeconds, double fadeOutSeconds) {
    const size_t n = s.frames();
    if (n == 0) return;
    for (int ch = 0; ch < s.channels; ++ch) {
        // A gentle high-pass (about 20 Hz) takes out any offset the recipes leave.
        float prevIn = 0, prevOut = 0;
        const float r = 0.997f;
        for (size_t i = 0; i < n; ++i) {
            float& v = s.samples[i * s.channels + ch];
            float out = v - prevIn + r * prevOut;
            // The input must be saved before v is overwritten, because the filter works in place.
            prevIn = v;
            prevOut = out;
            v = out;
        }
    }
    const size_t fadeIn = std::min(n, static_cast<size_t>(fadeInSeconds * kSampleRate));
    const size_t fadeOut = std::min(n, static_cast<size_t>(fadeOutSeconds * kSampleRate));
    for (size_t i = 0; i < n; ++i) {
        double g = 1.0;
        if (i < fadeIn) g = static_cast<double>(i) / fadeIn;
        // The last frame gets 1/fadeOut rather than 0. A fade of zero frames never enters its
        // branch, so nothing divides by zero.
        if (i + fadeOut > n) g = std::min(g, static_cast<double>(n - i) / fadeOut);
        for (int ch = 0; ch < s.channels; ++ch) s.samples[i * s.channels + ch] *= static_cast<float>(g);
    }
    // Measured last because both the high-pass and the fades change the peak.
    const float p = s.peak();
    if (p > 0) {
        const float k = peak / p;
        for (float& v : s.samples) v *= k;
    }
}

double loudness(const Sound& s) {
    const size_t window = std::min(s.samples.size(), static_cast<size_t>(kSampleRate / 10) * s.channels);
    if (window == 0) return 0;
    double best = 0;
    // Windows overlap by about three quarters; the minimum step of 1 keeps the loop moving when
    // the window has under four samples.
    for (size_t start = 0; start + window <= s.samples.size(); start += std::max<size_t>(1, window / 4)) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) sum += double(s.samples[i]) * s.samples[i];
        best = std::max(best, std::sqrt(sum / window));
    }
    return best;
}

void setLoudness(Sound& s, double target, float peakCap) {
    const double now = loudness(s);
    const float p = s.peak();
    if (now <= 0 || p <= 0) return;
    // The smaller gain wins: target 0.2 from 0.1 asks for 2, but a peak of 0.8 under a cap of 0.9
    // allows only 1.125.
    const double gain = std::min(target / now, static_cast<double>(peakCap) / p);
    for (float& v : s.samples) v = static_cast<float>(v * gain);
}

void saturate(Sound& s, double k) {
    const float p = s.peak();
    if (p <= 0) return;
    const double norm = std::tanh(k);
    // A sample at p maps back to p, while quieter ones rise: with k = 2, p/2 becomes about 0.79p.
    // k must not be zero, as norm would be zero too.
    for (float& v : s.samples) v = static_cast<float>(p * std::tanh(k * v / p) / norm);
}

namespace {

bool writeWithFormat(const Sound& s, const std::string& path, int format, const char* kind,
                     bool mpeg) {
    // Checked before opening, so a rejected sound leaves an existing file untouched. NaN needs its
    // own test because it fails every comparison.
    for (float v : s.samples) {
        if (!std::isfinite(v) || std::fabs(v) >= 1.0f) {
            engine::log("asset_data: %s has samples out of range (%g); not written", path.c_str(), v);
            return false;
        }
    }
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = s.channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        engine::log("asset_data: cannot write %s file %s: %s", kind, path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // The encoder settings have to be in place before the first samples are written.
    if (mpeg) {
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        // 0 is the highest bit rate; effects do not need it.
        double level = s.channels == 2 ? 0.5 : 0.6;
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    const sf_count_t frames = static_cast<sf_count_t>(s.frames());
    const sf_count_t written = sf_writef_float(f, s.samples.data(), frames);
    // Read before sf_close, which ends the life of the handle.
    const int err = sf_error(f);
    sf_close(f);
    if (written != frames || err != SF_ERR_NO_ERROR) {
        engine::log("asset_data: writing %s file %s stopped after %lld of %lld frames: %s", kind,
                    path.c_str(), static_cast<long long>(written), static_cast<long long>(frames),
                    sf_error_number(err));
        return false;
    }
    return true;
}

}  // namespace

bool writeMp3(const Sound& s, const std::string& path) {
    return writeWithFormat(s, path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "MP3", true);
}

bool writeCaf(const Sound& s, const std::string& path) {
    return writeWithFormat(s, path, SF_FORMAT_CAF | SF_FORMAT_PCM_16, "CAF", false);
}

}  // namespace assetdata

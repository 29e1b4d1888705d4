// Review pictures of the written sounds, decoded back from their files: the waveform (clipped
// samples in red) over a log-frequency spectrogram, one picture per sound, so that clicks,
// clipping, silence and harsh noise can be seen without listening.
#include <cairo.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "DataBuilder.h"
#include "engine/base/Log.h"

namespace assetdata {
namespace {

// Transforms the array in place, without scaling the result. The length must be a power of two,
// since both loops work by halving or doubling it; the caller passes 2048.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Reorders the input into bit-reversed index order, with j counting upwards from the top bit
    // down. For n = 8, element 1 (001) trades places with element 4 (100). The i < j test swaps
    // each pair once; without it the second visit would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges neighbouring transforms of len / 2 into ones of len, doubling until one spans the
    // array.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * 3.14159265358979323846 / double(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// Averages the channels of each frame and appends the result to out. False means the file would
// not open, and rate is then left untouched; a file that opens but yields no frames returns true,
// so the caller also tests for an empty result.
bool decodeMono(const std::string& path, std::vector<float>& out, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return false;
    rate = info.samplerate;
    std::vector<float> block(4096 * info.channels);
    for (sf_count_t n; (n = sf_readf_float(f, block.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < n; ++i) {
            float v = 0;
            for (int c = 0; c < info.channels; ++c) v += block[i * info.channels + c];
            out.push_back(v / info.channels);
        }
    sf_close(f);
    return true;
}

}  // namespace

bool writeSoundPreview(const BuildPaths& paths, const std::string& previewDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code passed in, a missing folder gives an empty list instead of an exception,
    // and the check below reports it.
    for (const auto& e : fs::directory_iterator(fs::path(paths.outDir) / "sound", ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        engine::log("asset_data: no sounds in %s/sound to preview", paths.outDir.c_str());
        return false;
    }
    const int width = 900, waveH = 100, specH = 160, label = 16, strip = label + waveH + specH + 6;
    bool ok = makeDirs(previewDir);
    for (size_t k = 0; k < files.size(); ++k) {
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, strip);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
        cairo_paint(cr);
        std::vector<float> s;
        int rate = 0;
        if (!decodeMono(files[k].string(), s, rate) || s.empty()) {
            engine::log("asset_data: preview cannot decode %s", files[k].c_str());
            // One bad file fails the whole result but the others are still drawn. The continue
            // skips the cleanup at the end of the loop, so both cairo objects are released here.
            ok = false;
            cairo_destroy(cr);
            cairo_surface_destroy(sheet);
            continue;
        }
        const double y0 = 0;
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        char caption[160];
        std::snprintf(caption, sizeof caption, "%s   %.2f s   peak %.2f", files[k].filename().c_str(),
                      double(s.size()) / rate, peak);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, 4, y0 + 12);
        cairo_show_text(cr, caption);
        for (int x = 0; x < width; ++x) {
            // Samples covered by this column: with 90000 samples, column 10 takes 1000 to 1099.
            // The max gives a sound shorter than 900 samples at least one sample per column.
            const size_t a = s.size() * x / width, b = std::max(a + 1, s.size() * (x + 1) / width);
            float lo = 0, hi = 0;
            bool clip = false;
            for (size_t i = a; i < b && i < s.size(); ++i) {
                lo = std::min(lo, s[i]);
                hi = std::max(hi, s[i]);
                clip |= std::fabs(s[i]) >= 0.99f;
            }
            const double mid = y0 + label + waveH / 2.0;
            cairo_move_to(cr, x + 0.5, mid - hi * waveH / 2);
            // The extra pixel keeps silence visible as a thin centre line.
            cairo_line_to(cr, x + 0.5, mid - lo * waveH / 2 + 1);
            if (clip) cairo_set_source_rgb(cr, 1, 0.2, 0.2);
            else cairo_set_source_rgb(cr, 0.4, 0.8, 1);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);

            // Spectrum of a window at this column, rows on a log scale from 50 Hz to 16 kHz.
            const size_t n = 2048;
            std::vector<std::complex<double>> win(n);
            for (size_t i = 0; i < n; ++i) {
                const size_t at = a + i;
                // The Hann taper brings the window to zero at both ends, so its cut edges don't
                // smear across the spectrum.
                const double hann = 0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * double(i) / double(n - 1));
                win[i] = at < s.size() ? s[at] * hann : 0.0;
            }
            fft(win);
            for (int row = 0; row < specH; ++row) {
                // Row 0 is 16 kHz and row 80, halfway down, about 894 Hz.
                const double hz = 50 * std::pow(16000.0 / 50, 1 - double(row) / specH);
                // At 44100 Hz, 1000 Hz falls in bin 46. The min keeps low sample rates within the
                // lower half of the spectrum.
                const size_t bin = std::min(n / 2 - 1, size_t(hz * n / rate));
                // A full-scale sine under this window peaks near n / 4, so it reads about 0 dB.
                // The tiny addend keeps log10 finite on silence.
                const double db = 20 * std::log10(std::abs(win[bin]) / (n / 4) + 1e-9);
                // Maps -80 dB to 0, -40 dB to 0.5 and 0 dB to 1; the colour then runs from dark
                // blue to white.
                const double t = std::clamp((db + 80) / 80, 0.0, 1.0);
                cairo_rectangle(cr, x, y0 + label + waveH + 4 + row, 1, 1);
                cairo_set_source_rgb(cr, t, t * t, 0.3 * (1 - t) + t * t * t);
                cairo_fill(cr);
            }
        }
        cairo_destroy(cr);
        const std::string out = previewDir + "/sound_" + files[k].filename().string() + ".png";
        if (cairo_surface_write_to_png(sheet, out.c_str()) != CAIRO_STATUS_SUCCESS) {
            engine::log("asset_data: cannot write %s", out.c_str());
            ok = false;
        }
        cairo_surface_destroy(sheet);
    }
    return ok;
}

}  // namespace assetdata

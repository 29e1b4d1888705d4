// Sound fixtures written on the fly with the same library the engine decodes with.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/LogCapture.h"

namespace soundtest {

// A sine tone of `frequency` Hz at amplitude 0.5 in every channel. False when this libsndfile
// cannot write the format (MPEG needs an encoder at build time).
inline bool writeTone(const std::string& path, int format, int rate, int channels, double seconds,
                      double frequency = 441.0) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const int frames = static_cast<int>(seconds * rate);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(i) * channels + c] = 0.5f * static_cast<float>(std::sin(2 * M_PI * frequency * i / rate));
    bool ok = sf_writef_float(f, data.data(), frames) == frames;
    sf_close(f);
    return ok;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string tempDir() {
    char tmpl[] = "/tmp/soundtest-XXXXXX";
    return mkdtemp(tmpl) ? tmpl : "/tmp";
}

using testsupport::LogCapture;

}  // namespace soundtest

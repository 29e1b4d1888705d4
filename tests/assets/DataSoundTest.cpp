// The built sounds: every file of the sound table decodes, in the container its name says,
// at 44.1 kHz, with a length that fits its use and no clipped or silent signal.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/SoundEngine.h"

namespace {

const std::string kAssets = CAIRNFOLDS_ASSETS_DIR;

struct Decoded {
    int majorFormat = 0, sampleRate = 0, channels = 0;
    std::vector<float> samples;  // interleaved
    double seconds() const { return channels ? double(samples.size()) / channels / sampleRate : 0; }
};

bool decode(const std::string& path, Decoded& out, std::string& why) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        why = sf_strerror(nullptr);
        return false;
    }
    out.majorFormat = info.format & SF_FORMAT_TYPEMASK;
    out.sampleRate = info.samplerate;
    out.channels = info.channels;
    std::vector<float> block(4096 * std::max(1, info.channels));
    for (sf_count_t n; (n = sf_readf_float(f, block.data(), 4096)) > 0;)
        out.samples.insert(out.samples.end(), block.begin(), block.begin() + n * info.channels);
    sf_close(f);
    return true;
}

std::string firstBytes(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

struct SoundCase {
    const char* file;
    int majorFormat;
    double minSeconds, maxSeconds;
};

// The sound table with the lengths that suit each use: clicks and pops are short, jingles
// longer, the music 20-40 s.
const SoundCase kSounds[] = {
    {"sound/background.mp3", SF_FORMAT_MPEG, 20, 40},
    {"sound/1.MP3", SF_FORMAT_MPEG, 0.1, 1.0},   {"sound/2.MP3", SF_FORMAT_MPEG, 0.1, 1.0},
    {"sound/3.MP3", SF_FORMAT_MPEG, 0.2, 1.5},   {"sound/4.MP3", SF_FORMAT_MPEG, 0.2, 1.5},
    {"sound/5.MP3", SF_FORMAT_MPEG, 0.3, 2.0},   {"sound/6.MP3", SF_FORMAT_MPEG, 0.2, 1.5},
    {"sound/7.MP3", SF_FORMAT_MPEG, 0.05, 0.6},  {"sound/8.MP3", SF_FORMAT_MPEG, 0.05, 0.6},
    {"sound/9.MP3", SF_FORMAT_MPEG, 0.5, 3.0},   {"sound/10.MP3", SF_FORMAT_MPEG, 0.05, 0.6},
    {"sound/11.MP3", SF_FORMAT_MPEG, 0.2, 1.5},  {"sound/12.MP3", SF_FORMAT_MPEG, 0.2, 1.5},
    {"sound/13.MP3", SF_FORMAT_MPEG, 0.2, 1.5},  {"sound/add_score_1.mp3", SF_FORMAT_MPEG, 0.03, 0.4},
    {"sound/game_win.mp3", SF_FORMAT_MPEG, 0.8, 3.0},
    {"sound/unlock_something.mp3", SF_FORMAT_MPEG, 0.5, 2.5},
    {"sound/tower_up.caf", SF_FORMAT_CAF, 0.2, 1.5},
    {"sound/tick.mp3", SF_FORMAT_MPEG, 0.03, 0.4},
};

TEST(DataSound, EachSoundDecodesCleanlyInItsContainer) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        const std::string path = kAssets + "/" + c.file;
        // The bytes themselves, not only the decoder's opinion: MPEG frame sync or an ID3
        // tag, or the CAF file header.
        const std::string head = firstBytes(path, 4);
        ASSERT_EQ(head.size(), 4u) << "missing or empty";
        if (c.majorFormat == SF_FORMAT_CAF) {
            EXPECT_EQ(head, "caff");
        } else {
            const bool sync = (uint8_t(head[0]) == 0xFF && (uint8_t(head[1]) & 0xE0) == 0xE0);
            EXPECT_TRUE(sync || head.compare(0, 3, "ID3") == 0);
        }
        Decoded d;
        std::string why;
        ASSERT_TRUE(decode(path, d, why)) << why;
        EXPECT_EQ(d.majorFormat, c.majorFormat);
        EXPECT_EQ(d.sampleRate, 44100);
        EXPECT_GE(d.seconds(), c.minSeconds);
        EXPECT_LE(d.seconds(), c.maxSeconds);
        float peak = 0;
        for (float v : d.samples) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 1.0f) << "clipped";
        EXPECT_GT(peak, 0.2f) << "too quiet to hear";
        // And through the game's own decoder, which the sound engine plays from.
        std::string error;
        auto clip = engine::decodeSoundFile(path, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_NEAR(double(clip->frames()) / engine::SoundClip::kSampleRate, d.seconds(), 0.01);
    }
}

// The tune loops for ever, so it must not fade to silence at its end or start from it.
TEST(DataSound, BackgroundTunePlaysThroughItsLoopPoint) {
    Decoded d;
    std::string why;
    ASSERT_TRUE(decode(kAssets + "/sound/background.mp3", d, why)) << why;
    ASSERT_EQ(d.channels, 2) << "the tune is stereo";
    const size_t second = size_t(d.sampleRate) * d.channels;
    ASSERT_GT(d.samples.size(), 4 * second);
    const double whole = rms(d.samples, 0, d.samples.size());
    // Skip the encoder's lead-in at the very start.
    const double start = rms(d.samples, second / 10, second);
    const double end = rms(d.samples, d.samples.size() - second, d.samples.size());
    EXPECT_GT(start, 0.25 * whole);
    EXPECT_GT(end, 0.25 * whole);
    // Across the loop point the wave goes on as between any two samples: no click.
    for (int ch = 0; ch < 2; ++ch) {
        double step = 0;
        for (size_t i = 2 + ch; i < d.samples.size(); i += 2) step += std::fabs(d.samples[i] - d.samples[i - 2]);
        step /= double(d.samples.size() / 2);
        EXPECT_LT(std::fabs(d.samples[ch] - d.samples[d.samples.size() - 2 + ch]), 4 * step) << "channel " << ch;
    }
    // Both channels carry sound and differ: the tune is not mono written twice.
    double diff = 0;
    for (size_t i = 0; i + 1 < d.samples.size(); i += 2) diff += std::fabs(d.samples[i] - d.samples[i + 1]);
    EXPECT_GT(diff / (d.samples.size() / 2), 0.001);
}

}  // namespace

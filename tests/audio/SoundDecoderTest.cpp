/*
 * Makes small sound files at run time, passes them to engine::decodeSoundFile and checks the clip
 * or the error text that comes back. The good files cover several formats, rates and channel
 * counts and are compared with the tone that was written. The bad ones must yield a null clip,
 * with an error naming the file or the cause. Files go into the fixture's temporary directory,
 * which is deleted after the test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "SoundTestSupport.h"
#include "engine/audio/SoundEngine.h"

namespace {

using engine::SoundClip;

class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = soundtest::tempDir(); }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_;
};

// The lossy flag does two jobs: it lets a case be passed over when the file cannot be written, and
// it widens the tolerances below.
struct ToneCase {
    const char* file;
    int format;
    int rate;
    int channels;
    bool lossy;
};

// Every source becomes 44.1 kHz stereo holding the same tone for the same time.
TEST_F(DecoderTest, ConvertsEveryFormatTo44kStereo) {
    const ToneCase cases[] = {
        {"cd.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, false},
        {"mono22k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, false},
        {"float48k.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 48000, 2, false},
        {"surround.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32000, 3, false},
        {"effect.MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, true},
        {"music.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 2, true},
    };
    const double seconds = 0.5;
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = dir_ + "/" + c.file;
        if (!soundtest::writeTone(path, c.format, c.rate, c.channels, seconds)) {
            ASSERT_TRUE(c.lossy) << "libsndfile must write " << c.file;
            continue;  // this libsndfile has no MPEG encoder; reading is still covered below
        }
        std::string error;
        auto clip = engine::decodeSoundFile(path, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->path, path);
        // Left and right samples alternate, so an odd count would mean half a frame.
        ASSERT_EQ(clip->samples.size() % 2, 0u);
        // The source rate drops out: 0.5 s is 22050 frames at 44.1 kHz, whether the file held
        // 22050 or 48000 frames per second.
        const double expected = seconds * SoundClip::kSampleRate;
        // Encoders pad MPEG frames with a little silence.
        EXPECT_NEAR(static_cast<double>(clip->frames()), expected, c.lossy ? 2400 : 2) << "frames";

        double sumSquares = 0, channelDiff = 0;
        for (size_t i = 0; i < clip->frames(); ++i) {
            float l = clip->samples[i * 2], r = clip->samples[i * 2 + 1];
            // Only the left channel is summed; channelDiff ties the right one to it.
            sumSquares += l * l;
            channelDiff = std::max(channelDiff, static_cast<double>(std::fabs(l - r)));
        }
        // A 0.5-amplitude sine has RMS 0.354 (a little less with padding).
        EXPECT_NEAR(std::sqrt(sumSquares / clip->frames()), 0.3536, c.lossy ? 0.05 : 0.005);
        EXPECT_LT(channelDiff, c.lossy ? 0.05 : 1e-6) << "the tone is the same in both channels";
        // Padding shifts the start of a lossy tone, so fixed positions can be checked only in
        // lossless clips.
        if (!c.lossy) {
            // 441 Hz at 44.1 kHz: a quarter period is 25 frames, the crest of the sine.
            EXPECT_NEAR(clip->samples[25 * 2], 0.5f, 0.01f);
            // Frame 50 is half a period, where the sine crosses zero again; times 2 picks its left
            // sample.
            EXPECT_NEAR(clip->samples[50 * 2], 0.0f, 0.01f);
        }
    }
}

TEST_F(DecoderTest, BrokenFilesGiveNothingAndSayWhy) {
    std::string garbage;
    // The bytes follow from i alone, so a failure repeats on the next run.
    for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 131) ^ 0x5a);
    std::string header = "RIFF\x24\x08\x00\x00WAVEfmt ";  // a header cut short
    const std::pair<const char*, std::string> cases[] = {
        {"garbage.wav", garbage},
        {"garbage.MP3", garbage},
        {"garbage.caf", garbage},
        {"empty.wav", ""},
        {"cut.wav", header},
        {"text.mp3", "this is not sound\n"},
    };
    for (auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string path = dir_ + "/" + name;
        soundtest::writeBytes(path, bytes);
        std::string error;
        EXPECT_EQ(engine::decodeSoundFile(path, &error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(engine::decodeSoundFile(dir_ + "/missing.wav", &error), nullptr);
    EXPECT_NE(error.find("missing.wav: No such file"), std::string::npos) << error;
}

// A game sound cut short or spoilt in the middle: one line of ours says so, and the MPEG
// decoder's own notes do not reach stderr.
TEST_F(DecoderTest, DamagedMp3IsOneClearLine) {
    const std::string whole = dir_ + "/whole.MP3";
    ASSERT_TRUE(soundtest::writeTone(whole, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, 3.0));
    std::string bytes = soundtest::readBytes(whole);
    // The damage covers bytes 3000 to 4999, so this size leaves over 1000 intact bytes after it.
    ASSERT_GT(bytes.size(), 6000u);
    const std::string cut = dir_ + "/cut.MP3", spoilt = dir_ + "/spoilt.MP3";
    soundtest::writeBytes(cut, bytes.substr(0, 200));
    std::string middle = bytes;
    for (std::size_t i = 3000; i < 5000; ++i) middle[i] = char((i * 7919) >> 3);
    soundtest::writeBytes(spoilt, middle);

    const std::string captured = dir_ + "/stderr.txt";
    // Descriptor 2 itself is redirected, which also catches text written by libraries. Flushing
    // here and again before the restore keeps earlier and later output out of the wrong place.
    std::fflush(stderr);
    const int saved = dup(2);
    const int into = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Checked before dup2, so a failed open leaves stderr untouched.
    ASSERT_GE(into, 0);
    dup2(into, 2);
    std::string cutError, spoiltError;
    const auto cutClip = engine::decodeSoundFile(cut, &cutError);
    engine::decodeSoundFile(spoilt, &spoiltError);  // may keep what decodes before the damage
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(into);

    EXPECT_EQ(cutClip, nullptr);
    // The file is there, so the message must not claim that it is missing.
    EXPECT_EQ(cutError.find("does not exist"), std::string::npos) << cutError;
    EXPECT_NE(cutError.find("cut short"), std::string::npos) << cutError;
    EXPECT_EQ(soundtest::readBytes(captured), "") << "the decoder wrote to stderr";
}

TEST_F(DecoderTest, FileWithoutSamplesIsRefused) {
    std::string path = dir_ + "/silence.wav";
    // Zero seconds gives a well-formed file with no frames, which must be refused rather than
    // returned as an empty clip.
    ASSERT_TRUE(soundtest::writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.0));
    std::string error;
    EXPECT_EQ(engine::decodeSoundFile(path, &error), nullptr);
    EXPECT_NE(error.find("no sound"), std::string::npos) << error;
}

}  // namespace

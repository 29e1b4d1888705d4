#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/SoundEngine.h"

namespace engine {

namespace {

// A header that claims hours of sound is a broken file, not music for this game.
constexpr sf_count_t kMaxSeconds = 15 * 60;

// Linear interpolation is plenty for game effects and keeps the decoder self-contained.
std::vector<float> resampleStereo(const std::vector<float>& in, int fromRate) {
    const size_t inFrames = in.size() / 2;
    if (inFrames == 0) return {};
    const double step = static_cast<double>(fromRate) / SoundClip::kSampleRate;
    const size_t outFrames = static_cast<size_t>(std::ceil(inFrames / step));
    std::vector<float> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        double src = i * step;
        size_t a = std::min(static_cast<size_t>(src), inFrames - 1);
        size_t b = std::min(a + 1, inFrames - 1);
        float t = static_cast<float>(src - a);
        for (int c = 0; c < 2; ++c) out[i * 2 + c] = in[a * 2 + c] + (in[b * 2 + c] - in[a * 2 + c]) * t;
    }
    return out;
}

// The MPEG decoder inside libsndfile writes its own notes ("Trying to resync...") straight to
// stderr; the one line that matters is ours. Decoding runs on the main thread, and nothing
// else writes to stderr meanwhile.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::shared_ptr<const SoundClip> decodeSoundFile(const std::string& path, std::string* error, bool samples) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const SoundClip> {
        if (error) *error = path + ": " + why;
        return nullptr;
    };
    // libsndfile says "does not exist" for any file it cannot make sense of.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    QuietStderr quiet;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return fail("not a sound file that can be read (damaged, cut short, or of an unknown kind)");
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};

    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000)
        return fail("unusable format (" + std::to_string(info.channels) + " channels at " +
                    std::to_string(info.samplerate) + " Hz)");
    const sf_count_t maxFrames = kMaxSeconds * info.samplerate;
    if (!samples) {
        auto clip = std::make_shared<SoundClip>();
        clip->path = path;
        return clip;
    }

    // Read in blocks: some decoders (MPEG) only estimate the length up front.
    const int ch = info.channels;
    std::vector<float> block(4096 * static_cast<size_t>(ch));
    std::vector<float> stereo;
    if (info.frames > 0 && info.frames < maxFrames) stereo.reserve(static_cast<size_t>(info.frames) * 2);
    sf_count_t total = 0;
    for (;;) {
        sf_count_t got = sf_readf_float(file, block.data(), 4096);
        if (got <= 0) break;
        total += got;
        if (total > maxFrames) return fail("longer than " + std::to_string(kMaxSeconds / 60) + " minutes");
        for (sf_count_t i = 0; i < got; ++i) {
            const float* frame = &block[static_cast<size_t>(i * ch)];
            stereo.push_back(frame[0]);
            stereo.push_back(ch > 1 ? frame[1] : frame[0]);
        }
    }
    if (sf_error(file) != SF_ERR_NO_ERROR) return fail(std::string("decoding failed: ") + sf_strerror(file));
    if (total == 0) return fail("holds no sound");

    auto clip = std::make_shared<SoundClip>();
    clip->path = path;
    clip->samples = info.samplerate == SoundClip::kSampleRate ? std::move(stereo)
                                                              : resampleStereo(stereo, info.samplerate);
    return clip;
}

}  // namespace engine

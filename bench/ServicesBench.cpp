// Cost of the services the game leans on every frame or every setter:
//  - one key-value write committed to the save file, against the same write to the in-memory
//    store, and a flush;
//  - mixing one device buffer (1024 frames) with N effects, against a bare loop summing the
//    same samples, and both against the buffer's own play time (23.2 ms).
//   bench_services [writes]   (default 2000)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEngine.h"
#include "engine/store/KeyValueStore.h"

using Clock = std::chrono::steady_clock;

namespace {

double microsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double timeWrites(int writes) {
    auto& store = engine::KeyValueStore::shared();
    auto t0 = Clock::now();
    for (int i = 0; i < writes; ++i) store.setIntegerForKey("gold" + std::to_string(i % 50), i);
    return microsSince(t0) / writes;
}

void benchStore(int writes) {
    engine::KeyValueStore::purgeShared();
    double memory = timeWrites(writes);

    char tmpl[] = "/tmp/bench-store-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    std::string dir = tmpl;
    if (!engine::KeyValueStore::shared().open(dir)) return;
    double disk = timeWrites(writes);
    auto t0 = Clock::now();
    engine::KeyValueStore::shared().flush();
    double flush = microsSince(t0);
    engine::KeyValueStore::purgeShared();
    std::system(("rm -rf '" + dir + "'").c_str());

    std::printf("store write, in memory   %8.2f us\n", memory);
    std::printf("store write, committed   %8.2f us  (%.1fx memory)\n", disk, disk / memory);
    std::printf("store flush              %8.2f us\n", flush);
}

void benchMixer() {
    constexpr size_t kFrames = 1024;
    constexpr int kBuffers = 2000;
    const double bufferMicros = 1e6 * kFrames / engine::SoundClip::kSampleRate;
    auto clip = std::make_shared<engine::SoundClip>();
    clip->samples.resize(engine::SoundClip::kSampleRate * 2);  // 1 s
    for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = float((i * 37) % 200) / 1000.0f;

    std::vector<float> out(kFrames * 2);
    for (int voices : {1, 8, 32}) {
        engine::SoundMixer mixer;
        mixer.playMusic(clip, true);
        for (int v = 1; v < voices; ++v) mixer.playEffect(unsigned(v), clip, true);
        auto t0 = Clock::now();
        for (int b = 0; b < kBuffers; ++b) mixer.mix(out.data(), kFrames);
        double mixed = microsSince(t0) / kBuffers;

        // The least any mixer must do: add every voice's samples into the buffer.
        volatile float sink = 0;
        t0 = Clock::now();
        for (int b = 0; b < kBuffers; ++b) {
            size_t start = (b * kFrames) % (clip->frames() - kFrames);
            std::fill(out.begin(), out.end(), 0.0f);
            for (int v = 0; v < voices; ++v)
                for (size_t i = 0; i < kFrames * 2; ++i) out[i] += clip->samples[start * 2 + i];
            sink = sink + out[b % out.size()];
        }
        double bare = microsSince(t0) / kBuffers;
        std::printf("mix 1024 frames, %2d voices %7.2f us  (bare sum %6.2f us, %.2f%% of the buffer's %.0f us)\n",
                    voices, mixed, bare, 100 * mixed / bufferMicros, bufferMicros);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int writes = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (writes < 1) writes = 2000;
    benchStore(writes);
    benchMixer();
    return 0;
}

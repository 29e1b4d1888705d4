#include "engine/base/Random.h"

#include <cmath>

namespace engine {

// PCG-style generator: a 64-bit LCG whose high bits are permuted; 31 bits are kept.
void Random::seed_(uint32_t s) {
    state_ = 0;
    next();
    state_ += uint64_t(s) * 0x9E3779B97F4A7C15ull + 0x853c49e6748fea9bull;
    next();
}

uint32_t Random::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    uint32_t out = (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    return out >> 1;
}

float Random::nextFraction() { return fractionOf(next()); }

float fractionOf(uint32_t value) {
    float r = float(double(value & Random::kMax) / 2147483648.0);
    // Values near 2^31 round to 1.0f in single precision; an index int(r * n) would then be n.
    if (r >= 1.0f) r = std::nextafter(1.0f, 0.0f);
    return r;
}

namespace {
Random& sharedStream() {
    static Random stream(1);
    return stream;
}
}  // namespace

void seedRandom(uint32_t seed) { sharedStream().seed(seed); }
uint32_t random() { return sharedStream().next(); }
uint32_t randomValue() { return random(); }
float randomFraction() { return sharedStream().nextFraction(); }

int randomIndex(int n) {
    if (n <= 0) return 0;
    int i = int(randomFraction() * float(n));
    return i < n ? i : n - 1;
}

}  // namespace engine

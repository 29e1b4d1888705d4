// Random: the engine's 31-bit pseudo-random generator. One shared stream seeded once (headless
// runs pass a seed); Random objects give independent streams where a caller needs one.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr uint32_t kMax = 0x7fffffff;  // largest value next() returns

    explicit Random(uint32_t seed = 1) { seed_(seed); }
    void seed(uint32_t s) { seed_(s); }
    // 0 .. 2^31 - 1.
    uint32_t next();
    // value / 2^31 as float, guaranteed < 1 (a plain float division rounds 2^31 - 1 up to 1).
    float nextFraction();

private:
    void seed_(uint32_t s);
    uint64_t state_ = 0;
};

// The shared stream.
void seedRandom(uint32_t seed);
// 0 .. 2^31 - 1. Call it qualified, engine::random(): under a using-directive it clashes with
// the C library's random(); randomValue() is the same without the clash.
uint32_t random();
uint32_t randomValue();
// r = randomValue() / 2^31, 0 <= r < 1.
float randomFraction();
// int(r * n): an index into a list of n entries (0 when n <= 0).
int randomIndex(int n);
// The fraction for a given raw value, with the same guarantee.
float fractionOf(uint32_t value);

}  // namespace engine

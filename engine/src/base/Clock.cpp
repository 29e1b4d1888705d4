/*
 * Gives time in microseconds, either from the steady clock since program start-up or from a
 * virtual counter that moves only when advance() is called.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace {
using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point g_epoch = SteadyClock::now();
bool g_virtual = false;
// Microseconds, so that repeated 1/60 s steps do not drift the way a double sum would.
int64_t g_virtualMicros = 0;
double g_virtualRemainder = 0;
}  // namespace

double Clock::nowSeconds() { return double(nowMicroseconds()) / 1e6; }

int64_t Clock::nowMicroseconds() {
    if (g_virtual) return g_virtualMicros;
    return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - g_epoch).count();
}

void Clock::useVirtual(double startSeconds) {
    g_virtual = true;
    g_virtualMicros = int64_t(startSeconds * 1e6);
    g_virtualRemainder = 0;
}

void Clock::useReal() { g_virtual = false; }

bool Clock::isVirtual() { return g_virtual; }

void Clock::advance(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!g_virtual || !(seconds > 0)) return;
    double micros = seconds * 1e6 + g_virtualRemainder;
    // The first 1/60 s step is 16666.67: 16666 is added and 0.67 carried. The second makes
    // 16667.33, so 16667 is added.
    int64_t whole = int64_t(micros);
    g_virtualRemainder = micros - double(whole);
    g_virtualMicros += whole;
}

}  // namespace engine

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
// The virtual wall clock reads g_wallBase at g_wallBaseMicros of virtual running time.
int64_t g_wallBase = Clock::kVirtualWallStart;
int64_t g_wallBaseMicros = 0;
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
    g_wallBase = kVirtualWallStart;
    g_wallBaseMicros = g_virtualMicros;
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

int64_t Clock::wallSeconds() {
    // Virtual running time only grows, so the elapsed part is never negative.
    if (g_virtual) return g_wallBase + (g_virtualMicros - g_wallBaseMicros) / 1000000;
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setVirtualWallSeconds(int64_t seconds) {
    if (!g_virtual) return;
    g_wallBase = seconds;
    g_wallBaseMicros = g_virtualMicros;
}

}  // namespace engine

// Clock: the one source of "now" for the engine and the game. Real time by default; headless
// runs switch to a virtual clock that only moves when the director is stepped, so that the
// same input script gives the same game. Beside the running time it keeps a wall clock (the
// calendar, comparable across runs), which is virtual too in a virtual run.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    // Seconds since the clock's epoch (process start for the real clock, 0 for the virtual one).
    static double nowSeconds();
    static int64_t nowMicroseconds();

    // Switches to a virtual clock starting at startSeconds; advance() moves it.
    static void useVirtual(double startSeconds = 0);
    static void useReal();
    static bool isVirtual();
    // Moves the virtual clock forward; ignored for the real clock and for negative steps.
    static void advance(double seconds);

    // Whole seconds since 1970-01-01 UTC. The machine's clock may be set either way between two
    // reads; callers that count time with it must expect that. A virtual run's wall clock starts
    // at kVirtualWallStart when useVirtual() is called and moves with advance().
    static int64_t wallSeconds();
    static constexpr int64_t kVirtualWallStart = 1767225600;  // 2026-01-01 00:00 UTC
    // Sets the virtual wall clock to read `seconds` now, either way, as a person setting the
    // machine's clock would; the running time is not touched. Ignored for the real clock.
    static void setVirtualWallSeconds(int64_t seconds);
};

}  // namespace engine

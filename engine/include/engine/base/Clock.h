// Clock: the one source of "now" for the engine and the game. Real time by default; headless
// runs switch to a virtual clock that only moves when the director is stepped, so that the
// same input script gives the same game.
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
};

}  // namespace engine

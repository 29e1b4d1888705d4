// LightningRefill: lightning coming back with time. Below the fresh-install amount one
// lightning returns every kRefillSeconds of wall-clock time, counted from a saved time stamp so
// that it goes on while the game is closed; never above that amount. These are the rules over
// plain numbers; GameData keeps the state and the help screen quotes the pace.
#pragma once

#include <cstdint>

namespace lightningrefill {

// One lightning every five minutes: a player who ran dry can start an ordinary round (5) again
// after 25 minutes (data/layer/DESIGN.md has the reasoning).
constexpr int kRefillSeconds = 300;
// Refill stops here: the lightning of a fresh install.
constexpr int kRefillCap = 50;

struct State {
    int lightning = 0;
    // Wall-clock second from which the next lightning is counted; meaningful below the cap only.
    int64_t stamp = 0;
};

// The state brought to the wall-clock second now. A stamp later than now (the machine's clock
// was set back, or the save is damaged) is taken as now: the refill goes on from there rather
// than standing still until the clock catches up. A clock set forward pays at most up to the
// cap. At or above the cap the stamp becomes now, where counting would start.
State refill(State state, int64_t now);

// Seconds until the next lightning, or -1 at or above the cap (nothing comes).
int64_t secondsToNext(State state, int64_t now);
// Seconds until the player holds `amount`: 0 when they already do, -1 when waiting never gets
// there (more than the cap).
int64_t secondsUntil(State state, int amount, int64_t now);

}  // namespace lightningrefill

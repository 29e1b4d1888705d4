/*
 * Both waiting-time questions first bring their own copy of the state to now through refill, so
 * the caller's state stays unchanged.
 */
#include "LightningRefill.h"

namespace lightningrefill {

State refill(State state, int64_t now) {
    if (state.lightning >= kRefillCap) return {state.lightning, now};
    if (state.stamp > now) state.stamp = now;
    const int64_t due = (now - state.stamp) / kRefillSeconds;
    if (due <= 0) return state;
    if (due >= kRefillCap - state.lightning) return {kRefillCap, now};
    // The stamp moves by whole periods only: 10 lightning and 700 s give 12, with 100 s kept
    // towards the next.
    return {state.lightning + int(due), state.stamp + due * kRefillSeconds};
}

int64_t secondsToNext(State state, int64_t now) {
    state = refill(state, now);
    if (state.lightning >= kRefillCap) return -1;
    return state.stamp + kRefillSeconds - now;
}

int64_t secondsUntil(State state, int amount, int64_t now) {
    state = refill(state, now);
    if (state.lightning >= amount) return 0;
    if (amount > kRefillCap) return -1;
    // Holding 2, wanting 5, 60 s in: 240 + 2 * 300 = 840.
    return state.stamp + kRefillSeconds - now + int64_t(amount - state.lightning - 1) * kRefillSeconds;
}

}  // namespace lightningrefill

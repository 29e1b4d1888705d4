// What the benchmarks share: ours against a floor in alternating slices (the machines are shared
// and noisy, so both sides of a pair see the same neighbours), the median of the paired ratios,
// and the quartiles that show how well the figure holds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The value at fraction q (0 first, 0.5 median, 1 last) of the sorted values; 0 for none.
inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5));
    return v[at];
}

inline double median(std::vector<double> v) { return quantile(std::move(v), 0.5); }

struct Paired {
    double oursMs = 0, floorMs = 0;  // per call, over every slice
    double ratio = 0;                // median of the slices' ratios ours / floor
    double lowRatio = 0, highRatio = 0;  // first and third quartile of the ratios
    int slices = 0;
};

// Calls ours(i) and floor(i) for i in [0, calls), perSlice calls at a time, the two in turn and
// the one that goes first swapping every slice (a slice running right after the other side's
// may find the caches warm or cold). Both must do the same work for the same i.
template <class Ours, class Floor>
Paired runPaired(int calls, int perSlice, Ours&& ours, Floor&& floor) {
    Paired p;
    std::vector<double> ratios;
    double oursTotal = 0, floorTotal = 0;
    int done = 0;
    auto timed = [](auto& f, int first, int last) {
        const auto t0 = Clock::now();
        for (int i = first; i < last; ++i) f(i);
        return msSince(t0);
    };
    for (int first = 0; first + perSlice <= calls; first += perSlice) {
        const int last = first + perSlice;
        double o, f;
        if (p.slices % 2 == 0) {
            o = timed(ours, first, last);
            f = timed(floor, first, last);
        } else {
            f = timed(floor, first, last);
            o = timed(ours, first, last);
        }
        oursTotal += o;
        floorTotal += f;
        ratios.push_back(o / std::max(f, 1e-9));
        done += perSlice;
        ++p.slices;
    }
    if (done) {
        p.oursMs = oursTotal / done;
        p.floorMs = floorTotal / done;
    }
    p.ratio = median(ratios);
    p.lowRatio = quantile(ratios, 0.25);
    p.highRatio = quantile(ratios, 0.75);
    return p;
}

}  // namespace bench

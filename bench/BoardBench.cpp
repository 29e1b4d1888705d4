// Cost of the board rules one tap runs (group search, the selection rule, the damage targets of
// every removed gem, the gravity plan of every column, the digging check), on a full band, against
// copying the board view they read. The autoplay runs these for every tap it weighs.
//   bench_board [rounds]   (default 20000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BoardRules.h"

namespace {

using Clock = std::chrono::steady_clock;
double usSince(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

// A 20-row level: the band's ten visible rows of gems (a large group of colour 0 among others),
// then ground with a few tiles.
board::BoardView makeBoard() {
    std::vector<std::string> rows;
    for (int r = 0; r < 10; ++r) {
        std::string line;
        for (int c = 0; c < 8; ++c) line += (c < 5 && r > 2) ? '0' : char('1' + (r + c) % 3);
        rows.push_back(line);
    }
    for (int r = 10; r < 20; ++r) rows.push_back(r == 12 ? "#a#g#X#*" : "########");
    return board::BoardView::parse(rows, -3);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const board::BoardView view = makeBoard();
    volatile std::size_t sink = 0;

    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        board::BoardView copy = view;
        sink = sink + std::size_t(copy.at(i % 10, i % 8).gem + 1);
    }
    const double copyUs = usSince(t0) / rounds;

    t0 = Clock::now();
    std::size_t groupSize = 0;
    for (int i = 0; i < rounds; ++i) {
        const std::vector<board::Cell> group = board::findGroup(view, 9, 0);
        groupSize = group.size();
        std::vector<board::GemAt> gems;
        for (const board::Cell& c : group) gems.push_back({c, 0});
        const board::SelectionOutcome out = board::applySelection(gems, {}, false);
        for (const board::Cell& c : group) sink = sink + board::damageTargets(view, c.row, c.col).size();
        for (int col = 0; col < view.cols(); ++col) sink = sink + board::planColumn(view, col).refill.size();
        sink = sink + std::size_t(board::digProgress(view)) + std::size_t(out.kind);
    }
    const double tapUs = usSince(t0) / rounds;

    std::printf("board rules of one tap (group of %zu on a %dx%d map), %d rounds\n", groupSize, view.cols(),
                view.rows(), rounds);
    std::printf("  copy of the board view (baseline)   %8.2f us\n", copyUs);
    std::printf("  search, selection, damage, gravity  %8.2f us  (%.1f x the copy)\n", tapUs, tapUs / copyUs);
    return sink == 0 ? 1 : 0;
}

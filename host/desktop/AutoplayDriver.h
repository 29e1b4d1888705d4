// AutoplayDriver: the host's side of --autoplay and --level. Opens the chosen level once the
// game is up, asks the autoplay for a tap before each frame, writes the taps as an input script
// (--record) and the rounds as JSON lines (--report), and prints each round with the command
// line that replays it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CommandLine.h"

namespace autoplay {
class Autoplay;
struct RoundReport;
}

namespace cairnfolds::host {

class AutoplayDriver {
public:
    // seed: the seed this run really uses. *error when a strategy or file is wrong.
    AutoplayDriver(const Options& options, uint32_t seed, std::string programName);
    ~AutoplayDriver();
    bool start(std::string* error);

    // Before the frame at game time now; tap feeds one press and release in design points.
    void beforeFrame(double now, const std::function<void(float x, float y)>& tap);
    // The autoplay has finished its rounds, or cannot go on.
    bool done() const;
    // Exit statuses of a run the autoplay stopped (1 is a file that cannot be written).
    static constexpr int kStatusGameFault = 3;      // a broken invariant, a board that never rests
    static constexpr int kStatusNoLightning = 4;    // a round cannot be paid for
    static constexpr int kStatusLevelUnplayable = 5;  // the level is not open, or its map cannot be played
    // At the run's last frame: the recording's end, and the run's exit status.
    int finish(double now);

    // The command line that replays round k of this run.
    std::string replayLine(int round) const;

private:
    void reportRound(const autoplay::RoundReport& r);
    // Replaces the file with the text (a temporary file renamed over it, as screenshots are);
    // a failure is said at once and makes the run's status 1.
    bool writeOut(const std::string& path, const std::string& text, const char* option);
    // The options a replay of this run needs besides its seed, strategy and rounds.
    std::string sameSetUp() const;

    Options options_;
    uint32_t seed_;
    std::string program_;
    std::unique_ptr<autoplay::Autoplay> autoplay_;
    bool levelPending_ = false;
    std::string record_;  // the recording so far, written whole at the end
    std::string report_;  // the rounds' lines so far, written whole after each round
    bool writeFailed_ = false;
    std::string writeError_;  // why the last write failed
};

}  // namespace cairnfolds::host

// AutoplayDriver: the host's side of --autoplay and --level. Opens the chosen level once the
// game is up, asks the autoplay for a tap before each frame, writes the taps as an input script
// (--record) and the rounds as JSON lines (--report), and prints each round with the command
// line that replays it.
#pragma once

#include <cstdint>
#include <cstdio>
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
    // At the run's last frame: the recording's end, and the run's exit status (3 on a fault).
    int finish(double now);

    // The command line that replays round k of this run.
    std::string replayLine(int round) const;

private:
    void reportRound(const autoplay::RoundReport& r);

    Options options_;
    uint32_t seed_;
    std::string program_;
    std::unique_ptr<autoplay::Autoplay> autoplay_;
    bool levelPending_ = false;
    std::FILE* record_ = nullptr;
    std::FILE* report_ = nullptr;
};

}  // namespace cairnfolds::host

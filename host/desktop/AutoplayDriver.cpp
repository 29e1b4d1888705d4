/*
 * Runs an automatic game in three stages: start creates the player and opens the output files,
 * beforeFrame feeds it before a frame, and finish ends the recording and turns a fault into an
 * exit status. With a level but no strategy, autoplay_ stays null and the driver only opens the
 * level. Rounds come back through the onRound callback set in start. The recording's header and
 * replayLine both rebuild a command line from options_ and seed_.
 */
#include "AutoplayDriver.h"

#include <cerrno>
#include <cstring>

#include "autoplay/Autoplay.h"

namespace cairnfolds::host {

AutoplayDriver::AutoplayDriver(const Options& options, uint32_t seed, std::string programName)
    : options_(options), seed_(seed), program_(std::move(programName)) {}

// Closes what finish leaves open: the report, and also the recording when the run stopped before
// finish.
AutoplayDriver::~AutoplayDriver() {
    if (record_) std::fclose(record_);
    if (report_) std::fclose(report_);
}

bool AutoplayDriver::start(std::string* error) {
    levelPending_ = options_.place.has_value();
    if (!options_.autoplay.empty()) {
        autoplay::Autoplay::Config c;
        c.strategy = options_.autoplay;
        c.place = options_.place.value_or(-1);
        c.layer = options_.layer.value_or(-1);
        c.rounds = options_.rounds;
        c.seed = seed_;
        c.checkInvariants = options_.checkInvariants;
        autoplay_ = autoplay::Autoplay::create(c, error);
        if (!autoplay_) {
            if (error) *error = "--autoplay: " + *error;
            return false;
        }
        // The callback holds this, so the driver must stay where it is while autoplay_ lives.
        autoplay_->onRound = [this](const autoplay::RoundReport& r) { reportRound(r); };
    }
    auto open = [&](const std::string& path, std::FILE** f, const char* option) {
        // An option not given counts as success and leaves the file null; later code tests the
        // pointer, not the path.
        if (path.empty()) return true;
        *f = std::fopen(path.c_str(), "w");
        if (!*f && error) *error = std::string(option) + ": cannot write '" + path + "': " + std::strerror(errno);
        return *f != nullptr;
    };
    if (!open(options_.recordPath, &record_, "--record") || !open(options_.reportPath, &report_, "--report")) return false;
    if (record_) {
        std::string replay = program_ + " --headless --seed " + std::to_string(seed_);
        // Place and layer are stored from 0, so 0 and 2 print as 1-3. The parser sets both
        // together, hence the one test.
        if (options_.place) replay += " --level " + std::to_string(*options_.place + 1) + "-" + std::to_string(*options_.layer + 1);
        if (!options_.mapsDir.empty()) replay += " --maps-dir " + options_.mapsDir;
        if (!options_.assetsDir.empty()) replay += " --assets-dir " + options_.assetsDir;
        std::fprintf(record_, "# autoplay %s, %d round(s); replay with:\n#   %s --script %s\n", options_.autoplay.c_str(),
                     options_.rounds, replay.c_str(), options_.recordPath.c_str());
    }
    return true;
}

std::string AutoplayDriver::replayLine(int round) const {
    std::string line = program_ + " --headless --seed " + std::to_string(seed_) + " --autoplay " + options_.autoplay;
    if (options_.place) line += " --level " + std::to_string(*options_.place + 1) + "-" + std::to_string(*options_.layer + 1);
    // Round 5 is replayed by playing rounds 1 to 5 again, since only the run's starting seed is
    // kept.
    line += " --rounds " + std::to_string(round);
    if (!options_.mapsDir.empty()) line += " --maps-dir " + options_.mapsDir;
    if (!options_.assetsDir.empty()) line += " --assets-dir " + options_.assetsDir;
    if (options_.checkInvariants) line += " --check-invariants";
    if (options_.noRender) line += " --no-render";
    return line;
}

void AutoplayDriver::reportRound(const autoplay::RoundReport& r) {
    std::printf("%s\n", r.text().c_str());
    if (!r.won) std::printf("  replay: %s\n", replayLine(r.round).c_str());
    std::fflush(stdout);
    if (report_) {
        std::fprintf(report_, "%s\n", r.json().c_str());
        std::fflush(report_);
    }
}

void AutoplayDriver::beforeFrame(double now, const std::function<void(float, float)>& tap) {
    // Tried again each frame until the level opens; the autoplay takes no step before that.
    if (levelPending_ && autoplay::Autoplay::openLevel(*options_.place, *options_.layer)) levelPending_ = false;
    if (!autoplay_ || levelPending_) return;
    if (auto p = autoplay_->step(now)) {
        tap(p->x, p->y);
        // 17 and 9 significant digits bring a double and a float back exactly, so a replay gets
        // the same times and points.
        if (record_) std::fprintf(record_, "at %.17g tap %.9g %.9g\n", now, double(p->x), double(p->y));
    }
}

bool AutoplayDriver::done() const { return autoplay_ && autoplay_->done(); }

int AutoplayDriver::finish(double now) {
    if (record_) {
        std::fprintf(record_, "at %.17g quit\n", now);
        std::fclose(record_);
        // Null keeps the destructor from closing the file twice.
        record_ = nullptr;
    }
    if (!autoplay_ || autoplay_->fault().empty()) return 0;
    // The fault belongs to the round after the reported ones: with 4 reports, round 5.
    const int round = int(autoplay_->reports().size()) + 1;
    std::fprintf(stderr, "cairnfolds: autoplay: %s\n  replay: %s\n", autoplay_->fault().c_str(), replayLine(round).c_str());
    return 3;
}

}  // namespace cairnfolds::host

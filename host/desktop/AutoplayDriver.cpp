/*
 * Turns the run's options into an autoplay, hands its taps to the host frame by frame, and gathers
 * the recording and the round report as text in memory. Calls go in one order: start, then
 * beforeFrame ahead of a frame, then finish at the last one, which closes the recording and picks
 * the exit status. Rounds arrive through a callback while the autoplay steps, so report lines are
 * added in the middle of beforeFrame. A failed write does not stop a run that is under way, but it
 * is remembered and keeps finish from returning 0.
 */
#include "AutoplayDriver.h"

#include <cstdio>

#include "autoplay/Autoplay.h"
#include "engine/asset/FileUtils.h"

namespace cairnfolds::host {

AutoplayDriver::AutoplayDriver(const Options& options, uint32_t seed, std::string programName)
    : options_(options), seed_(seed), program_(std::move(programName)) {}

// Defined here because the header only forward-declares Autoplay, and unique_ptr needs the
// complete type to delete it.
AutoplayDriver::~AutoplayDriver() = default;

bool AutoplayDriver::start(std::string* error) {
    // Set with or without an autoplay: --level alone opens the level and leaves the playing to
    // someone else.
    levelPending_ = options_.place.has_value();
    if (!options_.autoplay.empty()) {
        autoplay::Autoplay::Config c;
        c.strategy = options_.autoplay;
        // Real places and layers count from 0, so -1 can stand for no --level given.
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
        // The callback holds this, so the driver must keep its address while autoplay_ lives.
        autoplay_->onRound = [this](const autoplay::RoundReport& r) { reportRound(r); };
    }
    if (!options_.recordPath.empty()) {
        std::string replay = program_ + " --headless --seed " + std::to_string(seed_);
        // Options count from 0 and --level from 1: place 0 and layer 2 give "--level 1-3". The
        // layer is read without a test because the parser sets both or neither.
        if (options_.place) replay += " --level " + std::to_string(*options_.place + 1) + "-" + std::to_string(*options_.layer + 1);
        replay += sameSetUp();
        record_ = "# autoplay " + options_.autoplay + ", " + std::to_string(options_.rounds) + " round(s); replay with:\n#   " +
                  replay + " --script " + options_.recordPath + "\n";
    }
    // Written now too, so that a file that cannot be written stops the run before it starts.
    auto check = [&](const std::string& path, const std::string& text, const char* option) {
        // A null option keeps writeOut quiet, as the message travels in *error and the host prints
        // it.
        if (path.empty() || writeOut(path, text, nullptr)) return true;
        if (error) *error = std::string(option) + ": cannot write " + quoteWord(path) + ": " + writeError_;
        return false;
    };
    return check(options_.recordPath, record_, "--record") && check(options_.reportPath, report_, "--report");
}

bool AutoplayDriver::writeOut(const std::string& path, const std::string& text, const char* option) {
    std::string why;
    if (engine::writeFileReplacing(path, text, &why)) return true;
    // The reason without the path in front: the message quotes the path by its start.
    if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
    writeError_ = why;
    writeFailed_ = true;
    if (option) std::fprintf(stderr, "cairnfolds: %s: cannot write %s: %s\n", option, quoteWord(path).c_str(), why.c_str());
    return false;
}

std::string AutoplayDriver::sameSetUp() const {
    std::string options;
    if (!options_.saveDir.empty()) options += " --save-dir " + options_.saveDir;
    if (!options_.mapsDir.empty()) options += " --maps-dir " + options_.mapsDir;
    if (!options_.assetsDir.empty()) options += " --assets-dir " + options_.assetsDir;
    return options;
}

// Starts again from the run's own seed and plays the earlier rounds too, so replaying round 3
// gives --rounds 3.
std::string AutoplayDriver::replayLine(int round) const {
    std::string line = program_ + " --headless --seed " + std::to_string(seed_) + " --autoplay " + options_.autoplay;
    if (options_.place) line += " --level " + std::to_string(*options_.place + 1) + "-" + std::to_string(*options_.layer + 1);
    line += " --rounds " + std::to_string(round) + sameSetUp();
    if (options_.checkInvariants) line += " --check-invariants";
    if (options_.noRender) line += " --no-render";
    return line;
}

void AutoplayDriver::reportRound(const autoplay::RoundReport& r) {
    std::printf("%s\n", r.text().c_str());
    if (!r.won) std::printf("  replay: %s\n", replayLine(r.round).c_str());
    // Piped output is normally held in a buffer, so without the flush a long run would show its
    // rounds late.
    std::fflush(stdout);
    if (!options_.reportPath.empty()) {
        report_ += r.json() + "\n";
        // Rewriting the whole text after a round means a run that is killed later still leaves its
        // finished rounds in the file.
        writeOut(options_.reportPath, report_, "--report");
    }
}

void AutoplayDriver::beforeFrame(double now, const std::function<void(float, float)>& tap) {
    // Tried again on each frame until it succeeds; until then the autoplay is not stepped and sees
    // no half-ready level.
    if (levelPending_ && autoplay::Autoplay::openLevel(*options_.place, *options_.layer)) levelPending_ = false;
    if (!autoplay_ || levelPending_) return;
    if (auto p = autoplay_->step(now)) {
        tap(p->x, p->y);
        if (!options_.recordPath.empty()) {
            char line[96];
            // 17 digits bring a double back exactly and 9 digits a float, so the replayed taps
            // keep their time and place to the last bit.
            std::snprintf(line, sizeof line, "at %.17g tap %.9g %.9g\n", now, double(p->x), double(p->y));
            record_ += line;
        }
    }
}

// False without an autoplay, so a run with --level alone has to end some other way.
bool AutoplayDriver::done() const { return autoplay_ && autoplay_->done(); }

int AutoplayDriver::finish(double now) {
    if (!options_.recordPath.empty()) {
        char line[48];
        std::snprintf(line, sizeof line, "at %.17g quit\n", now);
        record_ += line;
        writeOut(options_.recordPath, record_, "--record");
    }
    const int written = writeFailed_ ? 1 : 0;
    if (!autoplay_ || autoplay_->fault().empty()) return written;
    // The fault struck in the round after the last reported one: with 4 reports it is round 5.
    const int round = int(autoplay_->reports().size()) + 1;
    std::fprintf(stderr, "cairnfolds: autoplay: %s\n  replay: %s\n", autoplay_->fault().c_str(), replayLine(round).c_str());
    // A fault's status replaces the 1 of a failed write, which has already been told on stderr.
    switch (autoplay_->stopKind()) {
        case autoplay::Autoplay::StopKind::NoLightning: return kStatusNoLightning;
        case autoplay::Autoplay::StopKind::LevelUnplayable: return kStatusLevelUnplayable;
        default: return kStatusGameFault;
    }
}

}  // namespace cairnfolds::host

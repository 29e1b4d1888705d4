// Autoplay: a player that never tires. Before every frame the host asks it where to tap; it
// looks at the screen as a player would (which screen is up, its buttons, the board through the
// playfield's board view, the clock) and answers with a design point, which the host feeds in as
// a finger's touch. It walks the real screens: main menu, level choice, depth, skills, the round,
// time-up (buying time while it has lightning), the results, and again.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/Strategy.h"
#include "engine/base/Random.h"
#include "engine/base/Types.h"

class UIGaming2;
namespace engine {
class Node;
}

namespace autoplay {

struct RoundReport {
    int round = 0;  // 1-based within the run
    int place = 0, layer = 0;  // 0-based
    std::string strategy;
    std::string end;  // "won", "time up", "stuck", "over the limit"
    bool won = false;
    int stars = 0;         // stars dug up
    int secondsLeft = 0;   // on the round's clock at its end
    int depth = 0;         // rows scrolled
    int skillsReleased = 0;
    int taps = 0;          // taps on the board
    int secondsBought = 0; // at time-up, for lightning: a round won with them was not won in its time
    int lightning = 0;     // held once the round had started
    double secondsWaited = 0;  // game seconds waited on the skill choice for lightning to come back
    double seconds = 0;    // game time from the first gems to the end
    int score = 0, gold = 0;
    // One line of JSON with every field.
    std::string json() const;
    // One line for a person.
    std::string text() const;
};

class Autoplay {
public:
    struct Config {
        std::string strategy;
        int place = -1, layer = -1;  // -1: the furthest open ones
        int rounds = 1;              // rounds before the run ends; 0: for ever
        uint32_t seed = 1;           // of the autoplay's own choices
        double roundLimit = 900;     // game seconds a round may take before it counts as lost
        double stuckLimit = 10;      // game seconds with nothing to tap on a settled board
        bool checkInvariants = false;
    };
    // Nothing, and *error says why, for an unknown strategy.
    static std::unique_ptr<Autoplay> create(const Config& config, std::string* error);

    // Before the frame at game time now: where to tap, if anywhere.
    std::optional<engine::Vec2> step(double now);
    bool done() const { return done_; }
    // Set when the run cannot go on (a level that cannot be entered, a broken invariant).
    const std::string& fault() const { return fault_; }
    // What kind of thing stopped the run; the program's exit status tells them apart.
    enum class StopKind { None, GameFault, NoLightning, LevelUnplayable };
    StopKind stopKind() const { return stopKind_; }
    const std::vector<RoundReport>& reports() const { return reports_; }
    // Called with each round as it ends.
    std::function<void(const RoundReport&)> onRound;

    // Opens place/layer in the progress of this run, once the game data is up (the main menu
    // runs); false until then. A layer beyond the open ones is opened with no stars.
    static bool openLevel(int place, int layer);

private:
    explicit Autoplay(const Config& config, std::unique_ptr<Strategy> strategy);
    std::optional<engine::Vec2> playRound(UIGaming2* field, double now);
    void endRound(UIGaming2* field, const std::string& how, double now);
    void stop(const std::string& why, StopKind kind = StopKind::GameFault);
    std::optional<engine::Vec2> tapScreen(engine::Node* button, double now);

    Config config_;
    std::unique_ptr<Strategy> strategy_;
    engine::Random random_;
    std::vector<RoundReport> reports_;
    bool done_ = false;
    std::string fault_;
    StopKind stopKind_ = StopKind::None;

    double nextScreenTap_ = 0;   // screens get time to answer a tap
    double lastBoardTap_ = -1;
    double settledSince_ = -1;   // the board has been still (and without a tap) since
    double tapAt_ = -1;          // when the strategy looks at the still board (-1: not asked yet)
    double busySince_ = -1;      // the board has been moving since
    UIGaming2* roundField_ = nullptr;  // the playfield of the round in progress (not owned)
    bool roundOpen_ = false;
    double roundStart_ = 0, roundEnded_ = -1;
    double endSeen_ = 0;  // when the last round's end was seen (roundEnded_ moves while it finishes)
    RoundReport current_;
    int startTries_ = 0;
    double waitingSince_ = -1;  // on the skill choice, waiting for lightning
    double waited_ = 0;         // so far before the next round
    // Skills tapped that stayed where they were: tapping them again would do nothing either.
    std::vector<board::Cell> inertSkills_;
    std::optional<board::Cell> lastRelease_;
};

}  // namespace autoplay

// Script: timed input for a run of the program, one command a line, parsed up front so that a
// bad line stops the run before it starts. Times are seconds of game time since start and never
// decrease; coordinates are design points.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cairnfolds::host {

// Script coordinates lie within this many design points of the origin.
constexpr double kMaxScriptCoordinate = 100000;

struct ScriptCommand {
    enum class Kind { Tap, Press, Move, Release, Back, FocusLost, FocusGained, Background, Foreground,
                      Key, Button, Stick, Screenshot, Dump, Quit };
    // Key and Button: pressed and let go at once, held down, or let go.
    enum class Hold { Both, Down, Up };
    double time = 0;
    Kind kind = Kind::Quit;
    float x = 0, y = 0;  // Tap, Press, Move, Release; Stick: its deflection, -1..1 (y downward)
    std::string path;    // Screenshot, Dump; Key and Button: the name in the input map
    Hold hold = Hold::Both;
    int line = 0;        // 1-based, for messages

    // Input is fed to the game before the frame at its time is stepped; the others act on the
    // frame once it is drawn.
    bool isInput() const { return kind != Kind::Screenshot && kind != Kind::Dump && kind != Kind::Quit; }
};

struct Script {
    std::vector<ScriptCommand> commands;
    double endTime() const { return commands.empty() ? 0 : commands.back().time; }
};

// Parses a whole script. On the first bad line returns nothing and sets *error to
// "<fileName>:<line>: <what was wrong>".
std::optional<Script> parseScript(const std::string& text, const std::string& fileName, std::string* error);
// Reads and parses a file; a missing or unreadable file is an error naming it.
std::optional<Script> loadScript(const std::string& path, std::string* error);

const char* scriptCommandName(ScriptCommand::Kind kind);

}  // namespace cairnfolds::host

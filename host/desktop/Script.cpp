/*
 * Turns the text of an input script into a list of timed commands, or into one error message.
 * loadScript turns away anything but a regular file, reads it whole and hands the text to
 * parseScript. That strips the comment from each line, splits the rest into words, checks the time
 * and lets the verb decide how its arguments are checked. The first bad line ends the parse, so a
 * caller gets the whole list or nothing.
 */
#include "Script.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CommandLine.h"
#include "InputMap.h"

namespace cairnfolds::host {

namespace {

using Kind = ScriptCommand::Kind;

// Any run of whitespace separates words and there is no quoting, so a file name with a space
// becomes two words and fails the "one FILE" check.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

const char* scriptCommandName(Kind kind) {
    switch (kind) {
        case Kind::Tap: return "tap";
        case Kind::Press: return "press";
        case Kind::Move: return "move";
        case Kind::Release: return "release";
        case Kind::Back: return "back";
        case Kind::FocusLost: return "focus lost";
        case Kind::FocusGained: return "focus gained";
        case Kind::Background: return "background";
        case Kind::Foreground: return "foreground";
        case Kind::Key: return "key";
        case Kind::Button: return "button";
        case Kind::Stick: return "stick";
        case Kind::Screenshot: return "screenshot";
        case Kind::Dump: return "dump";
        case Kind::Quit: return "quit";
    }
    // Reached only by a value outside the enumeration; with no default case, a compiler can warn
    // when a new kind is left out.
    return "?";
}

std::optional<Script> parseScript(const std::string& text, const std::string& fileName, std::string* error) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastTime = 0;
    // Reads lineNo by reference, so the message names the line being parsed; its empty result can
    // be returned as it is.
    auto fail = [&](const std::string& what) -> std::optional<Script> {
        if (error) *error = shortName(fileName) + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Without a '#', find gives npos and the whole line stays. The cut does not look at words:
        // "dump a#1.txt" leaves the file name "a".
        std::string line = raw.substr(0, raw.find('#'));
        std::vector<std::string> w = splitWords(line);
        if (w.empty()) continue;

        ScriptCommand cmd;
        cmd.line = lineNo;
        if (w[0] != "at") return fail("expected 'at SECONDS COMMAND', got " + quoteWord(w[0]));
        // Must come before w[1] and w[2] are read.
        if (w.size() < 3) return fail("expected 'at SECONDS COMMAND'");
        if (!parseDecimal(w[1], &cmd.time) || cmd.time < 0)
            return fail(quoteWord(w[1]) + " is not a time in seconds (a number >= 0)");
        // Equal times pass, so several commands can share one: 1, 1, 2 is accepted, while 1, 0.5
        // is not.
        if (cmd.time < lastTime)
            return fail("time " + quoteWord(w[1]) + " is earlier than the line before (times never decrease)");

        const std::string& verb = w[2];
        // "at 1 tap 10 20" has five words, so args is 2 and the arguments are w[3] and w[4].
        const size_t args = w.size() - 3;
        // Only records the error, since the result of fail is dropped here; the caller must return
        // nullopt itself, and do so before it touches w[3].
        auto wantArgs = [&](size_t n, const char* usage) -> bool {
            if (args == n) return true;
            fail(quoteWord(verb) + " takes " + usage);
            return false;
        };
        if (verb == "tap" || verb == "press" || verb == "move" || verb == "release") {
            cmd.kind = verb == "tap" ? Kind::Tap : verb == "press" ? Kind::Press : verb == "move" ? Kind::Move : Kind::Release;
            if (!wantArgs(2, "X Y (design points)")) return std::nullopt;
            double x, y;
            // Far off the screen is still a finger; past this bound it is a mistake, and the
            // widgets' arithmetic stays small.
            const std::string range = " (a number of design points within +-" +
                                      std::to_string(int(kMaxScriptCoordinate)) + ")";
            // The range test runs only after a successful parse, so it does not look at an unset
            // x. The bound itself is accepted.
            if (!parseDecimal(w[3], &x) || std::fabs(x) > kMaxScriptCoordinate)
                return fail(quoteWord(w[3]) + " is not an x coordinate" + range);
            if (!parseDecimal(w[4], &y) || std::fabs(y) > kMaxScriptCoordinate)
                return fail(quoteWord(w[4]) + " is not a y coordinate" + range);
            cmd.x = float(x);
            cmd.y = float(y);
        } else if (verb == "back" || verb == "background" || verb == "foreground" || verb == "quit") {
            cmd.kind = verb == "back" ? Kind::Back : verb == "background" ? Kind::Background
                     : verb == "foreground" ? Kind::Foreground : Kind::Quit;
            if (!wantArgs(0, "no arguments")) return std::nullopt;
        } else if (verb == "focus") {
            // The kind depends on the argument here, so the count is checked first.
            if (!wantArgs(1, "'lost' or 'gained'")) return std::nullopt;
            if (w[3] == "lost") cmd.kind = Kind::FocusLost;
            else if (w[3] == "gained") cmd.kind = Kind::FocusGained;
            else return fail("'focus' takes 'lost' or 'gained', not " + quoteWord(w[3]));
        } else if (verb == "key" || verb == "button") {
            const bool key = verb == "key";
            cmd.kind = key ? Kind::Key : Kind::Button;
            if (args != 1 && args != 2) return fail(quoteWord(verb) + " takes NAME, and 'down' or 'up' to hold it");
            // Only the existence of the name is checked; the command keeps the text, not the
            // binding.
            if (key ? !keyNamed(w[3]) : !buttonNamed(w[3]))
                return fail("no " + verb + " named " + quoteWord(w[3]) + " (" + (key ? keyNames() : buttonNames()) + ")");
            cmd.path = w[3];
            // Without a second argument hold keeps its default, Both: pressed and let go at once.
            if (args == 2) {
                if (w[4] == "down") cmd.hold = ScriptCommand::Hold::Down;
                else if (w[4] == "up") cmd.hold = ScriptCommand::Hold::Up;
                else return fail(quoteWord(verb) + " takes 'down' or 'up' after its name, not " + quoteWord(w[4]));
            }
        } else if (verb == "stick") {
            cmd.kind = Kind::Stick;
            if (!wantArgs(2, "X Y (each -1..1, y downward)")) return std::nullopt;
            double x, y;
            if (!parseDecimal(w[3], &x) || std::fabs(x) > 1) return fail(quoteWord(w[3]) + " is not a stick x (a number -1..1)");
            if (!parseDecimal(w[4], &y) || std::fabs(y) > 1) return fail(quoteWord(w[4]) + " is not a stick y (a number -1..1)");
            cmd.x = float(x);
            cmd.y = float(y);
        } else if (verb == "screenshot" || verb == "dump") {
            cmd.kind = verb == "screenshot" ? Kind::Screenshot : Kind::Dump;
            if (!wantArgs(1, "one FILE")) return std::nullopt;
            // The file is not opened here, so a path that cannot be written still parses.
            cmd.path = w[3];
        } else {
            return fail("unknown command " + quoteWord(verb));
        }
        lastTime = cmd.time;
        script.commands.push_back(std::move(cmd));
    }
    // A text of blank lines and comments alone is a valid script with no commands, and its
    // endTime() is 0.
    return script;
}

std::optional<Script> loadScript(const std::string& path, std::string* error) {
    // A folder opens as a stream that reads nothing: an empty script, silently.
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is accepted. When stat itself
    // fails, the open below gets to report it. A named pipe is refused before an open that could
    // wait for a writer.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (error) *error = shortName(path) + ": " + (S_ISDIR(st.st_mode) ? "is a folder, not a script" : "is not a regular file");
        return std::nullopt;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = shortName(path) + ": cannot open the script";
        return std::nullopt;
    }
    std::stringstream buf;
    // An empty file inserts no characters, which sets the fail state of buf, not of f; buf.str()
    // is then empty and parses as an empty script.
    buf << f.rdbuf();
    if (f.bad()) {
        if (error) *error = shortName(path) + ": cannot read the script";
        return std::nullopt;
    }
    return parseScript(buf.str(), path, error);
}

}  // namespace cairnfolds::host

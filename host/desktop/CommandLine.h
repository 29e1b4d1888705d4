// CommandLine: the options of the cairnfolds program and their parsing. Parsing only checks
// the words; whether files and folders exist is found out when they are used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cairnfolds::host {

struct Options {
    std::string assetsDir;   // empty: found from the program's own folder (AssetsDir.h)
    std::string saveDir;     // empty: $XDG_DATA_HOME/cairnfolds
    bool mute = false;
    bool fullscreen = false;
    bool headless = false;
    bool noRender = false;   // headless frames nobody looks at are not walked for drawing
    bool drawAll = false;    // headless frames are all drawn, as a window's are
    std::optional<uint32_t> seed;
    std::optional<double> runForSeconds;
    std::string scriptPath;
    std::string screenshotPath;
    std::string dumpScenePath;
    std::string mapsDir;       // level maps (layer/tile*.tmx) looked up before the assets'
    std::optional<int> place, layer;  // --level P-L, 0-based
    std::string autoplay;      // a strategy's name: the game plays itself
    int rounds = 1;            // autoplay rounds, 0 for ever
    std::string recordPath;    // autoplay taps written as an input script
    std::string reportPath;    // autoplay rounds, one JSON line each
    bool checkInvariants = false;
    std::string programPath;   // argv[0], for the replay lines the autoplay prints
};

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    Options options;
    std::string error;  // for Error: names the option or value that was wrong
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// A plain decimal number as a person writes it: an optional sign, digits with an optional
// fraction, an optional exponent; no spaces, hexadecimal, infinities or NaN.
bool parseDecimal(const std::string& text, double* out);
// A word from the input for a message, in quotes: the whole word when short, else its start.
std::string quoteWord(const std::string& word);
// A file name for the start of a message ("name:3: ..."): as it is when short, else quoted by
// its start.
std::string shortName(const std::string& name);
// One option as --help and the manual page describe it; both are made from this one list.
struct OptionDoc {
    std::string name;   // "--seed"
    std::string value;  // "N"; empty for a switch
    std::string help;   // lines broken with '\n'
};
const std::vector<OptionDoc>& optionDocs();
inline constexpr const char* kValueFormNote = "Options taking a value also accept --option=VALUE.";
std::string usageText();

// $XDG_DATA_HOME/cairnfolds, or ~/.local/share/cairnfolds when XDG_DATA_HOME is unset, empty
// or relative (the XDG rule). Empty when neither is known.
std::string defaultSaveDir(const char* xdgDataHome, const char* home);

}  // namespace cairnfolds::host

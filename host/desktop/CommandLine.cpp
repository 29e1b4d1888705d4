/*
 * Turns the program's words into an Options record and builds the help text from a table of
 * descriptions. Parsing goes left to right and stops at the first wrong word, or at --help or
 * --version, whichever comes first. The number readers take a value only if the whole word has the
 * right form, and leave their output untouched otherwise. The table and the chain of names in the
 * parser are separate, so a new option has to be added to both.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace cairnfolds::host {

// Built on the first call and shared from then on, so the returned reference stays valid while the
// program runs. The order here is the order of the help text.
const std::vector<OptionDoc>& optionDocs() {
    static const std::vector<OptionDoc> docs = {
        {"--help", "", "show the options and exit"},
        {"--version", "", "show the version and exit"},
        {"--assets-dir", "DIR", "read the game's assets from DIR"},
        {"--save-dir", "DIR", "keep saves in DIR (default $XDG_DATA_HOME/cairnfolds,\ni.e. ~/.local/share/cairnfolds)"},
        {"--mute", "", "no sound this run, whatever switch was saved\n(the saved switch is kept)"},
        {"--fullscreen", "", "start in fullscreen (F11 toggles)"},
        {"--headless", "", "no window: draw offscreen, game time steps 1/60 s a frame,\nas fast as possible"},
        {"--no-render", "", "with --headless, build no picture of a frame but the ones\nsaved (screenshots): the fastest run"},
        {"--draw-all", "", "with --headless, draw every frame offscreen as a window\nwould (to measure drawing)"},
        {"--seed", "N", "seed the random numbers (0..4294967295)"},
        {"--run-for", "SECONDS", "stop after SECONDS of game time"},
        {"--script", "FILE", "feed timed input from FILE"},
        {"--screenshot", "FILE", "save the last frame as PNG when the run ends"},
        {"--dump-scene", "FILE", "write the scene graph as JSON when the run ends"},
        {"--maps-dir", "DIR", "look for level maps (DIR/layer/tile*.tmx) in DIR first"},
        {"--level", "P-L", "open layer L (1..20) of place P (1..4) and play it; progress\nstays in memory unless --save-dir is given"},
        {"--autoplay", "STRATEGY", "the game plays itself: random, greedy, human or lookahead;\nprogress stays in memory unless --save-dir is given"},
        {"--rounds", "N", "autoplay rounds before the run ends (default 1, 0 for ever)"},
        {"--record", "FILE", "write the autoplay's taps as an input script for --script"},
        {"--report", "FILE", "write each autoplay round as a line of JSON"},
        {"--check-invariants", "", "autoplay checks the playfield every frame; a fault stops\nthe run with exit status 3"},
    };
    return docs;
}

std::string usageText() {
    constexpr size_t kHelpColumn = 23;
    std::string text = "usage: cairnfolds [options]\n";
    for (const OptionDoc& d : optionDocs()) {
        std::string line = "  " + d.name + (d.value.empty() ? "" : " " + d.value);
        // Short entries are padded to the column and longer ones still get one space. "
        // --autoplay STRATEGY" has 21 characters and is padded to 23; one of 25 would become 26.
        line.resize(std::max(kHelpColumn, line.size() + 1), ' ');
        // A line break in the help is followed by 23 spaces, which keeps continued lines under the
        // first.
        for (char c : d.help) line += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        text += line + "\n";
    }
    return text + kValueFormNote + "\n";
}

namespace {

bool parseSeconds(const std::string& s, double* out) {
    double v;
    // "-0" passes, since negative zero is not less than 0.
    if (!parseDecimal(s, &v) || v < 0) return false;
    *out = v;
    return true;
}

bool parseSeed(const std::string& s, uint32_t* out) {
    // Ten digits are enough for 4294967295, and any ten-digit number fits in 64 bits, so strtoull
    // cannot overflow before the range is checked. Leading zeros are accepted: "007" is 7.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (v > 0xffffffffull) return false;
    *out = uint32_t(v);
    return true;
}

// A count as the README writes it: digits only, without a sign, spaces or a leading zero.
bool parseCount(const std::string& s, int* out) {
    // Six digits at most keep atoi within int. "0" passes and "07" does not; the caller checks the
    // range.
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos || (s[0] == '0' && s.size() > 1))
        return false;
    *out = std::atoi(s.c_str());
    return true;
}

}  // namespace

// Checks the form by hand before converting, because strtod alone would also take leading spaces,
// hexadecimal, "inf" and "nan". For "-1.5e3" the sign moves i to 1, the mantissa counts two
// digits, the exponent ends at i = 6, the length of the word, and the result is -1500.
bool parseDecimal(const std::string& s, double* out) {
    std::size_t i = 0;
    // Steps i over a run of digits and returns how many there were, which lets the callers refuse
    // an empty run.
    auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "+" fail.
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (digits() == 0) return false;
    }
    // Anything left over spoils the word, as the "s" in "1.5s" does.
    if (i != s.size()) return false;
    // strtod leaves errno alone when it succeeds, so an old ERANGE would look like a failure of
    // this number.
    errno = 0;
    const double v = std::strtod(s.c_str(), nullptr);
    // Catches well-formed numbers that a double cannot hold, such as 1e999.
    if (errno == ERANGE || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

namespace {
// Counted in bytes, not characters.
constexpr std::size_t kShown = 40;
}

std::string shortName(const std::string& name) { return name.size() <= kShown ? name : quoteWord(name); }

// The cut looks at the first byte to be dropped. If that is a UTF-8 continuation byte, it moves
// back to the start of the character: with a three-byte character at bytes 39 to 41, byte 40 is a
// continuation, so 39 bytes are kept and the character goes as a whole. The full length follows in
// brackets to show that the word was shortened.
std::string quoteWord(const std::string& word) {
    if (word.size() <= kShown) return "'" + word + "'";
    // Whole characters only: a cut UTF-8 sequence would garble the terminal.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return "'" + word.substr(0, cut) + "...' (" + std::to_string(word.size()) + " bytes)";
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine r;
    Options& o = r.options;
    // Returns a copy of the result with the options read so far still in it, so a caller must look
    // at action before using them.
    auto fail = [&](std::string message) {
        r.action = ParsedCommandLine::Action::Error;
        r.error = std::move(message);
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            // Split at the first '=', so later ones belong to the value: --save-dir=a=b names the
            // folder "a=b".
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        }
        auto flag = [&](bool* field) {
            // Even an empty value is refused, so "--mute=" is an error.
            if (inlineValue) return false;
            *field = true;
            return true;
        };
        // The value of an option: after '=' or the next word, which may not be an option
        // itself (--save-dir --headless forgot the folder; --save-dir=--x names one).
        auto value = [&](std::string* out) {
            if (inlineValue) {
                *out = *inlineValue;
            } else {
                // Two dashes mark an option but one does not: in "--run-for -1" the -1 is taken as
                // the value and then refused as a number. Taking the word moves i on, so the loop
                // does not read it again.
                if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) return false;
                *out = argv[++i];
            }
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            r.action = ParsedCommandLine::Action::Help;
            return r;
        }
        if (arg == "--version") {
            r.action = ParsedCommandLine::Action::Version;
            return r;
        }
        // Null when the word is no switch, which passes it on to the options with values. A
        // repeated option is no error; the last value stays.
        bool* boolField = arg == "--mute" ? &o.mute : arg == "--fullscreen" ? &o.fullscreen
                        : arg == "--headless" ? &o.headless : arg == "--no-render" ? &o.noRender
                        : arg == "--draw-all" ? &o.drawAll
                        : arg == "--check-invariants" ? &o.checkInvariants : nullptr;
        if (boolField) {
            if (!flag(boolField)) return fail("option " + quoteWord(arg) + " takes no value");
            continue;
        }
        std::string* textField = arg == "--assets-dir" ? &o.assetsDir : arg == "--save-dir" ? &o.saveDir
                               : arg == "--script" ? &o.scriptPath : arg == "--screenshot" ? &o.screenshotPath
                               : arg == "--dump-scene" ? &o.dumpScenePath : arg == "--maps-dir" ? &o.mapsDir
                               : arg == "--autoplay" ? &o.autoplay : arg == "--record" ? &o.recordPath
                               : arg == "--report" ? &o.reportPath : nullptr;
        std::string v;
        if (textField) {
            if (!value(&v)) return fail("option " + quoteWord(arg) + " needs a value");
            // "--save-dir=" is refused because an empty text in Options means that the option was
            // not given.
            if (v.empty()) return fail("option " + quoteWord(arg) + " needs a non-empty value");
            *textField = v;
        } else if (arg == "--seed") {
            uint32_t seed;
            if (!value(&v)) return fail("option '--seed' needs a value");
            if (!parseSeed(v, &seed)) return fail("--seed: " + quoteWord(v) + " is not a whole number 0..4294967295");
            o.seed = seed;
        } else if (arg == "--run-for") {
            double seconds;
            if (!value(&v)) return fail("option '--run-for' needs a value");
            if (!parseSeconds(v, &seconds)) return fail("--run-for: " + quoteWord(v) + " is not a number of seconds >= 0");
            o.runForSeconds = seconds;
        } else if (arg == "--level") {
            if (!value(&v)) return fail("option '--level' needs a value");
            int p = 0, l = 0;
            // "1-3" splits into 1 and 3 and is stored as place 0, layer 2. "-1-3" has nothing
            // before its first dash and "1--3" leaves "-3" after it, so parseCount refuses both.
            const std::size_t dash = v.find('-');
            if (dash == std::string::npos || !parseCount(v.substr(0, dash), &p) || !parseCount(v.substr(dash + 1), &l) ||
                p < 1 || p > 4 || l < 1 || l > 20)
                return fail("--level: " + quoteWord(v) + " is not PLACE-LAYER (1..4, 1..20), e.g. 1-3");
            o.place = p - 1;
            o.layer = l - 1;
        } else if (arg == "--rounds") {
            if (!value(&v)) return fail("option '--rounds' needs a value");
            uint32_t n;
            // The seed's reader serves here too, and the upper limit keeps the count within int.
            if (!parseSeed(v, &n) || n > 1000000) return fail("--rounds: " + quoteWord(v) + " is not a whole number 0..1000000");
            o.rounds = int(n);
        } else {
            // Quotes the word from argv, not arg, which has lost its "=value" by now.
            return fail("unknown option " + quoteWord(argv[i]) + " (see --help)");
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (o.drawAll && o.noRender) return fail("options '--draw-all' and '--no-render' contradict each other");
    return r;
}

// With XDG_DATA_HOME "/data" the result is "/data/cairnfolds"; with "data" it is ignored and HOME
// decides. The host takes an empty result to mean that this run cannot be saved, and tells the
// player.
std::string defaultSaveDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/cairnfolds";
    if (home && home[0]) return std::string(home) + "/.local/share/cairnfolds";
    return {};
}

}  // namespace cairnfolds::host

#include "CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace cairnfolds::host {

std::string usageText() {
    return "usage: cairnfolds [options]\n"
           "  --help               show this text and exit\n"
           "  --version            show the version and exit\n"
           "  --assets-dir DIR     read the game's assets from DIR\n"
           "  --save-dir DIR       keep saves in DIR (default $XDG_DATA_HOME/cairnfolds,\n"
           "                       i.e. ~/.local/share/cairnfolds)\n"
           "  --mute               start with music and effects off\n"
           "  --fullscreen         start in fullscreen (F11 toggles)\n"
           "  --headless           no window: draw offscreen, game time steps 1/60 s a frame,\n"
           "                       as fast as possible\n"
           "  --seed N             seed the random numbers (0..4294967295)\n"
           "  --run-for SECONDS    stop after SECONDS of game time\n"
           "  --script FILE        feed timed input from FILE\n"
           "  --screenshot FILE    save the last frame as PNG when the run ends\n"
           "  --dump-scene FILE    write the scene graph as JSON when the run ends\n"
           "Options taking a value also accept --option=VALUE.\n";
}

namespace {

bool parseSeconds(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0) return false;
    *out = v;
    return true;
}

bool parseSeed(const std::string& s, uint32_t* out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v > 0xffffffffull) return false;
    *out = uint32_t(v);
    return true;
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine r;
    Options& o = r.options;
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
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        }
        auto flag = [&](bool* field) {
            if (inlineValue) return false;
            *field = true;
            return true;
        };
        // The value of an option: after '=' or the next word.
        auto value = [&](std::string* out) {
            if (inlineValue) {
                *out = *inlineValue;
            } else {
                if (i + 1 >= argc) return false;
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
        bool* boolField = arg == "--mute" ? &o.mute : arg == "--fullscreen" ? &o.fullscreen
                        : arg == "--headless" ? &o.headless : nullptr;
        if (boolField) {
            if (!flag(boolField)) return fail("option '" + arg + "' takes no value");
            continue;
        }
        std::string* textField = arg == "--assets-dir" ? &o.assetsDir : arg == "--save-dir" ? &o.saveDir
                               : arg == "--script" ? &o.scriptPath : arg == "--screenshot" ? &o.screenshotPath
                               : arg == "--dump-scene" ? &o.dumpScenePath : nullptr;
        std::string v;
        if (textField) {
            if (!value(&v)) return fail("option '" + arg + "' needs a value");
            if (v.empty()) return fail("option '" + arg + "' needs a non-empty value");
            *textField = v;
        } else if (arg == "--seed") {
            uint32_t seed;
            if (!value(&v)) return fail("option '--seed' needs a value");
            if (!parseSeed(v, &seed)) return fail("--seed: '" + v + "' is not a whole number 0..4294967295");
            o.seed = seed;
        } else if (arg == "--run-for") {
            double seconds;
            if (!value(&v)) return fail("option '--run-for' needs a value");
            if (!parseSeconds(v, &seconds)) return fail("--run-for: '" + v + "' is not a number of seconds >= 0");
            o.runForSeconds = seconds;
        } else {
            return fail("unknown option '" + std::string(argv[i]) + "' (see --help)");
        }
    }
    return r;
}

std::string defaultSaveDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/cairnfolds";
    if (home && home[0]) return std::string(home) + "/.local/share/cairnfolds";
    return {};
}

}  // namespace cairnfolds::host

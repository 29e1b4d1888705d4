// cairnfolds: the desktop program. Reads the command line and the input script, then hands
// over to the host.
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "CommandLine.h"
#include "DesktopHost.h"
#include "Script.h"
#include "autoplay/Strategy.h"

using namespace cairnfolds::host;

int main(int argc, char** argv) {
    // Past a file size limit a write should fail and be reported, not kill the program.
    std::signal(SIGXFSZ, SIG_IGN);
    ParsedCommandLine cl = parseCommandLine(argc, argv);
    switch (cl.action) {
        case ParsedCommandLine::Action::Help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case ParsedCommandLine::Action::Version:
            std::printf("cairnfolds %s\n", CAIRNFOLDS_VERSION);
            return 0;
        case ParsedCommandLine::Action::Error:
            std::fprintf(stderr, "cairnfolds: %s\n", cl.error.c_str());
            return 2;
        case ParsedCommandLine::Action::Run: break;
    }
    cl.options.programPath = argv[0];
    const Options& o = cl.options;
    std::error_code ec;
    if (!o.assetsDir.empty() && !std::filesystem::is_directory(o.assetsDir, ec)) {
        std::fprintf(stderr, "cairnfolds: --assets-dir: %s is not a folder\n", quoteWord(o.assetsDir).c_str());
        return 2;
    }
    if (!o.mapsDir.empty() && !std::filesystem::is_directory(o.mapsDir, ec)) {
        std::fprintf(stderr, "cairnfolds: --maps-dir: %s is not a folder\n", quoteWord(o.mapsDir).c_str());
        return 2;
    }
    if (!o.autoplay.empty() && !autoplay::makeStrategy(o.autoplay)) {
        std::string names;
        for (const std::string& n : autoplay::strategyNames()) names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "cairnfolds: --autoplay: no strategy %s (one of %s)\n", quoteWord(o.autoplay).c_str(), names.c_str());
        return 2;
    }
    std::optional<Script> script;
    if (!o.scriptPath.empty()) {
        std::string error;
        script = loadScript(o.scriptPath, &error);
        if (!script) {
            std::fprintf(stderr, "cairnfolds: %s\n", error.c_str());
            return 2;
        }
    }
    // A script time or --run-for far in the future makes a run that seems to hang.
    if (o.headless) {
        constexpr double kDay = 24 * 60 * 60, kFrame = 1.0 / 60;
        // An autoplay without --run-for ends when its rounds do, not with the script.
        const double planned = o.runForSeconds ? *o.runForSeconds
                               : !o.autoplay.empty() ? 0
                               : script ? script->endTime() : 0;
        if (planned > kDay)
            std::fprintf(stderr,
                         "cairnfolds: warning: this headless run goes on for %.0f s of game time (over a day, %.3g "
                         "frames); it will take very long\n",
                         planned, planned / kFrame);
    }
    DesktopHost host(o, std::move(script));
    return host.run();
}

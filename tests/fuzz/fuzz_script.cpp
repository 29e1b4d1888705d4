// Any bytes as an input script: the reader either refuses them with a short message naming
// the line, or gives commands in time order with finite times and coordinates on the screen's
// scale, which the host can feed without overflow.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using cairnfolds::host::ScriptCommand;
    std::string error;
    auto script = cairnfolds::host::parseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", &error);
    if (!script) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
        if (error.size() > 400) std::abort();  // a bad token is quoted short
        return 0;
    }
    double last = 0;
    for (const ScriptCommand& c : script->commands) {
        if (!std::isfinite(c.time) || c.time < last) std::abort();
        last = c.time;
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > cairnfolds::host::kMaxScriptCoordinate ||
            std::fabs(c.y) > cairnfolds::host::kMaxScriptCoordinate)
            std::abort();
        if ((c.kind == ScriptCommand::Kind::Screenshot || c.kind == ScriptCommand::Kind::Dump) && c.path.empty())
            std::abort();
    }
    return 0;
}

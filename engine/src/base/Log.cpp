/*
 * Formats a line once, then sends it to stderr, if enabled, and to the registered sinks in order
 * of their ids.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace engine {

namespace {
struct LogState {
    std::map<int, LogSink> sinks;
    int nextId = 1;
    bool toStderr = true;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void log(const char* format, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    // Text beyond 2047 characters is cut; a negative result means that formatting failed.
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    std::string line = n < 0 ? std::string("(bad log format)") : std::string(buf);
    if (state().toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    // Copy first: a sink may add or remove sinks.
    auto sinks = state().sinks;
    // A sink removed during this loop still gets the line; one added waits for the next.
    for (auto& [id, sink] : sinks) sink(line);
}

int addLogSink(LogSink sink) {
    int id = state().nextId++;
    state().sinks[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) { state().sinks.erase(id); }

void setLogToStderr(bool on) { state().toStderr = on; }

bool logGoesToStderr() { return state().toStderr; }

}  // namespace engine

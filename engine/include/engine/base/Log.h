// The engine's log: one line per call, UTF-8, to stderr and to any sink a host or test adds.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style; a newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Adds a sink that sees every line; returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);
// Whether lines also go to stderr (on by default; tests may silence it).
void setLogToStderr(bool on);
bool logGoesToStderr();

}  // namespace engine

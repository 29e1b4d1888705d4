// LogCapture: collects the engine's log lines for the lifetime of the object and keeps stderr
// quiet meanwhile. Header-only, so tests of every layer can use it without linking the fixture.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

class LogCapture {
public:
    LogCapture() {
        engine::setLogToStderr(false);
        id_ = engine::addLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() {
        engine::removeLogSink(id_);
        engine::setLogToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines containing the text.
    int count(const std::string& text) const {
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
    }
    bool contains(const std::string& text) const { return count(text) > 0; }

    std::vector<std::string> lines;

private:
    int id_ = -1;
};

}  // namespace testsupport

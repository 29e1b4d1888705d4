/*
 * Counts, logs and optionally presents failed checks; reporting one returns to the caller, so the
 * program goes on. Fatal errors use the same log and presenter but are not counted.
 */
#include "engine/base/FailedCheck.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {

namespace {
int g_failedChecks = 0;
FailedCheckPresenter& presenter() {
    static FailedCheckPresenter p;
    return p;
}
}  // namespace

std::string formatFailedCheck(const char* sourcePath, const char* function, int line) {
    char buf[512];
    // Text beyond 511 characters is cut, so a very long path can push out the line number.
    std::snprintf(buf, sizeof buf, "%s function:%s line:%d", sourcePath ? sourcePath : "(null)",
                  function ? function : "(null)", line);
    return buf;
}

void reportFailedCheck(const char* sourcePath, const char* function, int line) {
    ++g_failedChecks;
    std::string text = formatFailedCheck(sourcePath, function, line);
    log("Assert error: %s", text.c_str());
    // Without a presenter the log line is the only output.
    if (presenter()) presenter()("Assert error", text);
}

int failedCheckCount() { return g_failedChecks; }
void resetFailedCheckCount() { g_failedChecks = 0; }
void setFailedCheckPresenter(FailedCheckPresenter p) { presenter() = std::move(p); }

void presentFatalError(const std::string& title, const std::string& text) {
    log("%s", text.c_str());
    if (presenter()) presenter()(title, text);
}

}  // namespace engine

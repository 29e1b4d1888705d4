// The failed-check message box: a failed check in game code is shown to the player with the
// title "Assert error" and the text "<source> function:<function> line:<line>", then the
// program goes on. Without a window (headless, tests) it becomes a log line. Every report is
// counted so tests can see it happened.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Formats, counts and presents one failed check.
void reportFailedCheck(const char* sourcePath, const char* function, int line);
// "%s function:%s line:%d".
std::string formatFailedCheck(const char* sourcePath, const char* function, int line);
int failedCheckCount();
void resetFailedCheckCount();

// How a report is shown. The host installs one that opens a native message box while a window
// exists; nullptr goes back to logging only.
using FailedCheckPresenter = std::function<void(const std::string& title, const std::string& text)>;
void setFailedCheckPresenter(FailedCheckPresenter presenter);
// A fault the player must see before the game stops (not a failed check, so not counted):
// logged, and shown through the same presenter.
void presentFatalError(const std::string& title, const std::string& text);

}  // namespace engine

// ENGINE_CHECK(cond, "Classes/GameWorld"): reports and continues when cond is false.
#define ENGINE_CHECK(cond, sourcePath)                                   \
    do {                                                                 \
        if (!(cond)) ::engine::reportFailedCheck(sourcePath, __func__, __LINE__); \
    } while (0)

/*
 * Keeps one global pointer to the newest application object and starts it, remembering whether
 * launching succeeded.
 */
#include "engine/app/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    if (g_application) log("Application: a second application object replaces the first");
    g_application = this;
}

Application::~Application() {
    // An older object that dies later must not clear its successor's pointer.
    if (g_application == this) g_application = nullptr;
}

Application* Application::shared() { return g_application; }

bool Application::run() {
    launched_ = applicationDidFinishLaunching();
    return launched_;
}

}  // namespace engine

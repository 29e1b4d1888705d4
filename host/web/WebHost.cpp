// The web page's program: the desktop host's game, window and input, stepped once per browser
// animation frame, with what a page does its own way: the canvas fits the page at 3 : 5, the
// exit question is the page's own "Leave the game?", and the save folder is the browser's
// lasting storage, written through after every change. A test build adds a small hook
// (window.cairnfoldsTest) that replays an input script frame for frame as a headless run does.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "DesktopHost.h"
#include "GameWorld.h"
#include "Script.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDump.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"

using namespace cairnfolds::host;

namespace {

constexpr const char* kAssetsDir = "/assets";  // the preloaded package
constexpr const char* kSaveDir = "/save";      // the browser's storage, mounted by the page
constexpr double kDesignW = 480, kDesignH = 800;

std::unique_ptr<DesktopHost> host;
SDL_Window* window = nullptr;
bool menuFrameReported = false;
std::optional<double> scriptEnd;  // test build: the frame after which the page holds still

// The largest 3 : 5 box inside the page's viewport, in CSS pixels.
void fitToPage(int* w, int* h) {
    const double vw = EM_ASM_DOUBLE({ return window.innerWidth; });
    const double vh = EM_ASM_DOUBLE({ return window.innerHeight; });
    double fh = std::min(vh, vw * kDesignH / kDesignW);
    *w = std::max(1, int(fh * kDesignW / kDesignH + 1e-6));
    *h = std::max(1, int(fh + 1e-6));
}

// A hidden page gets no animation frames, so the events that it was left or came back to would
// wait until it is shown again; once the game runs they are acted on as they come, and taken
// out of the queue.
bool started = false;
int actOnPageLeaving(void*, SDL_Event* e) {
    if (!started || e->type != SDL_WINDOWEVENT) return 1;
    switch (e->window.event) {
        case SDL_WINDOWEVENT_HIDDEN: host->setBackground(true); return 0;
        case SDL_WINDOWEVENT_SHOWN: host->setBackground(false); return 0;
        case SDL_WINDOWEVENT_FOCUS_LOST: host->setFocus(false); return 0;
        case SDL_WINDOWEVENT_FOCUS_GAINED: host->setFocus(true); return 0;
        default: return 1;
    }
}

SDL_Window* openPageWindow() {
    int w, h;
    fitToPage(&w, &h);
    window = SDL_CreateWindow("Cairnfolds", 0, 0, w, h, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        engine::log("cairnfolds: cannot make the page's drawing surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetEventFilter(actOnPageLeaving, nullptr);
    return window;
}

void frame() {
    const double at = host->gameTime();
    const bool goesOn = host->step();
    // The page's own note of the first main-menu frame, for the start-up figure.
    if (!menuFrameReported) {
        engine::Director* d = engine::Director::sharedIfExists();
        GameWorld* world = GameWorld::shared();
        if (d && world->getMainMenu() && d->getRunningScene() == world->getMainMenu()) {
            menuFrameReported = true;
            EM_ASM({ Module.cairnfoldsMenuShown(); });
        }
    }
    EM_ASM({ Module.cairnfoldsSyncSaveIfChanged(); });
    const bool scriptDone = scriptEnd && at >= *scriptEnd - 1e-9;
    if (goesOn && !scriptDone) return;
    emscripten_cancel_main_loop();
    // The page keeps the last frame on show; a leaving player is told how to come back.
    if (scriptDone) EM_ASM({ Module.cairnfoldsScriptDone(); });
    else EM_ASM({ Module.cairnfoldsEnded(); });
}

// Starts the game on the page; false when it cannot start (the page says why).
bool startGame(Options options, std::optional<Script> script, bool virtualClock) {
    options.assetsDir = kAssetsDir;
    options.saveDir = kSaveDir;
    options.programPath = "cairnfolds";
    HostPlatform platform;
    platform.openWindow = openPageWindow;
    platform.askExit = [] { EM_ASM({ Module.cairnfoldsAskLeave(); }); };
    platform.virtualClock = virtualClock;
    engine::KeyValueStore::shared().setCommitListener([] { EM_ASM({ Module.cairnfoldsSaveChanged(); }); });
    host = std::make_unique<DesktopHost>(std::move(options), std::move(script), std::move(platform));
    if (!host->start()) {
        EM_ASM({ Module.cairnfoldsFailed(); });
        return false;
    }
    started = true;
    // 0: the browser's animation frame paces the loop.
    emscripten_set_main_loop(frame, 0, 0);
    return true;
}

}  // namespace

extern "C" {

// The page's window changed size (the page calls this).
EMSCRIPTEN_KEEPALIVE void cairnfolds_fit_page() {
    if (!window) return;
    int w, h;
    fitToPage(&w, &h);
    // SDL resizes the canvas (in device pixels) and tells the game through a window event.
    SDL_SetWindowSize(window, w, h);
}

// The player's "Leave" in the page's dialog.
EMSCRIPTEN_KEEPALIVE void cairnfolds_leave() {
    if (host) host->leave();
}

#ifdef CAIRNFOLDS_WEB_TEST_HOOK
// Plays the input script at scriptPath (in the page's memory file system) with the seed, one
// 1/60 s step a frame, silent as a headless run (the game's music switch as it is), and holds
// still after the frame of its last command. 0 when the game started, 3 when the save is in
// another tab's hands.
EMSCRIPTEN_KEEPALIVE int cairnfolds_test_start(unsigned seed, const char* scriptPath) {
    if (host) return 1;
    if (EM_ASM_INT({ return Module.cairnfoldsSaveInUse ? 1 : 0; })) return 3;
    std::string error;
    std::optional<Script> script = loadScript(scriptPath, &error);
    if (!script) {
        std::fprintf(stderr, "cairnfolds: %s\n", error.c_str());
        return 2;
    }
    scriptEnd = script->endTime();
    Options o;
    o.seed = seed;
    return startGame(std::move(o), std::move(script), true) ? 0 : 1;
}

// A saved value as the game's store reads it; null when absent. The caller frees it.
EMSCRIPTEN_KEEPALIVE char* cairnfolds_test_saved(const char* key) {
    std::optional<std::string> v = engine::KeyValueStore::shared().getRaw(key);
    return v ? strdup(v->c_str()) : nullptr;
}

// Writes the running scene as the script's "dump" does; 0 when written.
EMSCRIPTEN_KEEPALIVE int cairnfolds_test_dump(const char* path) {
    engine::Director* d = engine::Director::sharedIfExists();
    return engine::writeSceneDump(d ? d->getRunningScene() : nullptr, path) ? 0 : 1;
}

// Whether the game's scenes move (not in the background), as the page sees them now.
EMSCRIPTEN_KEEPALIVE int cairnfolds_test_moving() {
    engine::Director* d = engine::Director::sharedIfExists();
    return d && d->isAnimating() ? 1 : 0;
}

// The name of SDL's renderer the page draws with ("opengles2": WebGL).
EMSCRIPTEN_KEEPALIVE const char* cairnfolds_test_renderer() {
    SDL_RendererInfo info;
    engine::Renderer* r = engine::Renderer::current();
    if (!r || SDL_GetRendererInfo(r->getSDLRenderer(), &info) != 0) return "";
    return info.name;
}
#endif

}  // extern "C"

int main() {
#ifdef CAIRNFOLDS_WEB_TEST_HOOK
    // The test starts the game through the hook.
    EM_ASM({ Module.cairnfoldsTestReady(); });
    return 0;
#else
    // A second tab on the same save is refused before anything is read (the page found out).
    if (EM_ASM_INT({ return Module.cairnfoldsSaveInUse ? 1 : 0; })) return 0;
    startGame({}, std::nullopt, false);
    return 0;
#endif
}

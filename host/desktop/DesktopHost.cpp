#include "DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AssetsDir.h"
#include "Entries.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/asset/FileUtils.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/FailedCheck.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/input/KeyFocus.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDump.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"

namespace cairnfolds::host {

namespace {

constexpr double kHeadlessStep = 1.0 / 60;
constexpr double kEpsilon = 1e-9;
constexpr int kMouse = 0, kFinger = 1, kScript = 2, kAutoplay = 3;  // pointer sources
constexpr float kDesignW = 480, kDesignH = 800;

std::string resolveAssetsDir(const Options& o) {
    if (!o.assetsDir.empty()) return o.assetsDir;
    std::vector<std::string> tried;
    if (std::optional<std::string> found = findAssetsDir(runningProgramDir(), &tried)) return *found;
    std::string places;
    for (const std::string& t : tried) places += (places.empty() ? "'" : ", '") + t + "'";
    engine::log("cairnfolds: found no assets folder (looked in %s; see --assets-dir)",
                places.empty() ? "nothing: the program's own folder is unknown" : places.c_str());
    return tried.empty() ? std::string(installedAssetsFromProgram()) : tried.back();
}

engine::Director* director() { return engine::Director::sharedIfExists(); }

// "layer/tile<digits>.tmx", as the game names its level maps.
bool isLevelMapName(const std::string& name) {
    const std::string prefix = "layer/tile", suffix = ".tmx";
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return digits.find_first_not_of("0123456789") == std::string::npos;
}

// Discard: takes a frame's quads and drops them, for headless frames that nobody looks at
// (the scene is still walked and every node still builds its quads, so the drawing code runs
// every frame; --no-render skips even that).
class Discard : public engine::RenderQueue {
public:
    void drawQuads(engine::Texture*, const engine::BlendFunc&, const engine::Quad*, std::size_t) override {}
};

}  // namespace

DesktopHost::DesktopHost(Options options, std::optional<Script> script, HostPlatform platform)
    : options_(std::move(options)), script_(std::move(script)), platform_(std::move(platform)),
      seed_(options_.seed.value_or(options_.headless ? 1u : uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    if (!options_.autoplay.empty() || options_.place)
        autoplay_ = std::make_unique<AutoplayDriver>(options_, seed_, options_.programPath.empty() ? "cairnfolds" : options_.programPath);
}

DesktopHost::~DesktopHost() { tearDown(); }

bool DesktopHost::setUp() {
    // Ctrl-C in a terminal should stop the program, not ask the exit question.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Each touch is handled once: no mouse events made from touches, nor the other way round.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Docks and task bars tie the window to the menu entry (and its icon) by its class, which
    // SDL reads from the environment only; a class the user set there wins. The sound server
    // lists the game by the name.
    setenv("SDL_VIDEO_X11_WMCLASS", CAIRNFOLDS_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", CAIRNFOLDS_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Cairnfolds");

    if (options_.headless || platform_.virtualClock) engine::Clock::useVirtual(0);
    // --mute is this run's choice: nothing reaches the speakers whatever switch was saved,
    // while the game's own switch (and its saved value) stays as it is.
    // A replay on the virtual clock is as silent as a headless run.
    if (options_.headless || options_.mute || platform_.virtualClock)
        engine::SoundEngine::setBackendFactory([] { return engine::createSilentSoundBackend(); });
    engine::seedRandom(seed_);
    std::string error;
    if (autoplay_ && !autoplay_->start(&error)) {
        std::fprintf(stderr, "cairnfolds: %s\n", error.c_str());
        return false;
    }

    const std::string assets = resolveAssetsDir(options_);
    // The maps folder is for level maps (and what they name, read beside them) only: its other
    // files never stand in for the game's assets.
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setSearchPaths({});
    if (!options_.mapsDir.empty()) files.addSearchPath(options_.mapsDir, isLevelMapName);
    files.addSearchPath(assets);

    // An autoplay or a chosen level plays on a fresh progress that is not kept, unless a save
    // folder is named: the player's own save is never touched by them.
    const bool keepNothing = options_.saveDir.empty() && autoplay_;
    std::string saveDir = options_.saveDir;
    if (saveDir.empty() && !keepNothing) saveDir = defaultSaveDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // The store logs its own failures; a windowed player also gets them in a box.
    std::string saveNotice;
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    if (keepNothing) {
    } else if (saveDir.empty()) {
        saveNotice = "cairnfolds: no save folder (HOME is not set); nothing played this run will be saved";
        engine::log("%s", saveNotice.c_str());
    } else if (!store.open(saveDir, &saveNotice)) {
        if (store.lastOpenFailure() == engine::KeyValueStore::OpenFailure::InUse) {
            // Playing on beside the other copy would lose one of the two runs' progress.
            if (!options_.headless) showMessage("Cairnfolds is already running", saveNotice);
            return false;
        }
    }

    if (!openTarget()) return false;
    if (!saveNotice.empty()) showMessage("Progress cannot be saved this time", saveNotice);
    // A disk that fills up during play is said at once, as an unwritable save is at the start.
    store.setWriteFailureListener([this](const std::string& message) {
        showMessage("Progress cannot be saved right now", message);
    });
    engine::Renderer::setCurrent(renderer_.get());
    registerHostMethods();

    JNI_OnLoad(nullptr, nullptr);
    Java_org_cairnfolds_engine_EngineRenderer_nativeInit(nullptr, nullptr, renderer_->getOutputWidth(),
                                                         renderer_->getOutputHeight());
    engine::Director* d = director();
    if (!d || !d->getRunningScene()) {
        const engine::Application* app = engine::Application::shared();
        if (!app || app->hasLaunched()) engine::log("cairnfolds: the game did not start a scene");
        return false;
    }
    const engine::Size design = d->getView()->getDesignResolutionSize();
    renderer_->setDesignSize(design);
    d->getView()->setHasWindow(window_ != nullptr);
    return true;
}

bool DesktopHost::openTarget() {
    if (options_.headless) {
        // No video subsystem at all: the software renderer draws into memory.
        renderer_ = engine::Renderer::createOffscreen(int(kDesignW), int(kDesignH));
        return renderer_ != nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::log("cairnfolds: cannot start the video system: %s (try --headless)", SDL_GetError());
        return false;
    }
    sdlVideo_ = true;
    // Without a display SDL falls back to drivers that show nothing; a window nobody can see
    // or close would run for ever. Asking for such a driver by name is allowed.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && *asked)) {
        engine::log("cairnfolds: no display to open a window on (try --headless)");
        return false;
    }
    if (platform_.openWindow) {
        window_ = platform_.openWindow();
        if (!window_) return false;
    } else if (!openDesktopWindow()) {
        return false;
    }
    renderer_ = engine::Renderer::createForWindow(window_);
    if (!renderer_) return false;
    // Gamepads are welcome, not needed: those plugged in now arrive as "added" events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) sdlControllers_ = true;
    else engine::log("cairnfolds: gamepads cannot be used: %s", SDL_GetError());
    engine::setFailedCheckPresenter([this](const std::string& title, const std::string& text) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
    });
    return true;
}

bool DesktopHost::openDesktopWindow() {
    // The largest 3:5 window that fits the usable screen with a margin.
    int w = int(kDesignW), h = int(kDesignH);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        h = int(usable.h * 0.92);
        w = h * 3 / 5;
        if (w > usable.w * 0.92) {
            w = int(usable.w * 0.92);
            h = w * 5 / 3;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Cairnfolds", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        engine::log("cairnfolds: cannot open a window: %s (try --headless)", SDL_GetError());
        return false;
    }
    return true;
}

void DesktopHost::showMessage(const std::string& title, const std::string& text) const {
    if (options_.headless) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_) != 0)
        engine::log("cairnfolds: cannot show a message box: %s", SDL_GetError());
}

void DesktopHost::registerHostMethods() {
    const bool musicOn = !options_.mute;
    engine::JavaBridge::registerStaticMethod(kHostClass, "isMusicEnable", "()Z",
                                             std::function<bool()>([musicOn] { return musicOn; }));
    // The phone shows its dialog later, on its own thread; the game goes on meanwhile. Here the
    // question waits for the end of the frame so that the close never runs inside game code.
    engine::JavaBridge::registerStaticMethod(kHostClass, "exitGame", "()V",
                                             std::function<void()>([this] { exitQuestionPending_ = true; }));
}

void DesktopHost::tearDown() {
    engine::JavaBridge::unregisterStaticMethod(kHostClass, "isMusicEnable", "()Z");
    engine::JavaBridge::unregisterStaticMethod(kHostClass, "exitGame", "()V");
    engine::setFailedCheckPresenter(nullptr);
    if (engine::Director::sharedIfExists()) engine::Director::purgeShared();
    engine::AutoreleasePool::shared().drain();
    engine::SoundEngine::end();
    engine::KeyValueStore::purgeShared();
    if (engine::Renderer::current() == renderer_.get()) engine::Renderer::setCurrent(nullptr);
    renderer_.reset();
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (sdlControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdlControllers_ = false;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlVideo_ = false;
}

int DesktopHost::run() {
    if (!start()) return 1;
    for (;;) {
        if (window_ && background_) {
            // Hidden: nothing to draw, so wait for events instead of spinning.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e);
        }
        if (!step()) break;
        if (window_) {
            // vsync usually paces the loop; this keeps to the frame interval where it does not.
            engine::Director* d = director();
            const double interval = d ? d->getAnimationInterval() : 1.0 / 60;
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart_).count();
            if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
        }
    }
    return finish();
}

bool DesktopHost::start() {
    if (!setUp()) return false;
    // --run-for counts the game time stepped; without it a headless run ends with the frame
    // that acts on the script's last command.
    const bool autoplaying = autoplay_ && !options_.autoplay.empty();
    if (!options_.runForSeconds && options_.headless && !autoplaying)
        lastFrameAt_ = script_ ? script_->endTime() : 0.0;
    now_ = 0;
    frameStart_ = std::chrono::steady_clock::now();
    return true;
}

bool DesktopHost::step() {
    if (stepsEnded_) return false;
    const std::optional<double> runFor = options_.runForSeconds;
    static Discard discard;
    double dt = kHeadlessStep;
    if (window_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleEvent(e);
        const auto t = std::chrono::steady_clock::now();
        if (!platform_.virtualClock) dt = std::clamp(std::chrono::duration<double>(t - frameStart_).count(), 0.0, 0.25);
        frameStart_ = t;
    }
    const double now = now_;
    if (autoplay_)
        autoplay_->beforeFrame(now, [this](float x, float y) {
            pointerDown(kAutoplay, x, y);
            pointerUp(kAutoplay, x, y);
        });
    feedDueInput(now);
    const bool timeUp = (runFor && now + dt >= *runFor - kEpsilon) || (lastFrameAt_ && now >= *lastFrameAt_ - kEpsilon) ||
                        (autoplay_ && autoplay_->done());

    // Rasterising in software is most of a headless frame's cost, so only frames that are
    // looked at are drawn; the others still walk the scene as drawing does, or with
    // --no-render only put its children in drawing order.
    engine::Director* d = director();
    const bool draw = window_ || options_.drawAll || pixelsWanted(now, timeUp);
    if (draw) renderer_->beginFrame();
    engine::RenderQueue* queue = nullptr;
    if (draw) queue = renderer_.get();
    else if (!options_.noRender) queue = &discard;
    if (d) d->frame(float(dt), queue);
    if (draw) renderer_->flush();

    runDueFrameCommands(now);
    if (exitQuestionPending_) askExitQuestion();
    if (quitting_ || timeUp || !d || d->isEnded()) {
        if (autoplay_) exitStatus_ = std::max(exitStatus_, autoplay_->finish(now));
        finishFrame();
    }
    if (draw) renderer_->endFrame();
    now_ += dt;
    stepsEnded_ = quitting_;
    return !quitting_;
}

int DesktopHost::finish() {
    tearDown();
    return exitStatus_;
}

bool DesktopHost::pixelsWanted(double now, bool lastFrame) const {
    bool screenshot = lastFrame && !options_.screenshotPath.empty();
    if (script_) {
        for (size_t i = nextFrameCommand_; i < script_->commands.size(); ++i) {
            const ScriptCommand& c = script_->commands[i];
            if (c.time > now + kEpsilon) break;
            if (c.kind == ScriptCommand::Kind::Screenshot) screenshot = true;
            if (c.kind == ScriptCommand::Kind::Quit && !options_.screenshotPath.empty()) screenshot = true;
        }
    }
    return screenshot;
}

void DesktopHost::finishFrame() {
    // The end of the run: the last frame is still in the target, before it is shown.
    if (!options_.screenshotPath.empty() && !renderer_->saveScreenshot(options_.screenshotPath)) exitStatus_ = 1;
    if (!options_.dumpScenePath.empty()) {
        engine::Director* d = director();
        if (!engine::writeSceneDump(d ? d->getRunningScene() : nullptr, options_.dumpScenePath)) exitStatus_ = 1;
    }
    close();
}

void DesktopHost::close() {
    quitting_ = true;
    engine::Director* d = director();
    if (d && !d->isEnded()) Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_nativeCloseGame(nullptr, nullptr);
}

void DesktopHost::askExitQuestion() {
    exitQuestionPending_ = false;
    if (window_ && platform_.askExit) {
        platform_.askExit();
        return;
    }
    if (!window_) {
        engine::log("cairnfolds: the game asks whether to quit; without a window the answer is no");
        return;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, window_, "Cairnfolds", "Quit the game?",
                                    SDL_arraysize(buttons), buttons, nullptr};
    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        engine::log("cairnfolds: cannot ask whether to quit (%s); quitting", SDL_GetError());
        answer = 1;
    }
    if (answer == 1) quitting_ = true;
}

void DesktopHost::feedDueInput(double now) {
    if (!script_) return;
    const auto& cmds = script_->commands;
    using Kind = ScriptCommand::Kind;
    while (nextInput_ < cmds.size() && cmds[nextInput_].time <= now + kEpsilon) {
        const ScriptCommand& c = cmds[nextInput_++];
        switch (c.kind) {
            case Kind::Tap:
                pointerDown(kScript, c.x, c.y);
                pointerUp(kScript, c.x, c.y);
                break;
            case Kind::Press: pointerDown(kScript, c.x, c.y); break;
            case Kind::Move: pointerMove(kScript, c.x, c.y); break;
            case Kind::Release: pointerUp(kScript, c.x, c.y); break;
            case Kind::Back:
                if (auto* d = director()) d->getKeypadDispatcher()->dispatchBack();
                break;
            case Kind::FocusLost: setFocus(false); break;
            case Kind::FocusGained: setFocus(true); break;
            case Kind::Background: setBackground(true); break;
            case Kind::Foreground: setBackground(false); break;
            case Kind::Key:
            case Kind::Button: scriptKeyOrButton(c); break;
            case Kind::Stick: stickMoved(pads_[-1], c.x, c.y); break;
            default: break;  // acted on after the frame is drawn
        }
    }
}

void DesktopHost::runDueFrameCommands(double now) {
    if (!script_) return;
    const auto& cmds = script_->commands;
    using Kind = ScriptCommand::Kind;
    while (!quitting_ && nextFrameCommand_ < cmds.size() && cmds[nextFrameCommand_].time <= now + kEpsilon) {
        const ScriptCommand& c = cmds[nextFrameCommand_++];
        if (c.kind == Kind::Screenshot) {
            if (!renderer_->saveScreenshot(c.path)) exitStatus_ = 1;
        } else if (c.kind == Kind::Dump) {
            engine::Director* d = director();
            if (!engine::writeSceneDump(d ? d->getRunningScene() : nullptr, c.path)) exitStatus_ = 1;
        } else if (c.kind == Kind::Quit) {
            quitting_ = true;
        }
    }
}

void DesktopHost::pointerDown(int source, float x, float y) {
    engine::Director* d = director();
    if (!d || activePointer_ != -1) return;
    activePointer_ = source;
    d->getTouchDispatcher()->touchBegan(0, {x, y});
}

void DesktopHost::pointerMove(int source, float x, float y) {
    engine::Director* d = director();
    if (d && activePointer_ == source) d->getTouchDispatcher()->touchMoved(0, {x, y});
}

void DesktopHost::pointerUp(int source, float x, float y) {
    engine::Director* d = director();
    if (!d || activePointer_ != source) return;
    activePointer_ = -1;
    d->getTouchDispatcher()->touchEnded(0, {x, y});
}

void DesktopHost::holdAction(engine::InputAction action) {
    engine::Director* d = director();
    if (!d || ++heldActions_[action] != 1) return;
    d->getKeyFocus()->press(action);
}

void DesktopHost::letGoAction(engine::InputAction action) {
    auto it = heldActions_.find(action);
    if (it == heldActions_.end() || it->second <= 0) return;
    if (--it->second > 0) return;
    heldActions_.erase(it);
    if (engine::Director* d = director()) d->getKeyFocus()->release(action);
}

void DesktopHost::keyDown(int key, bool shift) {
    const KeyBinding* binding = keyFor(SDL_Keycode(key), shift);
    if (!binding || keysDown_.count(key)) return;
    keysDown_[key] = binding->action;
    holdAction(binding->action);
}

void DesktopHost::keyUp(int key) {
    auto it = keysDown_.find(key);
    if (it == keysDown_.end()) return;
    const engine::InputAction action = it->second;
    keysDown_.erase(it);
    letGoAction(action);
}

void DesktopHost::scriptKeyOrButton(const ScriptCommand& c) {
    std::optional<engine::InputAction> action;
    if (c.kind == ScriptCommand::Kind::Key) {
        if (const KeyBinding* b = keyNamed(c.path)) action = b->action;
    } else if (const ButtonBinding* b = buttonNamed(c.path)) {
        action = b->action;
    }
    if (!action) return;
    Pad& pad = pads_[-1];
    if (c.hold != ScriptCommand::Hold::Up && pad.buttons.insert(*action).second) holdAction(*action);
    if (c.hold != ScriptCommand::Hold::Down && pad.buttons.erase(*action)) letGoAction(*action);
}

void DesktopHost::stickMoved(Pad& pad, float x, float y) {
    const std::optional<engine::InputAction> now = stickDirection(x, y);
    if (now == pad.stick) return;
    if (pad.stick) letGoAction(*pad.stick);
    pad.stick = now;
    if (now) holdAction(*now);
}

void DesktopHost::letGoPad(Pad& pad) {
    for (engine::InputAction a : pad.buttons) letGoAction(a);
    pad.buttons.clear();
    if (pad.stick) letGoAction(*pad.stick);
    pad.stick.reset();
}

void DesktopHost::letGoEverything() {
    for (auto& [id, pad] : pads_) letGoPad(pad);
    keysDown_.clear();
    heldActions_.clear();
    if (engine::Director* d = director()) d->getKeyFocus()->releaseAll();
}

void DesktopHost::controllerAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::log("cairnfolds: cannot open gamepad %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    const int id = int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
    if (pads_.count(id)) {
        SDL_GameControllerClose(controller);  // already open
        return;
    }
    pads_[id].controller = controller;
}

void DesktopHost::controllerRemoved(int instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end() || instanceId == -1) return;
    // What it held is let go, or a direction would repeat for ever.
    letGoPad(it->second);
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
}

void DesktopHost::setFocus(bool focused) {
    if (!focused) {
        // A release that happens elsewhere never arrives; the touch in progress ends here,
        // and so do the keys and buttons held.
        if (auto* d = director()) d->getTouchDispatcher()->cancelAllTouches();
        activePointer_ = -1;
        letGoEverything();
    }
    Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_handleOnWindowFocusChanged(nullptr, nullptr,
                                                                              focused ? JNI_TRUE : JNI_FALSE);
    if (!focused && director()) cairnfolds_windowLeft();
}

void DesktopHost::setBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    engine::Application* app = engine::Application::shared();
    if (!app) return;
    if (background) {
        app->applicationDidEnterBackground();
        cairnfolds_windowLeft();
    } else {
        app->applicationWillEnterForeground();
    }
}

void DesktopHost::windowToDesign(float wx, float wy, float* x, float* y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    engine::Director* d = director();
    if (d) {
        // The view maps drawable pixels; on HiDPI screens they outnumber window points.
        const engine::Vec2 p = d->getView()->convertToDesign(
            {wx * float(renderer_->getOutputWidth()) / float(std::max(w, 1)),
             wy * float(renderer_->getOutputHeight()) / float(std::max(h, 1))});
        *x = p.x;
        *y = p.y;
    } else {
        *x = wx / float(std::max(w, 1)) * kDesignW;
        *y = kDesignH - wy / float(std::max(h, 1)) * kDesignH;
    }
}

void DesktopHost::handleEvent(const SDL_Event& e) {
    float x = 0, y = 0;
    switch (e.type) {
        case SDL_QUIT: exitQuestionPending_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: setFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: setFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: setBackground(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: setBackground(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (auto* d = director())
                        d->getView()->setFrameSize(float(renderer_->getOutputWidth()),
                                                   float(renderer_->getOutputHeight()));
                    break;
                default: break;
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Like a phone re-creating its drawing context: the game reloads what it drew with.
            Java_org_cairnfolds_engine_EngineRenderer_nativeInit(nullptr, nullptr, renderer_->getOutputWidth(),
                                                                 renderer_->getOutputHeight());
            break;
        case SDL_KEYDOWN:
            // The system's own repeat is not used: held directions repeat on the game's clock.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else {
                keyDown(int(e.key.keysym.sym), (e.key.keysym.mod & KMOD_SHIFT) != 0);
            }
            break;
        case SDL_KEYUP: keyUp(int(e.key.keysym.sym)); break;
        case SDL_CONTROLLERDEVICEADDED: controllerAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: controllerRemoved(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto pad = pads_.find(e.cbutton.which);
            const ButtonBinding* b = buttonFor(SDL_GameControllerButton(e.cbutton.button));
            if (pad == pads_.end() || !b) break;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                if (pad->second.buttons.insert(b->action).second) holdAction(b->action);
            } else if (pad->second.buttons.erase(b->action)) {
                letGoAction(b->action);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto pad = pads_.find(e.caxis.which);
            if (pad == pads_.end() || pad->second.controller == nullptr) break;
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            SDL_GameController* c = pad->second.controller;
            const float x = float(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
            const float y = float(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f;
            stickMoved(pad->second, x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            windowToDesign(float(e.button.x), float(e.button.y), &x, &y);
            pointerDown(kMouse, x, y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            windowToDesign(float(e.motion.x), float(e.motion.y), &x, &y);
            pointerMove(kMouse, x, y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            windowToDesign(float(e.button.x), float(e.button.y), &x, &y);
            pointerUp(kMouse, x, y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            if (e.type != SDL_FINGERDOWN && (activePointer_ != kFinger || e.tfinger.fingerId != activeFinger_)) break;
            // Finger positions are fractions of the window.
            x = e.tfinger.x * kDesignW;
            y = (1 - e.tfinger.y) * kDesignH;
            if (e.type == SDL_FINGERDOWN) {
                if (activePointer_ != -1) break;
                activeFinger_ = e.tfinger.fingerId;
                pointerDown(kFinger, x, y);
            } else if (e.type == SDL_FINGERMOTION) {
                pointerMove(kFinger, x, y);
            } else {
                pointerUp(kFinger, x, y);
            }
            break;
        }
        default: break;
    }
}

}  // namespace cairnfolds::host

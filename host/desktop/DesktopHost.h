// DesktopHost: plays the part of the phone's Java activity. It makes the window (or the
// offscreen target), starts the game through the library's exported entries, turns mouse,
// touch-screen, key and window events (or a script) into the game's input, steps and draws
// frames, and answers the game's calls to the host: the sound question and the exit dialog.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "AutoplayDriver.h"
#include "CommandLine.h"
#include "InputMap.h"
#include "Script.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace engine {
class Renderer;
}

namespace cairnfolds::host {

// What a host on another platform (the web page) does its own way; an empty member keeps the
// desktop's behaviour.
struct HostPlatform {
    // Opens the game's window; nullptr (and a log line) when it cannot.
    std::function<SDL_Window*()> openWindow;
    // Asks the player whether to leave; the answer comes later, through leave(), or never.
    std::function<void()> askExit;
    // Game time steps 1/60 s a frame on the virtual clock, in a window too, and nothing is
    // heard (a test replaying a script frame for frame as a headless run does).
    bool virtualClock = false;
};

class DesktopHost {
public:
    DesktopHost(Options options, std::optional<Script> script, HostPlatform platform = {});
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Runs the game to its end; the process exit status (0 on a normal end).
    int run();
    // The same in parts, for a host whose platform calls it once a frame: start() (false when
    // the game cannot start), then step() for each frame until it returns false, then finish()
    // for the exit status.
    bool start();
    bool step();
    int finish();
    // The player's "yes" to the exit question: the next step closes the game.
    void leave() { quitting_ = true; }
    // The game leaves the screen (minimised, a hidden page) or comes back to it.
    void setBackground(bool background);
    // The window loses or gets the input focus (sound follows it).
    void setFocus(bool focused);
    // Game time of the next frame to be stepped, in seconds since start.
    double gameTime() const { return now_; }

    static constexpr const char* kHostClass = "com/Brakvale/Cairnfolds_GP/Cairnfold_android";

private:
    bool setUp();
    bool openTarget();
    bool openDesktopWindow();
    void registerHostMethods();
    void tearDown();

    void handleEvent(const SDL_Event& e);
    void feedDueInput(double now);
    void runDueFrameCommands(double now);
    // Whether a headless frame must be drawn because something reads its pixels.
    bool pixelsWanted(double now, bool lastFrame) const;
    void finishFrame();
    void askExitQuestion();
    // A message box in a windowed run (the text is already logged); nothing when headless.
    void showMessage(const std::string& title, const std::string& text) const;
    void close();

    // Input in design points; one pointer at a time, like a phone with one finger.
    void pointerDown(int source, float x, float y);
    void pointerMove(int source, float x, float y);
    void pointerUp(int source, float x, float y);
    // Keys and gamepads, through the input map: an action goes down with the first key or
    // button that holds it and up with the last one let go.
    void holdAction(engine::InputAction action);
    void letGoAction(engine::InputAction action);
    void keyDown(int key, bool shift);
    void keyUp(int key);
    void scriptKeyOrButton(const ScriptCommand& c);
    struct Pad {
        _SDL_GameController* controller = nullptr;  // null for the script's
        std::set<engine::InputAction> buttons;
        std::optional<engine::InputAction> stick;
    };
    void stickMoved(Pad& pad, float x, float y);
    void letGoPad(Pad& pad);
    void letGoEverything();
    void controllerAdded(int deviceIndex);
    void controllerRemoved(int instanceId);
    // Window coordinates (points) to design points.
    void windowToDesign(float wx, float wy, float* x, float* y) const;

    Options options_;
    std::optional<Script> script_;
    HostPlatform platform_;
    size_t nextInput_ = 0, nextFrameCommand_ = 0;
    // The run's clock: game time since start (as scripts count it), its planned end, and
    // when the frame being stepped began.
    double now_ = 0;
    bool stepsEnded_ = false;  // the last step closed the game
    std::optional<double> lastFrameAt_;
    std::chrono::steady_clock::time_point frameStart_;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::Renderer> renderer_;
    bool sdlVideo_ = false;
    bool sdlControllers_ = false;
    std::map<engine::InputAction, int> heldActions_;
    std::map<int, engine::InputAction> keysDown_;  // key -> the action it holds
    std::map<int, Pad> pads_;                      // by joystick instance; the script's is -1

    int activePointer_ = -1;  // the source holding the touch, -1 when up
    long long activeFinger_ = 0;
    bool background_ = false;
    bool exitQuestionPending_ = false;
    bool quitting_ = false;
    int exitStatus_ = 0;
    uint32_t seed_ = 1;
    std::unique_ptr<AutoplayDriver> autoplay_;  // --autoplay or --level
};

}  // namespace cairnfolds::host

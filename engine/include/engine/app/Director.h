// Director: owns the scene stack and the per-frame services (scheduler, action manager, touch
// and keypad dispatchers, view). The host drives it, one frame at a time:
//   1. feed touches and keys to getTouchDispatcher() / getKeypadDispatcher() / getKeyFocus();
//   2. mainLoop(dt): scheduled updates, then actions, then any pending scene change (including
//      the end of a fade); nothing happens while the animation is stopped;
//   3. drawScene(queue): the running scene (or the fade between two scenes), then the focus
//      ring when keys are in use;
//   4. AutoreleasePool::shared().drain().
// frame(dt, queue) does 2 to 4 in that order.
#pragma once

#include <vector>

#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class KeyFocus;
class KeypadDispatcher;
class RenderQueue;
class Scene;
class Scheduler;
class TouchDispatcher;
class View;

class Director {
public:
    static Director* shared();
    // The director if one exists, without creating it (for destructors at shutdown).
    static Director* sharedIfExists();
    // Ends whatever runs and destroys the director and its services (tests, the close).
    static void purgeShared();

    // ---- scenes ----
    // The first scene; it goes on the stage at once. Ignored (logged) when a scene already runs.
    void runWithScene(Scene* scene);
    // Swaps the running scene at the end of this frame's mainLoop (the old one gets onExit and
    // clean-up). A TransitionFade runs first and swaps when its fade is done.
    void replaceScene(Scene* scene);
    // Keeps the running scene (stopped, off the stage) under the new one.
    void pushScene(Scene* scene);
    // Back to the scene below; popping the last scene ends the director.
    void popScene();
    // The scene that is being shown, or nullptr.
    Scene* getRunningScene() const { return runningScene_; }
    std::size_t getSceneCount() const { return stack_.size(); }
    // Takes every scene off the stage and releases them; touches and keys are dropped.
    // The host exits after this; isEnded() tells it so.
    void end();
    bool isEnded() const { return ended_; }

    // ---- frame ----
    // Steps 2 and 3 of the frame: dt seconds of updates, actions and the pending scene change.
    // Also advances the virtual clock when one is in use. Does nothing while stopped or ended.
    void mainLoop(float dt);
    // mainLoop, drawScene (when queue is not null; otherwise the scene's children are only put
    // in drawing order, as drawing would), then the autorelease pool is drained.
    void frame(float dt, RenderQueue* queue);
    // Draws the running scene into the queue, in design points.
    void drawScene(RenderQueue& queue);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Seconds per frame that the host aims for (1/60 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Frames stepped since start.
    unsigned long getTotalFrames() const { return totalFrames_; }

    // ---- services ----
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    View* getView() const { return view_; }
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_; }
    // Keys and gamepads: the focus over the buttons a finger could press.
    KeyFocus* getKeyFocus() const { return keyFocus_; }

private:
    Director();
    ~Director();
    void applyPendingScene();
    void holdPresses(bool on);
    void finishTransition();
    void teardown();

    std::vector<Scene*> stack_;  // retained; back() is the top
    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // held by stack_
    bool animating_ = true;
    bool ended_ = false;
    bool inMainLoop_ = false;
    bool endPending_ = false;
    double animationInterval_ = 1.0 / 60;
    unsigned long totalFrames_ = 0;
    View* view_;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    TouchDispatcher* touchDispatcher_;
    KeypadDispatcher* keypadDispatcher_;
    KeyFocus* keyFocus_;
};

}  // namespace engine

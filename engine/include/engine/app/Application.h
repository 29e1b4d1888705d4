// Application: the hooks the engine calls on the game. The game derives its delegate from it;
// constructing one makes it the shared instance. The host calls run() once the view exists,
// and the background/foreground hooks when the app is hidden and shown.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // nullptr until a delegate exists.
    static Application* shared();

    // Set up the director and run the first scene. false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls applicationDidFinishLaunching(); returns its result.
    bool run();
    // Whether run() was called and the delegate went on (a delegate that refuses has said why).
    bool hasLaunched() const { return launched_; }

private:
    bool launched_ = false;
};

}  // namespace engine

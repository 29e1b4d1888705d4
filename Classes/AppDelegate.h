// AppDelegate: the game's application object. It sets up the director for the 480 x 800
// exact-fit design at 60 frames a second and runs the first scene, and stops and restarts
// the animation when the app is hidden and shown.
#pragma once

#include "engine/app/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // What the host's focus and close entries do.
    static void onWindowFocusChanged(bool hasFocus);
    // What a desktop window adds when it loses focus or is minimised: the round pauses.
    static void onWindowLeft();
    static void onCloseGame();
};

// UIFirstLoading: the first scene. Shows the loading picture, then, a moment later so that the
// picture is on screen, runs the one-time load in one go and fades into the main menu.
#pragma once

#include "engine/scene/Scene.h"

class UIFirstLoading : public engine::Scene {
public:
    static UIFirstLoading* create();
    bool init() override;

    void startLoading();
    static void endLoading();

private:
    UIFirstLoading() = default;
};

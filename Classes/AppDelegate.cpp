#include "AppDelegate.h"

#include "GameWorld.h"
#include "UIFirstLoading.h"

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/SoundEngine.h"
#include "engine/scene/Scene.h"

using namespace engine;

AppDelegate::~AppDelegate() { SoundEngine::end(); }

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::shared();
    director->getView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(UIFirstLoading::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::shared()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { Director::shared()->startAnimation(); }

void AppDelegate::onWindowFocusChanged(bool hasFocus) {
    // Sound follows focus, not background and foreground.
    if (hasFocus)
        GameWorld::shared()->onResume();
    else
        GameWorld::shared()->onPause();
}

void AppDelegate::onCloseGame() { GameWorld::shared()->destroyGame(); }

#include "AppDelegate.h"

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
    // The first loading screen takes this place once the game shell has it.
    director->runWithScene(Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::shared()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { Director::shared()->startAnimation(); }

void AppDelegate::onWindowFocusChanged(bool hasFocus) {
    // Sound follows focus, not background and foreground.
    if (hasFocus) {
        SoundEngine::shared().resumeBackgroundMusic();
        SoundEngine::shared().resumeAllEffects();
    } else {
        SoundEngine::shared().pauseBackgroundMusic();
        SoundEngine::shared().pauseAllEffects();
    }
}

void AppDelegate::onCloseGame() { Director::shared()->end(); }

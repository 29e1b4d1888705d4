/*
 * Connects the host's lifecycle calls to the director and the game world. Launch checks the core
 * pictures first, and only when none is reported does it set up the view and frame rate and run
 * the first scene. After that, hiding and showing the app stops and restarts the animation, while
 * focus, window and close events go to GameWorld.
 */
#include "AppDelegate.h"

#include "GameWorld.h"
#include "UIFirstLoading.h"

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/asset/FileUtils.h"
#include "engine/base/FailedCheck.h"
#include "engine/audio/SoundEngine.h"
#include "engine/scene/Scene.h"

using namespace engine;

AppDelegate::~AppDelegate() { SoundEngine::end(); }

bool AppDelegate::applicationDidFinishLaunching() {
    // Without its pictures the game would show a black or buttonless screen; one message
    // listing every missing file is better than a failure per sprite.
    const std::vector<std::string> problems = GameWorld::checkCoreAssets();
    // The check comes before the first use of the director, so a failed launch shows its message
    // and returns false with no scene started.
    if (!problems.empty()) {
        // The message names just the first search folder; the empty case is handled apart because
        // front() on an empty vector is undefined.
        const auto& folders = FileUtils::shared().getSearchPaths();
        std::string text = "Cairnfolds cannot start: files in the assets folder " +
                           (folders.empty() ? std::string("(none given)") : folders.front()) +
                           " are missing or damaged:";
        for (const std::string& p : problems) text += "\n  " + p;
        presentFatalError("Cairnfolds cannot start", text);
        return false;
    }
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

void AppDelegate::onWindowLeft() { GameWorld::shared()->pauseRoundForWindow(); }

void AppDelegate::onCloseGame() { GameWorld::shared()->destroyGame(); }

// The game's services as a headless run of the program sets them up (virtual clock, a seed, no
// sound device, the save store in memory, the host's methods on the bridge, the built assets),
// for benchmarks that drive the real game in their own process; and the teardown that frees all
// of it, so that a benchmark can start the game again.
#pragma once

#include <functional>
#include <string>

#include "Audio.h"
#include "DiamondManager.h"
#include "GameData.h"
#include "GameWorld.h"
#include "JniMethods.h"
#include "TeachingTool.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/store/KeyValueStore.h"
#include "extension/advance/UserRecord.h"

namespace bench {

inline void startHeadlessGame(uint32_t seed) {
    // The game's own log lines (a playfield freed, a frame missing) are not the figures.
    engine::setLogToStderr(false);
    engine::Clock::useVirtual(0);
    engine::seedRandom(seed);
    engine::SoundEngine::setBackendFactory([] { return engine::createSilentSoundBackend(); });
    engine::FileUtils::shared().setSearchPaths({CAIRNFOLDS_ASSETS_DIR});
    engine::JavaBridge::registerStaticMethod(JniMethods::kHostClass, "isMusicEnable", "()Z",
                                             std::function<bool()>([] { return false; }));
    engine::JavaBridge::registerStaticMethod(JniMethods::kHostClass, "exitGame", "()V", std::function<void()>([] {}));
    engine::Director* d = engine::Director::shared();
    d->getView()->setFrameSize(480, 800);
    d->getView()->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ExactFit);
    d->setAnimationInterval(1.0 / 60);
}

inline void stopHeadlessGame() {
    engine::Director::shared()->end();
    engine::Director::purgeShared();
    engine::AutoreleasePool::shared().drain();
    GameWorld::purgeGameSingletons();
    engine::AutoreleasePool::shared().drain();
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    engine::SoundEngine::end();
    engine::KeyValueStore::purgeShared();
    engine::JavaBridge::clearRegistry();
    engine::Clock::useReal();
}

// A finger's tap at a design point, through the dispatcher the host feeds.
inline void tapAt(const engine::Vec2& p) {
    engine::TouchDispatcher* touches = engine::Director::shared()->getTouchDispatcher();
    touches->touchBegan(0, p);
    touches->touchEnded(0, p);
}

}  // namespace bench

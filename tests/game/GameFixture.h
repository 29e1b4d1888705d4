// GameFixture: the headless engine plus the game's services on the real built assets: an
// in-memory save store, a recording sound backend and host methods registered with the bridge
// as the desktop host does. Tears every game singleton down so the leak check holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Audio.h"
#include "DiamondManager.h"
#include "GameData.h"
#include "GameWorld.h"
#include "JniMethods.h"
#include "TeachingTool.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/audio/SoundEngine.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/store/KeyValueStore.h"
#include "extension/advance/UserRecord.h"
#include "support/HeadlessFixture.h"

class GameFixture : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        savedPaths_ = engine::FileUtils::shared().getSearchPaths();
        engine::FileUtils::shared().setSearchPaths({CAIRNFOLDS_ASSETS_DIR});
        engine::SoundEngine::setBackendFactory([] { return std::make_unique<engine::RecordingSoundBackend>(); });
        engine::SoundEngine::end();
        engine::KeyValueStore::purgeShared();
        engine::JavaBridge::clearRegistry();
        engine::JavaBridge::registerStaticMethod(JniMethods::kHostClass, "isMusicEnable", "()Z",
                                                 std::function<bool()>([this] { return hostMusicOn_; }));
        engine::JavaBridge::registerStaticMethod(JniMethods::kHostClass, "exitGame", "()V",
                                                 std::function<void()>([this] { ++exitQuestions_; }));
    }

    void TearDown() override {
        purgeGame();
        engine::SpriteFrameCache::shared().removeSpriteFrames();
        engine::TextureCache::shared().removeAllTextures();
        engine::SoundEngine::end();
        engine::SoundEngine::setBackendFactory(nullptr);
        engine::JavaBridge::clearRegistry();
        engine::KeyValueStore::purgeShared();
        engine::FileUtils::shared().setSearchPaths(savedPaths_);
        HeadlessFixture::TearDown();
    }

    // What a restart of the program drops: every game singleton (the store keeps its values).
    static void purgeGame() { GameWorld::purgeGameSingletons(); }

    // The sheets, pictures, game data and sounds, as the first loading does, ending in the
    // main menu once its fade is over.
    void loadAndShowMainMenu() {
        GameWorld::shared()->loadingData();
        advanceSeconds(0.6f);
    }

    static engine::RecordingSoundBackend& sound() {
        return static_cast<engine::RecordingSoundBackend&>(engine::SoundEngine::shared().backend());
    }
    static engine::KeyValueStore& store() { return engine::KeyValueStore::shared(); }
    // The effects played since the last call, as asset names ("sound/8.MP3"), oldest first.
    static std::vector<std::string> takeEffects() {
        std::vector<std::string> out;
        for (const auto& e : sound().events()) {
            if (e.op != engine::RecordingSoundBackend::Op::PlayEffect) continue;
            const std::size_t at = e.path.rfind("sound/");
            out.push_back(at == std::string::npos ? e.path : e.path.substr(at));
        }
        sound().clear();
        return out;
    }

    bool hostMusicOn_ = true;
    int exitQuestions_ = 0;

private:
    std::vector<std::string> savedPaths_;
};

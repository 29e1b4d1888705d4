// The asset tests load whole sheets into the shared caches; empty them when the program ends
// so the leak checker sees only what really leaked.
#include <gtest/gtest.h>

#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Ref.h"

namespace {

class CacheCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        engine::AutoreleasePool::shared().drain();
        engine::SpriteFrameCache::shared().removeSpriteFrames();
        engine::TextureCache::shared().removeAllTextures();
        engine::AutoreleasePool::shared().drain();
    }
};

[[maybe_unused]] ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new CacheCleanup);

}  // namespace

// Any bytes: the plist reader either refuses them or gives a value that writes and reads back
// to the same text; a value that reads is also offered to the sheet loader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/asset/Plist.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto value = engine::readPlistString(xml, &error, "fuzz.plist");
    if (!value) {
        if (error.empty()) std::abort();  // a refusal must say why
        return 0;
    }
    std::string written = engine::writePlistString(*value);
    auto again = engine::readPlistString(written, &error, "rewritten.plist");
    if (!again) {
        std::fprintf(stderr, "written plist does not read back: %s\n%s\n", error.c_str(), written.c_str());
        std::abort();
    }
    if (engine::writePlistString(*again) != written) {
        std::fprintf(stderr, "plist text changed on a second round trip:\n%s\n", written.c_str());
        std::abort();
    }

    static engine::Texture* texture = [] {
        auto* t = engine::Texture::createWithPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
        t->retain();
        return t;
    }();
    auto& cache = engine::SpriteFrameCache::shared();
    if (cache.addSpriteFramesWithDictionary(*value, texture, "fuzz.plist")) {
        for (const auto& [name, frame] : (*value)["frames"].asValueMap()) {
            engine::SpriteFrame* f = cache.getSpriteFrameByName(name);
            if (!f) std::abort();
            // A loaded frame never reaches outside its texture.
            const auto& r = f->getRect();
            float w = f->isRotated() ? r.size.height : r.size.width;
            float h = f->isRotated() ? r.size.width : r.size.height;
            if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + w > 64.5f || r.origin.y + h > 64.5f) std::abort();
        }
    }
    cache.removeSpriteFrames();
    engine::AutoreleasePool::shared().drain();
    return 0;
}

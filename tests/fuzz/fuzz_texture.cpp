// Any bytes: the image decoder refuses them with a reason or gives a texture whose pixel
// buffer matches its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/asset/TextureCache.h"
#include "engine/base/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    engine::Texture* t = engine::decodeImage(data, size, "fuzz.pvr.ccz", &error);
    if (!t) {
        if (error.empty()) std::abort();
    } else if (t->getPixels().size() != size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4) {
        std::abort();
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}

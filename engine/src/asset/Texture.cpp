/*
 * Creates autoreleased textures from RGBA pixels and holds an opaque renderer handle for each,
 * released through its own callback when the pixels change, the handle is replaced or the texture
 * is destroyed.
 */
#include "engine/asset/Texture.h"

namespace engine {

namespace {
uint64_t g_nextTextureId = 1;
}

Texture* Texture::createWithPixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) return nullptr;
    auto* t = new Texture();
    t->width_ = w;
    t->height_ = h;
    t->pixels_ = std::move(rgba);
    t->id_ = g_nextTextureId++;
    t->autorelease();
    return t;
}

void Texture::updatePixels(std::vector<uint8_t> rgba) {
    // Width and height stay fixed, so data of any other length is ignored.
    if (rgba.size() != pixels_.size()) return;
    pixels_ = std::move(rgba);
    ++generation_;
    dropRendererHandle();
}

void Texture::setRendererHandle(void* handle, void (*releaseHandle)(void*)) {
    dropRendererHandle();
    rendererHandle_ = handle;
    releaseHandle_ = releaseHandle;
}

void Texture::dropRendererHandle() {
    if (rendererHandle_ && releaseHandle_) releaseHandle_(rendererHandle_);
    rendererHandle_ = nullptr;
    releaseHandle_ = nullptr;
}

Texture::~Texture() { dropRendererHandle(); }

}  // namespace engine

// Texture: a decoded picture in memory (RGBA8888, straight alpha, rows top to bottom).
// Decoding knows nothing about the renderer; the renderer uploads a texture on first use
// and keeps its own handle in the texture, so that dropping every handle reloads them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture : public Ref {
public:
    // Takes width * height * 4 bytes. Returns an autoreleased texture, or nullptr for bad sizes.
    static Texture* createWithPixels(int widthPixels, int heightPixels, std::vector<uint8_t> rgba);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // Replaces the pixels (same size) and invalidates the uploaded copy.
    void updatePixels(std::vector<uint8_t> rgba);

    // The file this texture was loaded from, if any (for messages and scene dumps).
    const std::string& getPath() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    // Unique per texture for the life of the process; batching compares these.
    uint64_t getId() const { return id_; }

    // Renderer-owned upload of this texture. The renderer sets the handle and its release
    // function; changing the pixels or dropping GL-like state calls the release.
    void* getRendererHandle() const { return rendererHandle_; }
    void setRendererHandle(void* handle, void (*releaseHandle)(void*));
    void dropRendererHandle();
    // Bumped whenever the pixels change, so a renderer can tell its upload is stale.
    uint32_t getGeneration() const { return generation_; }

protected:
    Texture() = default;
    ~Texture() override;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string path_;
    uint64_t id_ = 0;
    uint32_t generation_ = 0;
    void* rendererHandle_ = nullptr;
    void (*releaseHandle_)(void*) = nullptr;
};

}  // namespace engine

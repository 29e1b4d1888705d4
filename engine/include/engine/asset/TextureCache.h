// TextureCache: decoded textures by full path (PNG, and ".pvr.ccz": zlib around PVR v3 RGBA8888).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/asset/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& shared();
    // Relative names go through FileUtils. A file that is missing or cannot be decoded logs
    // one line naming it and the reason, and gives nullptr.
    Texture2D* addImage(const std::string& nameOrPath);
    Texture2D* getTextureForKey(const std::string& fullPath) const;
    void removeAllTextures();
    // Drops every renderer upload (the drawing context was lost); pixels stay.
    void dropRendererHandles();

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

// Decoders, usable without the cache (tools and fuzzers). Each gives nullptr and a message.
Texture2D* decodeImage(const unsigned char* data, size_t size, const std::string& nameForMessages,
                       std::string* error = nullptr);

}  // namespace engine

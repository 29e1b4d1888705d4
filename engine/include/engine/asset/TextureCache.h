// TextureCache: decoded textures by full path, so every sprite of one sheet shares one texture.
// Decodes PNG and sheet-packer PVR textures (".pvr.ccz": zlib around PVR v3 RGBA8888; also a
// bare ".pvr" and ".pvr.gz"), telling formats apart by their bytes, not their names.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/asset/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& shared();
    // Relative names go through FileUtils. A file that is missing or cannot be decoded logs
    // one line naming it and the reason, and gives nullptr.
    Texture* addImage(const std::string& nameOrPath);
    // The same, but a failure is told in *error ("path: reason") instead of the log.
    Texture* addImage(const std::string& nameOrPath, std::string* error);
    // Relative names are made full through FileUtils first; nullptr when not loaded.
    Texture* getTextureForKey(const std::string& nameOrPath) const;
    void removeTextureForKey(const std::string& nameOrPath);
    void removeAllTextures();
    // Drops every renderer upload (the drawing context was lost); pixels stay.
    void dropRendererHandles();

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

// Decoders, usable without the cache (tools and fuzzers). Each gives nullptr and a message
// "name: reason" in *error. The texture is autoreleased.
Texture* decodeImage(const unsigned char* data, size_t size, const std::string& nameForMessages,
                       std::string* error = nullptr);

// Writers for the asset builder: PVR v3 RGBA8888 (straight alpha, rows top first, one level),
// and that file inside a CCZ zlib container. Empty on bad arguments.
std::vector<uint8_t> encodePvr(int widthPixels, int heightPixels, const uint8_t* rgba);
std::vector<uint8_t> encodePvrCcz(int widthPixels, int heightPixels, const uint8_t* rgba);

}  // namespace engine

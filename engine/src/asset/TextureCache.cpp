/*
 * Loads images and shares them by resolved path, so two names that resolve to the same path give
 * one texture. A miss reads and decodes the file; a failure is reported but not stored, so the
 * next request tries again.
 */
#include "engine/asset/TextureCache.h"

#include "engine/asset/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache instance;
    return instance;
}

// For callers without an error string: the reason goes to the log.
Texture* TextureCache::addImage(const std::string& nameOrPath) {
    std::string why;
    Texture* tex = addImage(nameOrPath, &why);
    if (!tex) log("%s", why.c_str());
    return tex;
}

Texture* TextureCache::addImage(const std::string& nameOrPath, std::string* error) {
    std::string path = FileUtils::shared().fullPathForFilename(nameOrPath);
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();

    std::string why;
    auto bytes = FileUtils::shared().getData(path, &why);
    Texture* tex = bytes ? decodeImage(bytes->data(), bytes->size(), path, &why) : nullptr;
    if (!tex) {
        if (error) *error = why;
        return nullptr;
    }
    textures_.emplace(path, tex);
    return tex;
}

Texture* TextureCache::getTextureForKey(const std::string& nameOrPath) const {
    auto it = textures_.find(FileUtils::shared().fullPathForFilename(nameOrPath));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& nameOrPath) {
    textures_.erase(FileUtils::shared().fullPathForFilename(nameOrPath));
}

void TextureCache::removeAllTextures() { textures_.clear(); }

// The textures stay cached with their pixels; only what the renderer attached to them is released.
void TextureCache::dropRendererHandles() {
    for (auto& [path, tex] : textures_) tex->dropRendererHandle();
}

}  // namespace engine

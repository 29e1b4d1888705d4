// Any bytes: the tile map reader either refuses them with a reason or gives a map whose layers
// hold exactly width x height cells; a map that reads is built into its node and drawn once,
// where tile positions and picture rectangles are worked out. Text after a "--tsx--" line is
// served as the content of any external tileset the map names, so tileset parsing is reached
// too. Every tileset picture a map names in its folder is the same small picture.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/asset/TextureCache.h"
#include "engine/asset/TileMapInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/TileMap.h"

namespace {

std::string g_mapDir;

// Checks what a drawn map hands the renderer: finite corners and texture coordinates.
class CheckedQueue : public engine::RenderQueue {
public:
    void drawQuads(engine::Texture*, const engine::BlendFunc&, const engine::Quad* quads, std::size_t n) override {
        for (std::size_t i = 0; i < n; ++i)
            for (const engine::Vertex* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br})
                if (std::isnan(v->position.x) || std::isnan(v->position.y) || std::isnan(v->u) || std::isnan(v->v))
                    std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    char tmpl[] = "/tmp/fuzz-tmx-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    g_mapDir = tmpl;
    const std::vector<uint8_t> rgba(16 * 16 * 4, 200);
    const std::vector<uint8_t> picture = engine::encodePvr(16, 16, rgba.data());
    for (const char* name : {"t.png", "extra.png"})
        std::ofstream(g_mapDir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string tsx;
    if (auto cut = input.find("\n--tsx--\n"); cut != std::string::npos) {
        tsx = input.substr(cut + 9);
        input.resize(cut);
    }
    engine::TmxFileReader reader = [&](const std::string&, std::string* error) -> std::optional<std::string> {
        if (tsx.empty()) {
            *error = "no such file";
            return std::nullopt;
        }
        return tsx;
    };
    std::string error;
    auto map = engine::parseTmx(input, "fuzz.tmx", g_mapDir, reader, &error);
    if (!map) {
        if (error.empty()) std::abort();  // a refusal must say why
        return 0;
    }
    if (map->width <= 0 || map->height <= 0 || map->tileWidth <= 0 || map->tileHeight <= 0) std::abort();
    for (const auto& layer : map->layers) {
        if (layer.tiles.size() != std::size_t(layer.width) * std::size_t(layer.height)) std::abort();
        for (uint32_t stored : layer.tiles) (void)map->tilesetForGid(stored);
    }
    for (std::size_t i = 1; i < map->tilesets.size(); ++i)
        if (map->tilesets[i].firstGid <= map->tilesets[i - 1].firstGid) std::abort();
    for (const auto& group : map->objectGroups) {
        for (const auto& object : group.objects) {
            for (const char* key : {"x", "y", "width", "height"})
                if (!object.has(key)) std::abort();
        }
    }
    // Drawing costs a quad per cell; the reader allows millions, which would only slow the
    // search down.
    std::size_t cells = 0;
    for (const auto& layer : map->layers) cells += layer.tiles.size();
    if (cells > 65536) return 0;
    if (engine::TileMap* node = engine::TileMap::createWithInfo(std::move(*map))) {
        CheckedQueue queue;
        node->visit(queue, engine::AffineTransform::identity());
        for (engine::Node* child : node->getChildren()) {
            auto* layer = dynamic_cast<engine::TileLayer*>(child);
            if (!layer) continue;
            const engine::Size size = layer->getLayerSize();
            (void)layer->positionAt(engine::Vec2(size.width - 1, size.height - 1));
        }
    }
    engine::AutoreleasePool::shared().drain();
    engine::TextureCache::shared().removeAllTextures();
    return 0;
}

// Any bytes: the tile map reader either refuses them with a reason or gives a map whose layers
// hold exactly width x height cells. Text after a "--tsx--" line is served as the content of
// any external tileset the map names, so tileset parsing is reached too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/asset/TileMapInfo.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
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
    auto map = engine::parseTmx(input, "fuzz.tmx", "maps", reader, &error);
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
    return 0;
}

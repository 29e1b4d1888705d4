// The level maps: designed in the map editor and kept in data/layer/, copied byte for byte
// into the assets. The copy is never regenerated, so what the designer saved is the level.
// Each map is read back first (against the tilesets written beside it) so that a map the game
// could not load stops the build instead of a round.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "DataBuilder.h"
#include "engine/asset/TileMapInfo.h"
#include "engine/base/Log.h"

namespace assetdata {
namespace {

constexpr int kPlaces = 4;
constexpr int kLayers = 20;
constexpr int kColumns = 8;
constexpr int kCell = 60;

std::optional<std::string> readWhole(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot be opened";
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The faults that would make the round read a different board than the one designed.
std::string mapProblem(const engine::TileMapInfo& map, int place) {
    std::ostringstream why;
    if (map.orientation != "orthogonal") why << "orientation is " << map.orientation << ", not orthogonal; ";
    if (map.width != kColumns) why << map.width << " columns, not " << kColumns << "; ";
    if (map.tileWidth != kCell || map.tileHeight != kCell) why << "tiles are not 60 x 60; ";
    const std::string tileset = "tiles" + std::to_string(place + 1) + ".tsx";
    if (map.tilesets.size() != 1 || map.tilesets[0].sourcePath.size() < tileset.size() ||
        map.tilesets[0].sourcePath.compare(map.tilesets[0].sourcePath.size() - tileset.size(), tileset.size(),
                                           tileset) != 0)
        why << "its one tileset must be the place's " << tileset << "; ";
    const engine::TileLayerInfo* ground = map.layerNamed("background");
    if (!ground) why << "no tile layer \"background\"; ";
    else if (ground->width != kColumns || ground->height != map.height) why << "layer \"background\" is not the map's size; ";
    if (!map.objectGroupNamed("object1")) why << "no object group \"object1\"; ";
    std::string text = why.str();
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
}

std::string levelMapName(int place, int layer) {
    char name[32];
    // Layers 1 to 9 carry a 0 before their number, as the game formats the names.
    std::snprintf(name, sizeof name, layer < 9 ? "tile%d0%d.tmx" : "tile%d%d.tmx", place + 1, layer + 1);
    return name;
}

}  // namespace

bool copyLevelMaps(const BuildPaths& paths) {
    const std::string from = paths.dataDir + "/layer", to = paths.outDir + "/layer";
    if (!makeDirs(to)) return false;
    bool ok = true;
    for (int place = 0; place < kPlaces; ++place) {
        for (int layer = 0; layer < kLayers; ++layer) {
            const std::string name = levelMapName(place, layer);
            const std::string source = from + "/" + name;
            std::string error;
            const auto bytes = readWhole(source, &error);
            if (!bytes) {
                engine::log("asset_data: level map %s %s", source.c_str(), error.c_str());
                ok = false;
                continue;
            }
            // Tilesets resolve beside the copy, where the game finds them too.
            const auto map = engine::parseTmx(*bytes, source, to, readWhole, &error);
            if (!map) {
                engine::log("asset_data: level map %s", error.c_str());
                ok = false;
                continue;
            }
            if (const std::string problem = mapProblem(*map, place); !problem.empty()) {
                engine::log("asset_data: level map %s: %s", source.c_str(), problem.c_str());
                ok = false;
                continue;
            }
            const std::string target = to + "/" + name;
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
            out.close();
            if (!out) {
                engine::log("asset_data: cannot write %s", target.c_str());
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace assetdata

// TileMapInfo: an orthogonal tile map as the map editor saves it (.tmx, with embedded or
// external .tsx tilesets), read into plain data with no scene-graph dependency. Tile layers
// keep their gids as stored, flip bits included; objects are already converted to our y-up
// space (bottom-left corner measured from the map's bottom-left corner). An infinite map is
// read as a fixed one over the bounds of its chunks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

// The top bits of a stored gid are flip/rotation flags, not part of the tile id.
inline constexpr uint32_t kTmxFlipHorizontal = 0x80000000u;
inline constexpr uint32_t kTmxFlipVertical = 0x40000000u;
inline constexpr uint32_t kTmxFlipDiagonal = 0x20000000u;
inline constexpr uint32_t kTmxRotatedHex120 = 0x10000000u;
inline constexpr uint32_t kTmxFlagMask = 0xF0000000u;
constexpr uint32_t tmxGid(uint32_t stored) { return stored & ~kTmxFlagMask; }

struct TilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;  // pixels
    int spacing = 0, margin = 0;
    int tileCount = 0;
    int columns = 0;  // 0 when neither the file nor the image width gives it
    std::string imagePath;  // resolved against the file that named it; empty for image collections
    int imageWidth = 0, imageHeight = 0;
    // Pixels of this colour in the picture are drawn transparent.
    bool hasTransparentColor = false;
    RgbColor transparentColor;
    Vec2 tileOffset;  // pixels, y down as stored
    std::string sourcePath;  // the .tsx it came from; empty when embedded
    ValueMap properties;
    std::map<uint32_t, ValueMap> tileProperties;  // by local id
    struct TileImage {
        std::string path;
        int width = 0, height = 0;
    };
    std::map<uint32_t, TileImage> tileImages;  // image-collection tilesets, by local id

    bool containsGid(uint32_t gid) const;
    // Region of a local id in imagePath, in image pixels (origin top-left). columns must be known.
    Rect rectForLocalId(uint32_t localId, int columnsInImage) const;
};

struct TileLayerInfo {
    std::string name;
    int width = 0, height = 0;  // tiles
    std::vector<uint32_t> tiles;  // row-major from the top-left cell, flags included
    float opacity = 1;
    bool visible = true;
    Vec2 offset;  // pixels, y down as stored
    RgbaColor tint;  // multiplies the tiles' colour and alpha; groups pass theirs down
    ValueMap properties;
};

struct ObjectGroupInfo {
    std::string name;
    Vec2 offset;
    float opacity = 1;
    bool visible = true;
    ValueMap properties;
    // Each object a ValueMap: "x", "y" (bottom-left, y up), "width", "height", "id", and when
    // present "name", "type", "gid", "rotation", "points" (y up, relative), then its custom
    // properties.
    ValueVector objects;
};

struct TileMapInfo {
    std::string path;  // the file it came from, for messages
    std::string orientation = "orthogonal";
    std::string renderOrder = "right-down";
    int width = 0, height = 0;  // tiles
    int tileWidth = 0, tileHeight = 0;  // pixels
    ValueMap properties;
    std::vector<TilesetInfo> tilesets;  // ascending firstGid
    // In drawing order, bottom first; layers inside groups are flattened into it.
    std::vector<TileLayerInfo> layers;
    std::vector<ObjectGroupInfo> objectGroups;

    const TileLayerInfo* layerNamed(std::string_view name) const;
    const ObjectGroupInfo* objectGroupNamed(std::string_view name) const;
    // The tileset that holds gid (flags ignored), or nullptr.
    const TilesetInfo* tilesetForGid(uint32_t gid) const;
};

// Reads an external tileset's text; nothing with *error set when it cannot.
using TmxFileReader = std::function<std::optional<std::string>(const std::string& path, std::string* error)>;

// A reader over FileUtils.
TmxFileReader defaultTmxFileReader();

// Parses a .tmx document. Relative tileset and image sources resolve against baseDir.
// On failure returns nothing and puts "name: what was wrong" into *error.
std::optional<TileMapInfo> parseTmx(std::string_view xml, const std::string& nameForMessages,
                                   const std::string& baseDir, const TmxFileReader& readFile,
                                   std::string* error = nullptr);
// Reads and parses a .tmx file (name resolved through FileUtils).
std::optional<TileMapInfo> loadTmxFile(const std::string& nameOrPath, std::string* error = nullptr);

}  // namespace engine

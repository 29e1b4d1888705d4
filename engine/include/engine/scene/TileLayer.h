// TileLayer: one tile layer of a tile map as a node. Holds the layer's gids (changeable while
// the game runs) and draws each non-empty cell as a quad from its tileset's picture. Tile
// coordinates are (column, row) with row 0 the top row, as the map editor counts them.
#pragma once

#include <string>
#include <vector>

#include "engine/asset/Texture.h"
#include "engine/asset/TileMapInfo.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/ColorOpacity.h"

namespace engine {

class TileLayer : public Node, public ColorOpacityHolder {
public:
    // The tilesets are shared with the map; pictures load through the texture cache (a
    // missing picture is logged once and its tiles are not drawn).
    static TileLayer* create(const TileMapInfo& map, const TileLayerInfo& layer);

    const std::string& getLayerName() const { return name_; }
    // In tiles.
    Size getLayerSize() const { return Size(float(width_), float(height_)); }
    // The map's grid cell, in points.
    Size getMapTileSize() const { return Size(float(tileWidth_), float(tileHeight_)); }
    const ValueMap& getProperties() const { return properties_; }
    Value getProperty(const std::string& name) const;

    // The gid without its flip bits; 0 for an empty cell or a cell outside the layer (logged
    // once per layer).
    uint32_t tileGIDAt(const Vec2& tileCoordinate) const;
    // The same, with the flip bits of the cell in *flags.
    uint32_t tileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const;
    // Sets a cell; flags are the stored flip bits (kTmxFlip*). Outside the layer: logged, no change.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, uint32_t flags = 0);
    void removeTileAt(const Vec2& tileCoordinate) { setTileGID(0, tileCoordinate); }
    // Bottom-left corner of a cell in the layer's space (points, y up).
    Vec2 positionAt(const Vec2& tileCoordinate) const;


    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    TileLayer() = default;

private:
    struct TilesetDraw {
        const TilesetInfo* info = nullptr;
        RefPtr<Texture> texture;  // single-picture tilesets
        int columns = 0;
        std::vector<std::pair<uint32_t, RefPtr<Texture>>> tileTextures;  // image collections
        bool loaded = false;
    };
    bool cellIndex(const Vec2& tileCoordinate, std::size_t& index, const char* what) const;
    TilesetDraw* tilesetFor(uint32_t gid);
    void loadTileset(TilesetDraw& ts);

    std::string name_;
    int width_ = 0, height_ = 0;
    int tileWidth_ = 0, tileHeight_ = 0;
    std::vector<uint32_t> tiles_;
    ValueMap properties_;
    std::vector<TilesetInfo> tilesets_;
    std::vector<TilesetDraw> draws_;
    Vec2 offset_;
    std::vector<Quad> drawBuffer_;  // kept between frames to spare the allocation
    mutable bool reportedOutside_ = false;
};

}  // namespace engine

/*
 * Draws one layer of a tile map from a flat, row-major array of cells, where one 32-bit word holds
 * a tile id together with its flip flags. Cell reads and writes go through one shared bounds
 * check, and draw then decodes the same words into textured quads. Tileset pictures are loaded
 * when draw first meets a tile that needs them, so creating a layer touches no image. Cells count
 * rows from the top while node coordinates grow upward, so positions are mirrored in y.
 */
#include "engine/scene/TileLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"

namespace engine {

TileLayer* TileLayer::create(const TileMapInfo& map, const TileLayerInfo& layer) {
    // The product is taken in size_t so that large int sizes do not overflow. cellIndex and draw
    // index tiles_ from width and height alone and rely on this match.
    if (layer.width <= 0 || layer.height <= 0 || layer.tiles.size() != std::size_t(layer.width) * std::size_t(layer.height)) {
        log("%s: tile layer \"%s\" holds %zu cells for %dx%d tiles", map.path.c_str(), layer.name.c_str(),
            layer.tiles.size(), layer.width, layer.height);
        return nullptr;
    }
    auto* node = new TileLayer();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->name_ = layer.name;
    node->width_ = layer.width;
    node->height_ = layer.height;
    node->tileWidth_ = map.tileWidth;
    node->tileHeight_ = map.tileHeight;
    node->tiles_ = layer.tiles;
    node->properties_ = layer.properties;
    node->tilesets_ = map.tilesets;
    node->draws_.resize(node->tilesets_.size());
    // These pointers aim into the node's own copy of the tilesets, so tilesets_ must not be
    // resized or reassigned afterwards.
    for (std::size_t i = 0; i < node->tilesets_.size(); ++i) node->draws_[i].info = &node->tilesets_[i];
    node->color_ = RgbColor{layer.tint.r, layer.tint.g, layer.tint.b};
    // Layer opacity scales the tint's alpha: 0.5 with alpha 255 gives 127.5, which rounds to 128.
    node->opacity_ = uint8_t(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * float(layer.tint.a)));
    node->setVisible(layer.visible);
    // The editor's offsets run y down.
    node->setPosition(Vec2(layer.offset.x, -layer.offset.y));
    node->setContentSize(Size(float(layer.width) * float(map.tileWidth), float(layer.height) * float(map.tileHeight)));
    node->autorelease();
    return node;
}

Value TileLayer::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? Value() : it->second;
}

// Turns a cell into an offset in tiles_: in a layer 10 wide, (3, 2) becomes 2 * 10 + 3 = 23. NaN
// and infinity become -1 and are refused, while -0.5 truncates to 0 and passes. On failure index
// is left untouched, and only the first miss on a layer is logged, whichever caller made it.
bool TileLayer::cellIndex(const Vec2& c, std::size_t& index, const char* what) const {
    // Fractions truncate toward zero, as the callers' integer cells would.
    const long x = std::isfinite(c.x) ? long(c.x) : -1, y = std::isfinite(c.y) ? long(c.y) : -1;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        if (!reportedOutside_) {
            reportedOutside_ = true;
            log("tile layer \"%s\": %s at (%g, %g) is outside its %dx%d tiles", name_.c_str(), what, c.x, c.y, width_,
                height_);
        }
        return false;
    }
    index = std::size_t(y) * std::size_t(width_) + std::size_t(x);
    return true;
}

uint32_t TileLayer::tileGIDAt(const Vec2& c) const { return tileGIDAt(c, nullptr); }

uint32_t TileLayer::tileGIDAt(const Vec2& c, uint32_t* flags) const {
    std::size_t i = 0;
    // Cleared before the bounds check, so a caller outside the layer gets 0 rather than a stale
    // value.
    if (flags) *flags = 0;
    if (!cellIndex(c, i, "tileGIDAt")) return 0;
    if (flags) *flags = tiles_[i] & kTmxFlagMask;
    return tmxGid(tiles_[i]);
}

void TileLayer::setTileGID(uint32_t gid, const Vec2& c, uint32_t flags) {
    std::size_t i = 0;
    if (!cellIndex(c, i, "setTileGID")) return;
    // An empty cell is stored as plain 0, without flip flags. For other tiles the flags come from
    // the flags argument, not from bits inside gid.
    tiles_[i] = tmxGid(gid) == 0 ? 0 : (tmxGid(gid) | (flags & kTmxFlagMask));
}

// Gives the bottom-left corner of a cell in the layer's coordinates, with no bounds check. With 10
// rows of 32-pixel tiles, row 0 lies at y = 288 and row 9 at y = 0.
Vec2 TileLayer::positionAt(const Vec2& c) const {
    return Vec2(std::floor(c.x) * float(tileWidth_), (float(height_ - 1) - std::floor(c.y)) * float(tileHeight_));
}

void TileLayer::loadTileset(TilesetDraw& ts) {
    // Set before the attempt, so a picture that fails to load is not tried again for each tile and
    // frame.
    ts.loaded = true;
    const TilesetInfo& info = *ts.info;
    if (!info.imagePath.empty()) {
        ts.texture = TextureCache::shared().addImage(info.imagePath);
        if (ts.texture && info.hasTransparentColor) {
            // A keyed copy: the cached picture may be shown elsewhere without the key.
            std::vector<uint8_t> px = ts.texture->getPixels();
            const RgbColor key = info.transparentColor;
            for (std::size_t i = 0; i + 3 < px.size(); i += 4)
                if (px[i] == key.r && px[i + 1] == key.g && px[i + 2] == key.b) px[i + 3] = 0;
            ts.texture = Texture::createWithPixels(ts.texture->getPixelsWide(), ts.texture->getPixelsHigh(), std::move(px));
        }
        if (ts.texture) {
            // The last column has no gap after it, so one spacing is added back before dividing:
            // 238 pixels with margin 1, spacing 2 and 32-pixel tiles give 239 / 34 = 7 columns.
            ts.columns = info.columns > 0 ? info.columns
                                          : (ts.texture->getPixelsWide() - info.margin + info.spacing) /
                                                (info.tileWidth + info.spacing);
        }
    }
    for (const auto& [id, image] : info.tileImages) {
        if (Texture* t = TextureCache::shared().addImage(image.path)) ts.tileTextures.emplace_back(id, t);
    }
}

// Searches from the back for the last tileset starting at or below gid, which needs the tilesets
// in ascending firstGid order. With starts 1 and 101, gid 100 falls to the first and 150 to the
// second. An id past the end of its tileset gives null, and draw skips that cell.
TileLayer::TilesetDraw* TileLayer::tilesetFor(uint32_t gid) {
    for (auto it = draws_.rbegin(); it != draws_.rend(); ++it) {
        if (it->info->firstGid <= gid) {
            if (!it->info->containsGid(gid)) return nullptr;
            if (!it->loaded) loadTileset(*it);
            return &*it;
        }
    }
    return nullptr;
}

void TileLayer::draw(RenderQueue& queue, const AffineTransform& m) {
    const RgbaColor color = displayedColor(color_, opacity_, opacityModifyRGB_);
    Texture* batchTexture = nullptr;
    // The buffer is a member so that its capacity is reused from frame to frame.
    std::vector<Quad>& batch = drawBuffer_;
    batch.clear();
    auto flush = [&] {
        if (!batch.empty()) queue.drawQuads(batchTexture, BlendFunc::ALPHA_NON_PREMULTIPLIED, batch.data(), batch.size());
        batch.clear();
    };
    // Row-major from the top: lower rows overlap the ones above, as the editor draws them.
    for (int row = 0; row < height_; ++row) {
        for (int col = 0; col < width_; ++col) {
            const uint32_t stored = tiles_[std::size_t(row) * std::size_t(width_) + std::size_t(col)];
            const uint32_t gid = tmxGid(stored);
            if (gid == 0) continue;
            TilesetDraw* ts = tilesetFor(gid);
            if (!ts) continue;
            const TilesetInfo& info = *ts->info;
            // Cannot wrap below zero, because tilesetFor returns only tilesets whose firstGid is
            // at most gid.
            const uint32_t local = gid - info.firstGid;
            Texture* texture = ts->texture.get();
            Rect src;
            // Once a tileset has pictures of its own per tile, its sheet is not used, and a tile
            // without a picture is skipped.
            if (!ts->tileTextures.empty() || !texture) {
                texture = nullptr;
                for (auto& [id, t] : ts->tileTextures)
                    if (id == local) texture = t.get();
                if (!texture) continue;
                src = Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
            } else {
                src = info.rectForLocalId(local, ts->columns);
            }
            const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
            // Tiles bigger than the cell grow up and right from its bottom-left corner.
            const float x0 = float(col) * float(tileWidth_) + info.tileOffset.x;
            // Row 0 is the top one, hence the mirrored row; the tileset's offset runs y down and
            // is subtracted.
            const float y0 = float(height_ - 1 - row) * float(tileHeight_) - info.tileOffset.y;
            const float w = src.size.width, h = src.size.height;

            struct UV {
                float u, v;
            } tl{src.getMinX() / tw, src.getMinY() / th}, tr{src.getMaxX() / tw, src.getMinY() / th},
                bl{src.getMinX() / tw, src.getMaxY() / th}, br{src.getMaxX() / tw, src.getMaxY() / th};
            // The editor applies the diagonal flip first, then horizontal, then vertical.
            if (stored & kTmxFlipDiagonal) std::swap(tr, bl);
            if (stored & kTmxFlipHorizontal) {
                std::swap(tl, tr);
                std::swap(bl, br);
            }
            if (stored & kTmxFlipVertical) {
                std::swap(tl, bl);
                std::swap(tr, br);
            }
            Quad q;
            q.tl.position = m.apply({x0, y0 + h});
            q.bl.position = m.apply({x0, y0});
            q.tr.position = m.apply({x0 + w, y0 + h});
            q.br.position = m.apply({x0 + w, y0});
            q.tl.u = tl.u, q.tl.v = tl.v, q.tr.u = tr.u, q.tr.v = tr.v;
            q.bl.u = bl.u, q.bl.v = bl.v, q.br.u = br.u, q.br.v = br.v;
            q.tl.color = q.bl.color = q.tr.color = q.br.color = color;
            // The pending quads belong to the old texture, so they go out before it changes. Only
            // neighbouring tiles with the same texture share a batch, which keeps the overlap
            // order.
            if (texture != batchTexture) {
                flush();
                batchTexture = texture;
            }
            batch.push_back(q);
        }
    }
    // The last run has no texture change after it to send it out.
    flush();
}

}  // namespace engine

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scene/TileMap.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

// 4 x 3 cells of 60: background rows "1,2,0,3 / 1|H,0,4,5 / 1,1,1,6"; gids 1-4 in the
// external ground set (margin 1, spacing 2), 5-6 in the embedded extra set.
const std::string kMap = CAIRNFOLDS_TEST_DATA "/tmx/level.tmx";

class TileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        sink_ = addLogSink([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        removeLogSink(sink_);
        setLogToStderr(true);
        AutoreleasePool::shared().drain();
        TextureCache::shared().removeAllTextures();
    }
    bool logged(const std::string& text) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
    }
    std::vector<std::string> lines_;
    int sink_ = -1;
};

}  // namespace

TEST_F(TileMapTest, MapExposesLayersAndSizes) {
    TileMap* map = TileMap::create(kMap);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    EXPECT_EQ(map->getTileSize(), Size(60, 60));
    EXPECT_EQ(map->getContentSize(), Size(240, 180));
    EXPECT_EQ(map->propertyNamed("place").asInt(), 1);
    TileLayer* bg = map->layerNamed("background");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getLayerSize(), Size(4, 3));
    EXPECT_EQ(map->layerNamed("nothing"), nullptr);
    TileLayer* overlay = map->layerNamed("overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getPosition(), Vec2(4, -2)) << "the editor's y-down offset, turned up";
}

TEST_F(TileMapTest, TilesReadChangeAndClear) {
    TileLayer* bg = TileMap::create(kMap)->layerNamed("background");
    ASSERT_NE(bg, nullptr);
    // y counts rows from the top.
    EXPECT_EQ(bg->tileGIDAt(Vec2(1, 0)), 2u);
    EXPECT_EQ(bg->tileGIDAt(Vec2(3, 2)), 6u);
    uint32_t flags = 0;
    EXPECT_EQ(bg->tileGIDAt(Vec2(0, 1), &flags), 1u) << "flip bits are not part of the id";
    EXPECT_EQ(flags, kTmxFlipHorizontal);

    bg->setTileGID(4, Vec2(2, 0));
    EXPECT_EQ(bg->tileGIDAt(Vec2(2, 0)), 4u);
    bg->removeTileAt(Vec2(0, 1));
    EXPECT_EQ(bg->tileGIDAt(Vec2(0, 1), &flags), 0u);
    EXPECT_EQ(flags, 0u) << "a cleared cell keeps no flip";
    EXPECT_EQ(bg->positionAt(Vec2(1, 0)), Vec2(60, 120));

    // Outside the layer: nothing read or written, reported once.
    EXPECT_EQ(bg->tileGIDAt(Vec2(4, 0)), 0u);
    EXPECT_EQ(bg->tileGIDAt(Vec2(0, -1)), 0u);
    bg->setTileGID(3, Vec2(-1, 0));
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [](const std::string& l) { return l.find("outside its 4x3 tiles") != l.npos; }),
              1);
}

TEST_F(TileMapTest, ObjectGroupsHoldDictionaries) {
    TileMap* map = TileMap::create(kMap);
    ASSERT_NE(map, nullptr);
    ObjectGroup* group = map->objectGroupNamed("object1");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(map->objectGroupNamed("object2"), nullptr);
    ASSERT_EQ(group->getObjects()->count(), 4u);
    auto* stone = group->getObjects()->at<Dictionary>(0);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->valueForKey("x").asInt(), 60);
    EXPECT_EQ(stone->valueForKey("y").asInt(), 120) << "180 high map, stored y 0, height 60";
    EXPECT_EQ(stone->valueForKey("hp").asInt(), 100);
    EXPECT_EQ(stone->valueForKey("type").asInt(), 4);
    EXPECT_EQ(group->objectNamed("gem"), group->getObjects()->at<Dictionary>(1));
}

TEST_F(TileMapTest, LayersDrawOneQuadPerTileFromTheirTileset) {
    TileMap* map = TileMap::create(kMap);
    ASSERT_NE(map, nullptr);
    TileLayer* bg = map->layerNamed("background");
    bg->removeTileAt(Vec2(3, 0));
    testsupport::RecordingQueue queue;
    bg->draw(queue, AffineTransform::identity());
    struct Drawn {
        Texture* texture;
        Quad quad;
    };
    std::vector<Drawn> drawn;
    for (const auto& b : queue.batches)
        for (const Quad& q : b.quads) drawn.push_back({b.texture, q});
    // 12 cells, 2 empty in the file, one cleared.
    ASSERT_EQ(drawn.size(), 9u);
    Texture* ground = TextureCache::shared().getTextureForKey(CAIRNFOLDS_TEST_DATA "/tmx/images/ground.png");
    ASSERT_NE(ground, nullptr);

    // First quad: gid 1 at the top-left cell, the ground set's tile offset of 4 px down applied.
    const auto& first = drawn[0];
    EXPECT_EQ(first.texture, ground);
    EXPECT_EQ(first.quad.bl.position, Vec2(0, 120 - 4));
    EXPECT_EQ(first.quad.tr.position, Vec2(60, 180 - 4));
    EXPECT_FLOAT_EQ(first.quad.tl.u, 1 / 123.0f);
    EXPECT_FLOAT_EQ(first.quad.tl.v, 1 / 123.0f);
    EXPECT_FLOAT_EQ(first.quad.br.u, 61 / 123.0f);

    // Row 1 starts with gid 1 flipped horizontally: left and right texture edges swap.
    const auto& flipped = drawn[2];
    EXPECT_EQ(flipped.quad.bl.position, Vec2(0, 60 - 4));
    EXPECT_FLOAT_EQ(flipped.quad.tl.u, 61 / 123.0f);
    EXPECT_FLOAT_EQ(flipped.quad.tr.u, 1 / 123.0f);

    // gid 4 is local 3 of the ground set: second column, second row of its picture.
    const auto& four = drawn[3];
    EXPECT_FLOAT_EQ(four.quad.tl.u, 63 / 123.0f);
    EXPECT_FLOAT_EQ(four.quad.tl.v, 63 / 123.0f);
    // gid 5 comes from the other tileset, with no offset.
    const auto& five = drawn[4];
    EXPECT_NE(five.texture, ground);
    EXPECT_EQ(five.quad.bl.position, Vec2(180, 60));
    EXPECT_FLOAT_EQ(five.quad.tr.u, 0.5f);
}

TEST_F(TileMapTest, FlipBitsTurnTheTileAsTheEditorDoes) {
    TileMap* map = TileMap::create(kMap);
    ASSERT_NE(map, nullptr);
    TileLayer* bg = map->layerNamed("background");
    ASSERT_NE(bg, nullptr);
    // Corners of gid 1's picture: A top-left, B top-right, C bottom-left, D bottom-right.
    const float lo = 1 / 123.0f, hi = 61 / 123.0f;
    const Vec2 A{lo, lo}, B{hi, lo}, C{lo, hi}, D{hi, hi};
    const uint32_t kH = kTmxFlipHorizontal, kV = kTmxFlipVertical, kD = kTmxFlipDiagonal;
    // The diagonal flip mirrors about the top-left to bottom-right line; with H it turns a
    // quarter clockwise, with V a quarter anticlockwise.
    const struct {
        const char* name;
        uint32_t flags;
        Vec2 tl, tr, bl, br;
    } rows[] = {
        {"none", 0, A, B, C, D},           {"H", kH, B, A, D, C},
        {"V", kV, C, D, A, B},             {"HV", kH | kV, D, C, B, A},
        {"D", kD, A, C, B, D},             {"DH", kD | kH, C, A, D, B},
        {"DV", kD | kV, B, D, A, C},       {"DHV", kD | kH | kV, D, B, C, A},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        bg->setTileGID(1, Vec2(0, 0), r.flags);
        testsupport::RecordingQueue queue;
        bg->draw(queue, AffineTransform::identity());
        ASSERT_FALSE(queue.batches.empty());
        const Quad& q = queue.batches.front().quads.front();  // the top-left cell comes first
        EXPECT_EQ(q.bl.position, Vec2(0, 120 - 4));
        auto uv = [](const auto& corner) { return Vec2(corner.u, corner.v); };
        EXPECT_EQ(uv(q.tl), r.tl);
        EXPECT_EQ(uv(q.tr), r.tr);
        EXPECT_EQ(uv(q.bl), r.bl);
        EXPECT_EQ(uv(q.br), r.br);
    }
}

TEST_F(TileMapTest, BrokenMapsGiveNothingAndSayWhy) {
    EXPECT_EQ(TileMap::create(CAIRNFOLDS_TEST_DATA "/tmx/missing.tmx"), nullptr);
    EXPECT_TRUE(logged("missing.tmx"));
    EXPECT_EQ(TileMap::create(CAIRNFOLDS_TEST_DATA "/tmx/tilesets/ground.tsx"), nullptr);
    EXPECT_TRUE(logged("ground.tsx: no <map> root element"));

    // Data built by hand must still hold a cell for every tile.
    TileMapInfo info;
    info.path = "hand-made";
    info.width = info.height = 2;
    info.tileWidth = info.tileHeight = 8;
    TileLayerInfo layer;
    layer.name = "short";
    layer.width = layer.height = 2;
    layer.tiles = {1, 2, 3};
    info.layers.push_back(layer);
    EXPECT_EQ(TileMap::createWithInfo(info), nullptr);
    EXPECT_TRUE(logged("hand-made: tile layer \"short\" holds 3 cells for 2x2 tiles"));
}

TEST_F(TileMapTest, TintsMultiplyAndTheKeyColourTurnsClear) {
    TileMap* map = TileMap::create(CAIRNFOLDS_TEST_DATA "/tmx/keyed.tmx");
    ASSERT_NE(map, nullptr);
    TileLayer* ground = map->layerNamed("ground");
    ASSERT_NE(ground, nullptr);
    // Group (128, 128, 255, 255) times layer (255, 255, 0, 128), then half opacity.
    EXPECT_EQ(ground->getColor(), (RgbColor{128, 128, 0}));
    EXPECT_EQ(ground->getOpacity(), 64);

    testsupport::RecordingQueue queue;
    ground->draw(queue, AffineTransform::identity());
    ASSERT_EQ(queue.batches.size(), 1u);
    EXPECT_EQ(queue.batches[0].quads[0].tl.color, (RgbaColor{128, 128, 0, 64}));
    // The red tile (220, 60, 60) is the key: transparent in the layer's picture only.
    Texture* keyed = queue.batches[0].texture;
    Texture* cached = TextureCache::shared().getTextureForKey(CAIRNFOLDS_TEST_DATA "/tmx/extra.png");
    ASSERT_TRUE(keyed && cached);
    EXPECT_NE(keyed, cached);
    const auto& px = keyed->getPixels();
    EXPECT_EQ(px[3], 255) << "blue stays";
    EXPECT_EQ(px[(60 + 5) * 4 + 3], 0) << "red is keyed out";
    EXPECT_EQ(cached->getPixels()[(60 + 5) * 4 + 3], 255);
}

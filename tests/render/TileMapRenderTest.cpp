#include <gtest/gtest.h>

#include <filesystem>

#include "NodeScreenshot.h"
#include "engine/asset/TextureCache.h"
#include "engine/scene/TileMap.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {
class TileMapRenderTest : public testsupport::HeadlessFixture {
protected:
    void TearDown() override {
        TextureCache::shared().removeAllTextures();
        HeadlessFixture::TearDown();
    }
};
}  // namespace

TEST_F(TileMapRenderTest, MapDrawsItsTilesInPlace) {
    Node* root = Node::create();
    TileMap* map = TileMap::create(CAIRNFOLDS_TEST_DATA "/tmx/level.tmx");
    ASSERT_NE(map, nullptr);
    // 240 x 180 scaled 2: 480 x 360 from y 200; each cell 120 points.
    map->setScale(2);
    map->setAnchorPoint(Vec2(0, 0));
    map->setPosition(0, 200);
    root->addChild(map);
    map->layerNamed("background")->removeTileAt(Vec2(2, 1));
    runNode(root);
    advanceFrames(1);

    nodeshot::Shot shot = nodeshot::take("tmx");
    // Centre of cell (col, row), row 0 on top, in design points.
    auto cell = [](int col, int row) { return Vec2(col * 120 + 60.0f, 200 + (2 - row) * 120 + 60.0f); };
    auto at = [&](int col, int row) {
        Vec2 p = cell(col, row);
        return shot.at(p.x, p.y);
    };
    const RgbaColor brown{150, 100, 50, 255}, green{60, 160, 60, 255}, grey{130, 130, 130, 255},
        blue{60, 90, 220, 255}, red{220, 60, 60, 255};
    EXPECT_EQ(at(0, 0), brown);
    EXPECT_EQ(at(1, 0), green);
    EXPECT_TRUE(shot.isBlack(cell(2, 0).x, cell(2, 0).y)) << "gid 0 draws nothing";
    EXPECT_EQ(at(3, 0), grey);
    EXPECT_TRUE(shot.isBlack(cell(2, 1).x, cell(2, 1).y)) << "a removed tile draws nothing";
    EXPECT_EQ(at(3, 1), blue);
    EXPECT_EQ(at(3, 2), red);
    EXPECT_EQ(at(0, 2), brown);

    // Each ground tile has a white notch in its picture's top-left corner; the flipped tile at
    // (0, 1) shows it top-right. The ground set's 4 px offset moves tiles 8 points down.
    auto notchAt = [&](int col, int row, bool right) {
        Vec2 c = cell(col, row);
        return shot.at(c.x + (right ? 45.0f : -45.0f), c.y + 45 - 8);
    };
    EXPECT_EQ(notchAt(0, 0, false), (RgbaColor{255, 255, 255, 255}));
    EXPECT_EQ(notchAt(0, 0, true), brown);
    EXPECT_EQ(notchAt(0, 1, true), (RgbaColor{255, 255, 255, 255}));
    EXPECT_EQ(notchAt(0, 1, false), brown);
}

TEST_F(TileMapRenderTest, GameTilesetFromTheBuiltAssets) {
    const std::string dir = CAIRNFOLDS_ASSETS_DIR "/layer";
    if (!std::filesystem::exists(dir + "/tiles1.tsx")) GTEST_SKIP() << "assets not built in " << dir;
    // A board-wide strip of 8 x 4 cells in every tile of the first place, with a hole dug in it.
    std::string csv;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col) csv += std::to_string(1 + (row * 8 + col) % 8) + (row == 3 && col == 7 ? "" : ",");
    const std::string tmx =
        "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"8\" height=\"4\" "
        "tilewidth=\"60\" tileheight=\"60\" infinite=\"0\"><tileset firstgid=\"1\" source=\"tiles1.tsx\"/>"
        "<layer id=\"1\" name=\"background\" width=\"8\" height=\"4\"><data encoding=\"csv\">" +
        csv + "</data></layer></map>";
    std::string error;
    auto info = parseTmx(tmx, "strip.tmx", dir, defaultTmxFileReader(), &error);
    ASSERT_TRUE(info) << error;
    TileMap* map = TileMap::createWithInfo(std::move(*info));
    ASSERT_NE(map, nullptr);
    map->setPosition(0, 300);
    map->layerNamed("background")->removeTileAt(Vec2(3, 1));
    Node* root = Node::create();
    root->addChild(map);
    runNode(root);
    advanceFrames(1);

    nodeshot::Shot shot = nodeshot::take("tmx_game_tiles");
    // Every cell but the hole shows ground (even bedrock is mostly lighter than black).
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col) {
            SCOPED_TRACE(testing::Message() << "cell " << col << "," << row);
            const int lit = shot.litIn(Rect(col * 60.0f, 300 + (3 - row) * 60.0f, 60, 60));
            if (col == 3 && row == 1) EXPECT_EQ(lit, 0);
            else EXPECT_GT(lit, 60 * 60 / 2);
        }
    EXPECT_EQ(shot.litIn(Rect(0, 560, 480, 60)), 0);
}

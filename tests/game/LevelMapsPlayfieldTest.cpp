// Every built level map through the real playfield: the round accepts it, reads as many rows
// and pieces as the map holds, rests each piece on the cell it was drawn on, and starts
// consistent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameFixture.h"
#include "SpecialTile.h"
#include "UIGaming2.h"
#include "engine/asset/TileMapInfo.h"
#include "engine/scene/TileLayer.h"

namespace {

// Each of the 4 x 20 maps is parsed straight from its file, then a playfield is built for the same
// place and layer, so the parsed map serves as the expected value. A failed ASSERT ends the whole
// walk, leaving later maps unchecked, while a failed EXPECT lets it go on.
class LevelMapsPlayfield : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadAndShowMainMenu();
    }
};

TEST_F(LevelMapsPlayfield, EveryMapMakesARound) {
    for (int place = 0; place < 4; ++place)
        for (int layer = 0; layer < 20; ++layer) {
            const std::string file = UIGaming2::levelMapFile(place, layer);
            SCOPED_TRACE(file);
            std::string error;
            const auto map = engine::loadTmxFile(file, &error);
            ASSERT_TRUE(map) << error;
            const engine::ObjectGroupInfo* objects = map->objectGroupNamed("object1");
            ASSERT_NE(objects, nullptr);
            // create() takes no arguments, so place and layer must be in GameData before it runs.
            GameData::shared()->setCurPlace(place);
            GameData::shared()->setCurLayer(layer);
            UIGaming2* field = UIGaming2::create();
            ASSERT_NE(field, nullptr);
            runNode(field);
            EXPECT_EQ(field->getRows(), map->height);
            EXPECT_EQ(field->getCols(), 8);
            // The loop below pairs pieces with objects by index, so the counts must match first.
            ASSERT_EQ(field->getSpecialTiles()->count(), objects->objects.size()) << "one piece per object";
            EXPECT_EQ(field->getStarTiles()->count(), 3u);
            for (std::size_t i = 0; i < objects->objects.size(); ++i) {
                const engine::Value& o = objects->objects[i];
                auto* piece = field->getSpecialTiles()->at<SpecialTile>(i);
                EXPECT_EQ(piece->getType(), o["type"].asInt()) << "object " << i;
                // Object y grows upwards in 60-pixel cells, rows count downwards from 0: with
                // height 16 and y 120 the row is 16 - 2 - 1 = 13.
                EXPECT_EQ(piece->getRow(), map->height - o["y"].asInt() / 60 - 1) << "object " << i;
                EXPECT_EQ(piece->getCol(), o["x"].asInt() / 60) << "object " << i;
                EXPECT_NE(field->getMapBgLayer()->tileGIDAt(engine::Vec2(float(piece->getCol()), float(piece->getRow()))), 0u)
                    << "object " << i << " rests on ground";
            }
            EXPECT_EQ(field->checkInvariants(), "");
            field->removeFromParent();
            advanceFrames(1);
        }
}

}  // namespace

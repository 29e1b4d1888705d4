// PlayfieldFixture: a round's playfield on the fixture maps of tests/data/playfield, made as the
// game scene makes it (create, the chosen skills, initSelSkill, the 1 s map move, then
// onMapMoveFinished), with helpers to paint gems, tap cells and check the invariants.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Diamond.h"
#include "DiamondManager.h"
#include "GameFixture.h"
#include "Skill.h"
#include "UIGaming2.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Integer.h"
#include "engine/base/Random.h"
#include "engine/scene/TileLayer.h"
#include "engine/scene/TileMap.h"

class PlayfieldFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The fixture maps use the game's first ground tileset; they and it go side by side.
        namespace fs = std::filesystem;
        mapsDir_ = fs::temp_directory_path() / ("cairnfolds-playfield-" + std::to_string(::getpid()));
        fs::create_directories(mapsDir_ / "layer");
        for (const auto& entry : fs::directory_iterator(fs::path(CAIRNFOLDS_TEST_DATA) / "playfield" / "layer"))
            fs::copy_file(entry.path(), mapsDir_ / "layer" / entry.path().filename(), fs::copy_options::overwrite_existing);
        for (const char* f : {"tiles1.tsx", "tiles1.png"})
            fs::copy_file(fs::path(CAIRNFOLDS_ASSETS_DIR) / "layer" / f, mapsDir_ / "layer" / f,
                          fs::copy_options::overwrite_existing);
        engine::FileUtils::shared().setSearchPaths({mapsDir_.string(), CAIRNFOLDS_ASSETS_DIR});
        loadAndShowMainMenu();
        // Rounds played as after the tutorial; the tutorial's own tests switch it on.
        TeachingTool::shared()->setOpenModelOfTeaching(false);
    }

    void TearDown() override {
        GameFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(mapsDir_, ignored);
    }

    // The playfield of place 0 and the layer (fixture tile1NN.tmx), placed at the origin and
    // started: the map scrolls in, the prompt pops, the first gems land.
    UIGaming2* start(int layer, std::vector<int> skills = {}, uint32_t seed = 1) {
        engine::seedRandom(seed);
        GameData::shared()->setCurPlace(0);
        GameData::shared()->setCurLayer(layer);
        UIGaming2* field = UIGaming2::create();
        if (!field) return nullptr;
        runNode(field);
        for (int s : skills) field->getSelSkillType()->addObject(engine::Integer::create(s));
        field->initSelSkill();
        field->getTileMap()->runAction(engine::Sequence::create(
            {engine::MoveTo::create(1, engine::Vec2(0, 800 + 60 * field->getMapLayerUpRow())),
             engine::CallBackAction::create(field, &UIGaming2::onMapMoveFinished)}));
        advanceSeconds(1.0f + 1.0f + 0.9f);
        return field;
    }

    // A skill of the type dropped onto the gem resting at the cell, as a charged skill lands.
    Skill* placeSkill(UIGaming2* field, int row, int col, int type) {
        Diamond* gem = field->getDiamondByRowCol(row, col, false);
        EXPECT_NE(gem, nullptr) << "no gem at (" << row << "," << col << ")";
        if (!gem) return nullptr;
        Skill* skill = Skill::createWithType(-1, -1, 3, type);
        field->dropSkillOnto(skill, gem);
        return skill;
    }

    // Frames for the seconds, checking the playfield after each.
    void run(UIGaming2* field, float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) {
            advanceFrames(1);
            expectConsistent(field);
        }
    }

    // Lets falls, removals and scrolls end.
    void settle(UIGaming2* field, float maxSeconds = 3) {
        for (int i = 0; i < int(maxSeconds * 60); ++i) {
            if (field->getMovingCount() == 0 && field->getRemovingCount() == 0 && !field->isMapMoving()) break;
            advanceFrames(1);
            expectConsistent(field);
        }
    }

    static void expectConsistent(UIGaming2* field) {
        const std::string faults = field->checkInvariants();
        EXPECT_TRUE(faults.empty()) << faults;
    }

    // Taps the centre of a cell as it is on screen now.
    void tapCell(UIGaming2* field, int row, int col) {
        const engine::Vec2 p = field->screenPointOfCell(row, col);
        tap(p.x, p.y);
    }

    // Gives the resting gems the colours of the text (row 0 first; '.' keeps a gem as it is).
    static void paint(UIGaming2* field, const std::vector<std::string>& rows) {
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[std::size_t(r)].size()); ++c) {
                const char ch = rows[std::size_t(r)][std::size_t(c)];
                if (ch < '0' || ch > '5') continue;
                Diamond* gem = field->getDiamondByRowCol(r, c, false);
                if (gem) gem->setType(ch - '0');
                EXPECT_NE(gem, nullptr) << "no gem to paint at (" << r << "," << c << ")";
            }
    }

    // Rows of a column pattern with each colour differing from its neighbours, so nothing joins.
    static std::vector<std::string> checker(int rows) {
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r) {
            std::string line;
            for (int c = 0; c < 8; ++c) line += char('1' + (r + c) % 2);
            out.push_back(line);
        }
        return out;
    }

    static bool ground(UIGaming2* field, int row, int col) {
        return field->getMapBgLayer()->tileGIDAt(engine::Vec2(float(col), float(row))) != 0;
    }

    // Saves the frame under the build tree as screenshots/<name>.png, for a person to look at,
    // and hands its pixels back.
    std::vector<uint8_t> screenshot(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(CAIRNFOLDS_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(saveScreenshot((dir / (name + ".png")).string(), 480, 800, &pixels)) << name;
        return pixels;
    }

    std::filesystem::path mapsDir_;
};

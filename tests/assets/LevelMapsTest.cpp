// The eighty built level maps: the board's shape, pieces the round can make from them, every
// star and every row within reach of digging, a ramp from the first place to the last, the
// first level's opening board that the tutorial plays on, and the map editor saving each map
// back into the same board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/asset/Plist.h"
#include "engine/asset/TileMapInfo.h"
#include "engine/base/Value.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLayerDir = fs::path(CAIRNFOLDS_ASSETS_DIR) / "layer";
constexpr int kPlaces = 4, kLayers = 20, kColumns = 8, kCell = 60, kFloor = 3;
// The first fill reaches down to this row (the band's bottom at the start of a round).
constexpr int kFirstFillRow = 10;
constexpr int kUnbreakable = 100;
constexpr int kBomb = 5;  // the skill type of the single bomb
// Rows between an unbreakable stone and the first row dug out after it has scrolled away.
constexpr int kScrolledAway = 8;
enum TileType { kStone = 1, kGold = 2, kSkill = 3, kStar = 4, kIron = 6, kFind = 7 };

// A map object as the round's set-up reads it: its bottom-left cell and its properties.
struct Piece {
    int type = 0, row = 0, col = 0, width = 0, height = 0, hp = 0, skill = 0, probability = 0;
    bool operator==(const Piece& o) const {
        return type == o.type && row == o.row && col == o.col && width == o.width && height == o.height &&
               hp == o.hp && skill == o.skill && probability == o.probability;
    }
    bool covers(int r, int c) const {
        return row - height / kCell < r && r <= row && col <= c && c < col + width / kCell;
    }
};

struct Level {
    std::string name;
    int place = 0, layer = 0, rows = 0;
    std::vector<uint32_t> gids;  // row-major from the top-left cell, as stored
    std::vector<Piece> pieces;
    std::string problem;  // set when the file could not be read as a board

    bool inside(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < kColumns; }
    bool ground(int r, int c) const { return inside(r, c) && engine::tmxGid(gids[r * kColumns + c]) != 0; }
    const Piece* restingAt(int r, int c) const {
        for (const Piece& p : pieces)
            if (p.row == r && p.col == c) return &p;
        return nullptr;
    }
    bool unbreakable(int r, int c) const {
        const Piece* p = restingAt(r, c);
        return p && p->type == kStone && p->hp == kUnbreakable;
    }
};

std::string mapName(int place, int layer) {
    char name[32];
    std::snprintf(name, sizeof name, layer < 9 ? "tile%d0%d.tmx" : "tile%d%d.tmx", place + 1, layer + 1);
    return name;
}

std::optional<std::string> readFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + " cannot be opened";
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a map the way the round's set-up does: ground from the layer "background", pieces
// from the objects of "object1" (row from the bottom-left corner, y up).
Level readLevel(const std::string& text, const std::string& name, const std::string& dir) {
    Level lv;
    lv.name = name;
    std::string error;
    const auto map = engine::parseTmx(text, name, dir, readFile, &error);
    if (!map) {
        lv.problem = error;
        return lv;
    }
    const engine::TileLayerInfo* ground = map->layerNamed("background");
    const engine::ObjectGroupInfo* group = map->objectGroupNamed("object1");
    if (!ground || !group) {
        lv.problem = "no layer \"background\" or no object group \"object1\"";
        return lv;
    }
    lv.rows = ground->height;
    lv.gids = ground->tiles;
    const int mapHeight = lv.rows * kCell;
    for (const engine::Value& o : group->objects) {
        Piece p;
        p.type = o["type"].asInt();
        p.width = o["width"].asInt();
        p.height = o["height"].asInt();
        p.row = (mapHeight - o["y"].asInt()) / kCell - 1;
        p.col = o["x"].asInt() / kCell;
        p.hp = o["hp"].asInt();
        p.skill = o["skill_type"].asInt();
        p.probability = o["probability"].asInt();
        lv.pieces.push_back(p);
    }
    return lv;
}

Level loadLevel(int place, int layer, const fs::path& dir = kLayerDir) {
    const std::string name = mapName(place, layer);
    std::string error;
    const auto text = readFile((dir / name).string(), &error);
    Level lv = text ? readLevel(*text, name, dir.string()) : Level{};
    if (!text) lv.problem = error;
    lv.name = name;
    lv.place = place;
    lv.layer = layer;
    return lv;
}

const std::vector<Level>& allLevels() {
    static const std::vector<Level> levels = [] {
        std::vector<Level> out;
        for (int p = 0; p < kPlaces; ++p)
            for (int l = 0; l < kLayers; ++l) out.push_back(loadLevel(p, l));
        return out;
    }();
    return levels;
}

// Skill types a layer may bury: each of its colours' own skill, and the single bomb, which is
// no colour's.
std::set<int> allowedSkills(int place, int layer) {
    static const engine::Value data = [] {
        std::string error;
        auto root = engine::readPlistFile((kLayerDir / "leveldata.plist").string(), &error);
        EXPECT_TRUE(root) << error;
        return root ? *root : engine::Value();
    }();
    const engine::Value& colours =
        data["BigLevel" + std::to_string(place + 1)]["SmallLevel" + std::to_string(layer + 1)];
    const std::pair<const char*, int> skillOf[] = {{"green", 0}, {"blue", 1}, {"yellow", 2}, {"red", 3}, {"purple", 4}};
    std::set<int> out{kBomb};
    for (const auto& [colour, skill] : skillOf)
        if (colours[colour].asBool()) out.insert(skill);
    return out;
}

// Where digging reaches, playing by the round's rules: a removed gem hits the ground beside and
// below it; hit ground goes (stones and gold after their hit points, stars and finds leave
// theirs); gems fall into what opens when nothing above them is held up by an unbreakable
// stone. Iron yields only to skills and unbreakable stones never, but both count as dug in a
// row; iron sinks into what opens below it. Ground that no gem can ever hit holds its row up
// for good.
struct Reach {
    std::vector<char> gem, dug;
    std::vector<std::pair<int, int>> sealed;  // ground no gem can reach, above the floor
};

Reach reachOf(const Level& lv) {
    const int n = lv.rows * kColumns;
    Reach out{std::vector<char>(n, 0), std::vector<char>(n, 0), {}};
    auto at = [](int r, int c) { return r * kColumns + c; };
    auto iron = [&](int r, int c) {
        const Piece* p = lv.restingAt(r, c);
        return p && p->type == kIron;
    };
    auto hittable = [&](int r, int c) {
        return lv.ground(r, c) && r < lv.rows - kFloor && !lv.unbreakable(r, c) && !iron(r, c);
    };
    auto solid = [&](int r, int c) { return lv.ground(r, c) && !out.dug[at(r, c)]; };
    auto gemAt = [&](int r, int c) { return lv.inside(r, c) && out.gem[at(r, c)]; };
    // Falling ground closes the hole from above until an unbreakable stone holds the rest; by
    // the time a row eight or more below that stone has to be dug out, the map has scrolled it
    // away under the top bar and gems come down again.
    auto fedFromAbove = [&](int r, int c) {
        for (int k = r - 1; k >= 0; --k) {
            if (out.gem[at(k, c)]) return true;
            if (lv.unbreakable(k, c)) return r - k >= kScrolledAway;
        }
        return false;
    };
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < lv.rows && !lv.ground(r, c); ++r) out.gem[at(r, c)] = 1;
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < lv.rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                if (!out.dug[at(r, c)] && hittable(r, c) && (gemAt(r, c - 1) || gemAt(r, c + 1) || gemAt(r - 1, c))) {
                    out.dug[at(r, c)] = 1;
                    changed = true;
                }
                // Iron sinks with its ground into whatever opens under it.
                if (!out.dug[at(r, c)] && iron(r, c) && r + 1 < lv.rows - kFloor && !solid(r + 1, c)) {
                    out.dug[at(r, c)] = 1;
                    changed = true;
                }
                if (!out.gem[at(r, c)] && !solid(r, c) && fedFromAbove(r, c)) {
                    out.gem[at(r, c)] = 1;
                    changed = true;
                }
            }
    }
    for (int r = 0; r < lv.rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (hittable(r, c) && !out.dug[at(r, c)]) out.sealed.push_back({r, c});
    return out;
}

bool starReached(const Level& lv, const Reach& reach, const Piece& star) {
    for (int r = 0; r < lv.rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (star.covers(r, c) && reach.dug[r * kColumns + c]) return true;
    return false;
}

std::string cellList(const std::vector<std::pair<int, int>>& cells) {
    std::ostringstream s;
    for (const auto& [r, c] : cells) s << " (" << r << ", " << c << ")";
    return s.str();
}

TEST(LevelMaps, EachHasTheBoardShape) {
    for (const Level& lv : allLevels()) {
        SCOPED_TRACE(lv.name);
        ASSERT_TRUE(lv.problem.empty()) << lv.problem;
        EXPECT_GE(lv.rows, 16);
        EXPECT_LE(lv.rows, 60);
        for (uint32_t g : lv.gids) EXPECT_LE(g, 8u) << "a tile of the place's 8, unturned";
        for (int r = lv.rows - kFloor; r < lv.rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                EXPECT_TRUE(lv.ground(r, c)) << "floor row " << r << " open at column " << c;
                EXPECT_EQ(lv.restingAt(r, c), nullptr) << "piece in floor row " << r;
            }
        // The first fill puts gems in every row above a column's lowest open cell, ground or not.
        for (int c = 0; c < kColumns; ++c) {
            bool groundSeen = false;
            for (int r = 0; r <= std::min(kFirstFillRow, lv.rows - 1); ++r) {
                if (lv.ground(r, c)) groundSeen = true;
                else EXPECT_FALSE(groundSeen) << "open cell (" << r << ", " << c << ") under ground in the first view";
            }
            EXPECT_FALSE(lv.ground(0, c)) << "column " << c << " starts in ground";
        }
    }
}

TEST(LevelMaps, PiecesAreInRangeAndOnGround) {
    for (const Level& lv : allLevels()) {
        SCOPED_TRACE(lv.name);
        ASSERT_TRUE(lv.problem.empty()) << lv.problem;
        const std::set<int> skills = allowedSkills(lv.place, lv.layer);
        std::map<int, int> count;
        std::set<std::pair<int, int>> taken;
        for (const Piece& p : lv.pieces) {
            SCOPED_TRACE("piece of type " + std::to_string(p.type) + " at (" + std::to_string(p.row) + ", " +
                         std::to_string(p.col) + ")");
            ++count[p.type];
            const int side = p.type == kStar ? 2 * kCell : kCell;
            EXPECT_EQ(p.width, side);
            EXPECT_EQ(p.height, side);
            for (int r = p.row - p.height / kCell + 1; r <= p.row; ++r)
                for (int c = p.col; c < p.col + p.width / kCell; ++c) {
                    EXPECT_TRUE(lv.ground(r, c) && r < lv.rows - kFloor) << "(" << r << ", " << c << ") is no ground to dig";
                    EXPECT_TRUE(taken.insert({r, c}).second) << "(" << r << ", " << c << ") holds two pieces";
                }
            switch (p.type) {
                case kStone: EXPECT_TRUE((p.hp >= 1 && p.hp <= 3) || p.hp == kUnbreakable) << "hp " << p.hp; break;
                case kGold: EXPECT_TRUE(p.hp >= 1 && p.hp <= 3) << "hp " << p.hp; break;
                case kSkill: EXPECT_EQ(skills.count(p.skill), 1u) << "skill " << p.skill << " has no colour here"; break;
                case kFind: EXPECT_TRUE(p.probability >= 1 && p.probability <= 100) << p.probability; break;
                case kStar:
                case kIron: break;
                default: ADD_FAILURE() << "no piece has type " << p.type;
            }
        }
        EXPECT_EQ(count[kStar], 3) << "three stars to collect";
        EXPECT_GE(count[kGold], 1);
        EXPECT_GE(count[kSkill], 1);
        EXPECT_GE(count[kFind], 1);
    }
}

TEST(LevelMaps, EveryStarAndEveryRowCanBeDug) {
    for (const Level& lv : allLevels()) {
        SCOPED_TRACE(lv.name);
        ASSERT_TRUE(lv.problem.empty()) << lv.problem;
        const Reach reach = reachOf(lv);
        EXPECT_TRUE(reach.sealed.empty()) << "ground no gem reaches:" << cellList(reach.sealed);
        for (const Piece& p : lv.pieces)
            if (p.type == kStar) EXPECT_TRUE(starReached(lv, reach, p)) << "star at (" << p.row << ", " << p.col << ")";
    }
}

// Small boards that show what the reach finds: ground walled in by unbreakable stones, and a
// star that only a skill could free.
TEST(LevelMaps, ReachFindsWalledInGround) {
    auto board = [](const std::vector<std::string>& rows) {
        Level lv;
        lv.rows = static_cast<int>(rows.size());
        for (int r = 0; r < lv.rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const char ch = rows[r][c];
                lv.gids.push_back(ch == '.' ? 0 : 1);
                if (ch == 'X') lv.pieces.push_back({kStone, r, c, kCell, kCell, kUnbreakable});
                if (ch == 'I') lv.pieces.push_back({kIron, r, c, kCell, kCell});
            }
        return lv;
    };
    const struct {
        std::vector<std::string> rows;
        std::vector<std::pair<int, int>> sealed;
    } cases[] = {
        {{"........", "########", "########", "########", "########", "########"}, {}},
        // Under a wall three wide the middle column has no digging neighbour.
        {{"........", "##XXX###", "########", "########", "########", "########"}, {{2, 3}}},
        // Iron does not yield to gems: the cell beneath it is reached from the side only.
        {{"........", "I######I", "#######I", "########", "########", "########"}, {}},
        {{"........", "XI######", "##X#####", "########", "########", "########"}, {{2, 0}, {2, 1}}},
        // ... until the wall scrolls away, which it has by the time row 9 must be dug out.
        {{"........", "##XXX###", "########", "########", "########", "########", "########", "########",
          "########", "########", "########", "########", "########", "########"},
         {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}}},
        // A pocket under an unbreakable stone stays empty: no gem, no digging from it.
        {{"........", "###X####", "###.####", "###.####", "###.####", "########", "########", "########"}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rows[1] + " / " + k.rows[2]);
        const Reach reach = reachOf(board(k.rows));
        EXPECT_EQ(reach.sealed, k.sealed) << cellList(reach.sealed);
    }
}

TEST(LevelMaps, TheSetGetsLongerAndHarder) {
    const auto& levels = allLevels();
    std::set<int> parities;
    auto stats = [](const Level& lv, int& walls, int& hardHits, int& iron, int& prob) {
        for (const Piece& p : lv.pieces) {
            if (p.type == kStone && p.hp == kUnbreakable) ++walls;
            else if (p.type == kStone || p.type == kGold) hardHits += p.hp;
            if (p.type == kIron) ++iron;
            if (p.type == kFind) prob = std::max(prob, p.probability);
        }
    };
    int lastProbability = 0;
    for (int p = 0; p < kPlaces; ++p) {
        SCOPED_TRACE("place " + std::to_string(p + 1));
        int firstHalf[3] = {}, secondHalf[3] = {};
        for (int l = 0; l < kLayers; ++l) {
            const Level& lv = levels[p * kLayers + l];
            ASSERT_TRUE(lv.problem.empty()) << lv.problem;
            parities.insert(lv.rows % 2);
            if (l > 0) EXPECT_GE(lv.rows, levels[p * kLayers + l - 1].rows) << lv.name << " is shorter than the layer before";
            int walls = 0, hits = 0, iron = 0, prob = 0;
            stats(lv, walls, hits, iron, prob);
            int* half = l < kLayers / 2 ? firstHalf : secondHalf;
            half[0] += walls;
            half[1] += hits;
            half[2] += iron;
            EXPECT_GE(prob, lastProbability) << lv.name << ": finds lie deeper, so they appraise no worse";
            lastProbability = prob;
        }
        EXPECT_GT(levels[p * kLayers + kLayers - 1].rows, levels[p * kLayers].rows);
        if (p > 0) EXPECT_GT(levels[p * kLayers].rows, levels[(p - 1) * kLayers].rows) << "a new place starts deeper";
        EXPECT_GT(secondHalf[1], firstHalf[1]) << "stone and gold hit points";
        EXPECT_GE(secondHalf[0], firstHalf[0]) << "unbreakable stones";
        EXPECT_GE(secondHalf[2], firstHalf[2]) << "iron";
    }
    EXPECT_EQ(parities.size(), 2u) << "both even and odd row counts end a level differently";
}

// The tutorial's fixed gems lie on the first level's opening board: columns 2-4 end on row 5,
// columns 0 and 7 on row 7, the others on row 6; the single gem and the pair wake two lasers
// buried at (7, 1) and (7, 6), which stay there because the ground under them holds.
TEST(LevelMaps, TheFirstLevelOpensOnTheTutorialBoard) {
    const Level& lv = allLevels().front();
    ASSERT_TRUE(lv.problem.empty()) << lv.problem;
    const int lowestOpen[kColumns] = {7, 6, 5, 5, 5, 5, 6, 7};
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r <= kFirstFillRow; ++r)
            EXPECT_EQ(lv.ground(r, c), r > lowestOpen[c]) << "cell (" << r << ", " << c << ")";
    const Piece* left = lv.restingAt(7, 1);
    const Piece* right = lv.restingAt(7, 6);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->type, kSkill);
    EXPECT_EQ(right->type, kSkill);
    // The first one fired digs its column, the second clears row 7 so the map scrolls.
    EXPECT_EQ(left->skill, 1) << "vertical laser";
    EXPECT_EQ(right->skill, 2) << "horizontal laser";
    for (const Piece& p : lv.pieces)
        if (&p != left && &p != right)
            EXPECT_GT(p.row - p.height / kCell + 1, kFirstFillRow) << "piece at (" << p.row << ", " << p.col
                                                                   << ") in the tutorial's rows";
}

// Every map survives the map editor: re-saved by Tiled itself, it reads into the same board.
TEST(LevelMaps, TiledSavesEachMapIntoTheSameBoard) {
    ASSERT_EQ(std::system("command -v tiled >/dev/null 2>&1"), 0)
        << "the map editor 'tiled' is not installed (scripts/setup-deps installs it)";
    const fs::path work = fs::temp_directory_path() / ("cairnfolds-tiled-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    for (int p = 1; p <= kPlaces; ++p)
        for (const char* ext : {".tsx", ".png"}) {
            const std::string f = "tiles" + std::to_string(p) + ext;
            fs::copy_file(kLayerDir / f, work / f, fs::copy_options::overwrite_existing);
        }
    for (const Level& original : allLevels()) {
        SCOPED_TRACE(original.name);
        ASSERT_TRUE(original.problem.empty()) << original.problem;
        fs::copy_file(kLayerDir / original.name, work / original.name, fs::copy_options::overwrite_existing);
        const fs::path saved = work / ("saved-" + original.name);
        const std::string command = "cd '" + work.string() + "' && QT_QPA_PLATFORM=offscreen tiled --export-map tmx '" +
                                    original.name + "' '" + saved.filename().string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::string error;
        const auto text = readFile(saved.string(), &error);
        ASSERT_TRUE(text) << error;
        const Level again = readLevel(*text, original.name, work.string());
        ASSERT_TRUE(again.problem.empty()) << again.problem;
        EXPECT_EQ(again.rows, original.rows);
        EXPECT_EQ(again.gids, original.gids);
        EXPECT_EQ(again.pieces, original.pieces);
    }
    fs::remove_all(work);
}

}  // namespace

// The built level data: four places of twenty layers with the keys and value kinds the game
// data reads, clock times that fit under the round's cap, colours the board can use and star
// thresholds a player can reach.
#include <gtest/gtest.h>

#include <string>

#include "engine/asset/Plist.h"
#include "engine/base/Value.h"

namespace {

const char* const kColours[] = {"red", "green", "blue", "yellow", "purple"};

engine::Value levelData() {
    std::string error;
    auto root = engine::readPlistFile(std::string(CAIRNFOLDS_ASSETS_DIR) + "/layer/leveldata.plist", &error);
    EXPECT_TRUE(root) << error;
    return root ? *root : engine::Value();
}

// The readers take numbers as integer text; a missing or non-numeric value would read as 0.
int integerText(const engine::Value& v, const std::string& what) {
    EXPECT_EQ(v.getType(), engine::Value::Type::String) << what;
    const int n = v.asInt(-1);
    EXPECT_EQ(std::to_string(n), v.asString()) << what << " is not a plain integer";
    return n;
}

TEST(DataLevel, EveryLayerHasATimeAndThreeToFiveColours) {
    const engine::Value root = levelData();
    ASSERT_EQ(root.asValueMap().size(), 4u);
    for (int p = 1; p <= 4; ++p) {
        const engine::Value& place = root["BigLevel" + std::to_string(p)];
        ASSERT_EQ(place.getType(), engine::Value::Type::Map) << "BigLevel" << p;
        EXPECT_EQ(place.asValueMap().size(), 21u) << "need_star_number and 20 layers";
        int lastCount = 0;
        for (int l = 1; l <= 20; ++l) {
            const std::string where = "BigLevel" + std::to_string(p) + "/SmallLevel" + std::to_string(l);
            SCOPED_TRACE(where);
            const engine::Value& layer = place["SmallLevel" + std::to_string(l)];
            ASSERT_EQ(layer.getType(), engine::Value::Type::Map);
            const int time = integerText(layer["time"], "time");
            EXPECT_GE(time, 90);
            // Completed treasures add up to 20 s; the round's clock holds at most 240.
            EXPECT_LE(time, 220);
            int count = 0;
            for (const char* c : kColours) {
                ASSERT_EQ(layer[c].getType(), engine::Value::Type::Bool) << c;
                count += layer[c].asBool();
            }
            EXPECT_GE(count, 3);
            if (l == 1) EXPECT_EQ(count, 3) << "a place starts easy";
            EXPECT_GE(count, lastCount) << "deeper layers never get fewer colours";
            lastCount = count;
        }
        EXPECT_EQ(lastCount, 5) << "the deepest layer uses every colour";
    }
}

// A place opens when the stars over the places before it reach its threshold; each place
// holds 20 layers x 3 stars.
TEST(DataLevel, StarThresholdsRiseAndCanBeReached) {
    const engine::Value root = levelData();
    int previous = -1;
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE("BigLevel" + std::to_string(p));
        const int need = integerText(root["BigLevel" + std::to_string(p)]["need_star_number"], "need_star_number");
        if (p == 1) EXPECT_EQ(need, 0);
        EXPECT_GT(need, previous);
        EXPECT_LE(need, (p - 1) * 20 * 3);
        previous = need;
    }
}

}  // namespace
